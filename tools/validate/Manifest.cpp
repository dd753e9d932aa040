/*
 * Reads line-based manifests into a list of entries, each with a kind, plain words and key=value
 * options. load collects the files and passes their text to parse, which splits each line, checks
 * it and appends an entry. A bad line is logged and skipped while reading goes on, so one run
 * reports the problems of all lines; the result is then false, but the good entries remain.
 * Nothing here clears entries, so repeated calls add up.
 */
#include "tools/validate/Manifest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace assetkit {

namespace {

// A new kind must be added here or its lines are rejected. It also needs a row in kMinWords if it
// takes more than one word or starts with a scene.
const std::set<std::string> kKinds = {"atlas",    "frame",  "family", "armfile",   "armature",
                                      "picture",  "sound",  "table",  "text",      "file",
                                      "particle", "layout", "widget", "animation", "obstacles"};

// Fails only on a missing closing quote. The line: frame menu "a b" x=1 # note gives the words
// frame, menu, a b and x=1.
bool splitWords(const std::string& line, std::vector<std::string>& out) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // A comment starts with '#' followed by a blank (or the line's end); '#N'
        // is a widget tag.
        if (line[i] == '#' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) break;
        std::string w;
        // A quote counts only at the start of a word, so k="a b" is split at the blank. There is
        // no escape, and "" gives an empty word.
        if (line[i] == '"') {
            size_t e = line.find('"', i + 1);
            if (e == std::string::npos) return false;
            w = line.substr(i + 1, e - i - 1);
            i = e + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                w += line[i++];
        }
        out.push_back(w);
    }
    return true;
}

} // namespace

// When a key is repeated, its first value wins.
std::string ManifestEntry::option(const std::string& key, const std::string& def) const {
    for (auto& [k, v] : options)
        if (k == key) return v;
    return def;
}

// "3..12" gives 3 and 12, and "4..4" is accepted. from and to are written only on success.
bool Manifest::parseRange(const std::string& s, int& from, int& to) {
    size_t dots = s.find("..");
    if (dots == std::string::npos || dots == 0) return false;
    char* end = nullptr;
    long a = std::strtol(s.c_str(), &end, 10);
    // The first number must end right at the dots, so "3x..5" fails.
    if (end != s.c_str() + dots) return false;
    long b = std::strtol(s.c_str() + dots + 2, &end, 10);
    if (*end != '\0' || a > b || b - a > 10000) return false;
    from = static_cast<int>(a);
    to = static_cast<int>(b);
    return true;
}

// The first %d takes a and each later one b: "run_%d_%d" with 2 and 7 gives "run_2_7". Other forms
// such as %02d are copied as they are.
std::string Manifest::format(const std::string& pattern, int a, int b) {
    std::string out;
    int n = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
            out += std::to_string(n++ == 0 ? a : b);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

bool Manifest::parse(const std::string& text, const std::string& fileName) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++lineNo;
        // Files are read in binary mode, so a CRLF line still carries its '\r' here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words;
        std::string where = fileName + ":" + std::to_string(lineNo);
        if (!splitWords(line, words)) {
            eng::LogError("%s: unterminated quote", where.c_str());
            ok = false;
            continue;
        }
        if (words.empty()) continue;
        if (!kKinds.count(words[0])) {
            eng::LogError("%s: unknown kind '%s'", where.c_str(), words[0].c_str());
            ok = false;
            continue;
        }
        ManifestEntry e;
        e.kind = words[0];
        e.where = where;
        for (size_t i = 1; i < words.size(); ++i) {
            size_t eq = words[i].find('=');
            // "scale=2" is an option, but "art/a=b.png" stays a word because of the slash. The
            // split is at the first '=', so "k=a=b" has the value "a=b".
            if (eq != std::string::npos && eq > 0 && words[i].find('/') == std::string::npos)
                e.options.emplace_back(words[i].substr(0, eq), words[i].substr(eq + 1));
            else
                e.words.push_back(words[i]);
        }
        // Counts the plain words after the kind, not the options. Kinds without a row need one
        // word.
        static const std::map<std::string, size_t> kMinWords = {
            {"atlas", 2},  {"frame", 2},  {"family", 3},    {"armfile", 2},  {"armature", 2},
            {"layout", 2}, {"widget", 2}, {"animation", 2}, {"obstacles", 4}};
        auto need = kMinWords.find(e.kind);
        size_t min = need == kMinWords.end() ? 1 : need->second;
        if (e.words.size() < min) {
            eng::LogError("%s: '%s' needs %zu word(s)", where.c_str(), e.kind.c_str(), min);
            ok = false;
            continue;
        }
        // Except for widget and animation, the kinds in the table start with a scene. words[0]
        // exists because each row asks for at least two words.
        bool scoped = need != kMinWords.end() && e.kind != "widget" && e.kind != "animation";
        if (scoped && e.words[0] != "menu" && e.words[0] != "battle" && e.words[0] != "both") {
            eng::LogError("%s: scene '%s' is not menu, battle or both", where.c_str(), e.words[0].c_str());
            ok = false;
            continue;
        }
        entries.push_back(std::move(e));
    }
    return ok;
}

// A directory contributes its own .txt files in sorted order, without subdirectories; any other
// path is read whatever its extension.
bool Manifest::load(const std::string& path) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(path)) {
        for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".txt") files.push_back(it->path());
        std::sort(files.begin(), files.end());
    } else {
        files.push_back(path);
    }
    if (files.empty()) {
        eng::LogError("manifest %s: no *.txt files", path.c_str());
        return false;
    }
    bool ok = true;
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        if (!in) {
            eng::LogError("cannot open manifest %s", f.string().c_str());
            ok = false;
            continue;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        // parse stands on the left so that it still runs after an earlier file has failed.
        ok = parse(ss.str(), f.filename().string()) && ok;
    }
    return ok;
}

} // namespace assetkit
