#pragma once
// The one place where drawing and sound turn an asset name into a file path.

#include <string>

namespace eng {

// An absolute path (tests, the system font) is used as it is when the file exists;
// any other name is looked up in the asset roots of FileUtils. "" when not found.
std::string ResolveAssetPath(const std::string& name);

// Reads a whole file found by ResolveAssetPath; false (with a logged error) when missing.
bool ReadAssetText(const std::string& name, std::string& out);

// Directory part of a path, with its trailing '/', or "" for a bare name.
std::string DirectoryOf(const std::string& path);

} // namespace eng
