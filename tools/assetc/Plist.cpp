/*
 * Turns property-list XML into a tree of PlistValue and reads the brace-wrapped number strings
 * such files hold. Parser is a recursive descent over one string: its methods work at the shared
 * position pos, move it past what they accept, and return false on a mismatch, which their callers
 * pass straight up. parse wraps it with the plist element and a check for leftovers. The escape
 * and number helpers keep no state and can be used on their own.
 */
#include "tools/assetc/Plist.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace assetkit {

// Searches in file order. The parser keeps duplicate keys, and the first one wins here. The
// pointer refers into dict, so it is good only until dict changes.
const PlistValue* PlistValue::find(const std::string& key) const {
    for (auto& [k, v] : dict)
        if (k == key) return &v;
    return nullptr;
}

namespace {

constexpr int kMaxDepth = 64;

// s is a reference, so the text must outlive the parser. pos must not pass s.size():
// string::compare throws beyond that, while at exactly the end it just finds no match.
struct Parser {
    const std::string& s;
    size_t pos = 0;
    std::string error;

    bool fail(const std::string& why) {
        if (error.empty()) error = why + " at byte " + std::to_string(pos);
        return false;
    }
    void skipSpace() {
        // Loops because the skipped kinds can follow one another in any order. An unterminated one
        // moves pos to the end, where nothing matches and the loop stops.
        for (;;) {
            while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r'))
                ++pos;
            if (s.compare(pos, 4, "<!--") == 0) {
                size_t e = s.find("-->", pos + 4);
                pos = e == std::string::npos ? s.size() : e + 3;
                continue;
            }
            if (s.compare(pos, 2, "<?") == 0) {
                size_t e = s.find("?>", pos + 2);
                pos = e == std::string::npos ? s.size() : e + 2;
                continue;
            }
            if (s.compare(pos, 9, "<!DOCTYPE") == 0) {
                size_t e = s.find('>', pos);
                pos = e == std::string::npos ? s.size() : e + 1;
                continue;
            }
            return;
        }
    }
    // Reads "<name ...>" or "<name/>"; returns the name and whether it closed itself.
    bool openTag(std::string& name, bool& selfClosed) {
        skipSpace();
        if (pos >= s.size() || s[pos] != '<') return fail("expected a tag");
        size_t e = s.find('>', pos);
        if (e == std::string::npos) return fail("unterminated tag");
        std::string inner = s.substr(pos + 1, e - pos - 1);
        pos = e + 1;
        // The slash goes first, then the name is cut at the first whitespace, which drops
        // attributes: plist version="1.0" gives plist.
        selfClosed = !inner.empty() && inner.back() == '/';
        if (selfClosed) inner.pop_back();
        size_t sp = inner.find_first_of(" \t\r\n");
        name = inner.substr(0, sp);
        if (name.empty() || name[0] == '/') return fail("unexpected closing tag");
        return true;
    }
    bool closeTag(const std::string& name) {
        skipSpace();
        std::string want = "</" + name;
        if (s.compare(pos, want.size(), want) != 0) return fail("expected </" + name + ">");
        size_t e = s.find('>', pos);
        if (e == std::string::npos) return fail("unterminated closing tag");
        pos = e + 1;
        return true;
    }
    bool text(const std::string& name, std::string& out) {
        size_t e = s.find('<', pos);
        if (e == std::string::npos) return fail("unterminated <" + name + ">");
        std::string raw = s.substr(pos, e - pos);
        pos = e;
        out.clear();
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            size_t semi = raw.find(';', i);
            if (semi == std::string::npos) return fail("bad entity");
            std::string ent = raw.substr(i + 1, semi - i - 1);
            if (ent == "amp")
                out += '&';
            else if (ent == "lt")
                out += '<';
            else if (ent == "gt")
                out += '>';
            else if (ent == "quot")
                out += '"';
            else if (ent == "apos")
                out += '\'';
            else
                return fail("unknown entity &" + ent + ";");
            // Going on after the semicolon means a decoded character is not looked at again:
            // &amp;lt; becomes the four characters &lt; and not a bare '<'.
            i = semi;
        }
        return closeTag(name);
    }
    bool value(PlistValue& v, int depth) {
        // The root has depth 0, so 65 levels pass and the next one fails. The limit bounds the
        // recursion, and with it the stack that a deeply nested file can use.
        if (depth > kMaxDepth) return fail("nesting too deep");
        std::string name;
        bool selfClosed = false;
        if (!openTag(name, selfClosed)) return false;
        if (name == "true" || name == "false") {
            v.type = PlistValue::Type::Bool;
            v.boolean = name == "true";
            return selfClosed || closeTag(name);
        }
        if (name == "dict") {
            v.type = PlistValue::Type::Dict;
            if (selfClosed) return true;
            for (;;) {
                skipSpace();
                // The end has to be tested before openTag, which reports a closing tag as an
                // error.
                if (s.compare(pos, 6, "</dict") == 0) return closeTag("dict");
                std::string kname;
                bool kself = false;
                if (!openTag(kname, kself)) return false;
                if (kname != "key") return fail("expected <key> in <dict>");
                std::string key;
                // A self-closed key has no text to read and stands for the empty key.
                if (!kself && !text("key", key)) return false;
                PlistValue child;
                if (!value(child, depth + 1)) return false;
                v.dict.emplace_back(std::move(key), std::move(child));
            }
        }
        if (name == "array") {
            v.type = PlistValue::Type::Array;
            if (selfClosed) return true;
            for (;;) {
                skipSpace();
                if (s.compare(pos, 7, "</array") == 0) return closeTag("array");
                PlistValue child;
                if (!value(child, depth + 1)) return false;
                v.array.push_back(std::move(child));
            }
        }
        if (name == "string" || name == "integer" || name == "real" || name == "date" || name == "data") {
            if (!selfClosed && !text(name, v.text)) return false;
            if (name == "integer" || name == "real") {
                v.type = name == "integer" ? PlistValue::Type::Integer : PlistValue::Type::Real;
                char* end = nullptr;
                v.number = std::strtod(v.text.c_str(), &end);
                // strtod stops at the first character it cannot use, so "12px" ends at the p and
                // is rejected. Empty text, as from a self-closed integer, fails too.
                if (v.text.empty() || (end && *end != '\0' && *end != ' '))
                    return fail("bad number '" + v.text + "'");
            } else {
                v.type = PlistValue::Type::String;
            }
            return true;
        }
        return fail("unknown element <" + name + ">");
    }
};

// Braces, commas and spaces are mere separators, so "1,2" reads like "{1,2}". With count 2,
// "{1,2,3}" stops after the 2 and fails on the comma left over, and "{1}" fails for having too few
// numbers.
bool parseNumbers(const std::string& s, double* out, int count) {
    int n = 0;
    const char* p = s.c_str();
    while (*p && n < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            out[n++] = std::strtod(p, &end);
            if (end == p) return false;
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
        } else {
            return false;
        }
    }
    while (*p == '}' || *p == ' ')
        ++p;
    return n == count && *p == '\0';
}

} // namespace

bool Plist::parse(const std::string& xml, PlistValue& root, std::string& error) {
    Parser p{xml, 0, {}};
    std::string name;
    bool selfClosed = false;
    if (!p.openTag(name, selfClosed) || name != "plist" || selfClosed) {
        // A wrong element name leaves p.error empty, hence the fallback text.
        error = p.error.empty() ? "expected <plist>" : p.error;
        return false;
    }
    // Cleared only once the plist tag has been read, so an earlier failure leaves root as it was;
    // a later one can leave a partial tree in it.
    root = PlistValue{};
    if (!p.value(root, 0) || !p.closeTag("plist")) {
        error = p.error;
        return false;
    }
    p.skipSpace();
    if (p.pos != xml.size()) {
        error = "trailing bytes after </plist>";
        return false;
    }
    return true;
}

bool Plist::parseFile(const std::string& path, PlistValue& root, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parse(ss.str(), root, error);
}

std::string Plist::escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool Plist::parsePair(const std::string& s, double& a, double& b) {
    // Goes through a local array so that a and b keep their values on malformed input; parseRect
    // does the same.
    double v[2];
    if (!parseNumbers(s, v, 2)) return false;
    a = v[0];
    b = v[1];
    return true;
}

bool Plist::parseRect(const std::string& s, double& x, double& y, double& w, double& h) {
    double v[4];
    if (!parseNumbers(s, v, 4)) return false;
    x = v[0];
    y = v[1];
    w = v[2];
    h = v[3];
    return true;
}

} // namespace assetkit
