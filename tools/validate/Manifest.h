#pragma once
// The list of runtime names the game asks for (tools/manifest/*.txt). One entry per
// line: a kind, then its words; '#' starts a comment; "quoted words" may hold spaces.
#include <string>
#include <vector>

namespace assetkit {

struct ManifestEntry {
    std::string kind;               // atlas, frame, family, armfile, armature, picture, sound, table, ...
    std::vector<std::string> words; // the words after the kind, options (key=value) removed
    std::vector<std::pair<std::string, std::string>> options;
    std::string where; // "file.txt:12", for messages

    std::string option(const std::string& key, const std::string& def = "") const;
};

class Manifest {
public:
    std::vector<ManifestEntry> entries;

    // Reads every *.txt of a folder (sorted) or one file; false with a logged error
    // naming the line when a line is malformed.
    bool load(const std::string& path);
    bool parse(const std::string& text, const std::string& fileName);

    // "a..b" -> the numbers; false when not a range.
    static bool parseRange(const std::string& s, int& from, int& to);
    // Formats a name pattern with one or two %d.
    static std::string format(const std::string& pattern, int a, int b = 0);
};

} // namespace assetkit
