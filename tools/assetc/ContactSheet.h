#pragma once
// Review sheets of the compiled art: every frame of an atlas labelled with its name,
// and every animation of an armature posed at a few times.
#include <string>

namespace assetkit {

class ContactSheet {
public:
    // atlas: runtime plist path; writes one PNG. False when the atlas cannot be read.
    static bool atlasSheet(const std::string& assetDir, const std::string& plistRel,
                           const std::string& outPng);
    // Poses every armature of the ExportJson with its atlas (plist next to it).
    static bool armatureSheet(const std::string& assetDir, const std::string& jsonRel,
                              const std::string& plistRel, const std::string& outPng);
};

} // namespace assetkit
