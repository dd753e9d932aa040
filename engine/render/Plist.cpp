/*
 * Turns property list text into a tree of PlistValue nodes and converts their text to numbers,
 * flags and geometry on demand. PlistValue::parse() hands the text to a PlistParser, whose one
 * cursor only moves forward: run() skips the prologue, readTag() consumes a tag and readValue()
 * calls itself for the children of containers. Numbers stay text in the tree, so one that cannot
 * be read shows up only when an accessor converts it. An error travels up as a chain of false
 * returns, and a failed parse leaves an empty value.
 */
#include "engine/render/Plist.h"

#include "engine/base/FileNumber.h"

#include <cmath>

#include <cstdlib>
#include <cstring>

namespace eng {

// Recursive-descent reader over the raw text; nesting is bounded so a hostile file
// cannot exhaust the stack.
class PlistParser {
public:
    explicit PlistParser(const std::string& s) : m_s(s) {}

    // The <plist> wrapper is optional: any other first tag is read as the value itself. Reading
    // ends with that value or with </plist>, and what follows is not looked at.
    bool run(PlistValue& out, std::string& error) {
        skipMisc();
        Tag t;
        if (!readTag(t)) return fail(error, "expected <plist>");
        if (t.name == "plist") {
            if (t.selfClosing) return fail(error, "empty <plist>");
            skipMisc();
            if (!readTag(t)) return fail(error, "expected a value inside <plist>");
            if (!readValue(t, out, 0)) return fail(error, m_error);
            skipMisc();
            Tag end;
            if (!readTag(end) || !end.closing || end.name != "plist") return fail(error, "expected </plist>");
        } else if (!readValue(t, out, 0)) {
            return fail(error, m_error);
        }
        return true;
    }

private:
    struct Tag {
        std::string name;
        bool closing = false;
        bool selfClosing = false;
    };
    // The outermost value has depth 0, so 65 nested levels are accepted and the next one is
    // refused.
    static constexpr int kMaxDepth = 64;

    bool fail(std::string& error, const std::string& what) {
        error = what + " (at byte " + std::to_string(m_pos) + ")";
        return false;
    }
    bool setError(const std::string& what) {
        if (m_error.empty()) m_error = what;
        return false;
    }

    void skipSpace() {
        while (m_pos < m_s.size() && std::strchr(" \t\r\n", m_s[m_pos]))
            ++m_pos;
    }
    // Whitespace, the XML declaration, DOCTYPE and comments.
    void skipMisc() {
        for (;;) {
            skipSpace();
            // The comment test must come before the "<!" test, or a '>' inside a comment would end
            // it early. An unterminated construct moves the cursor to the end of the text, so the
            // next readTag() fails.
            if (m_s.compare(m_pos, 4, "<!--") == 0) {
                size_t e = m_s.find("-->", m_pos + 4);
                m_pos = e == std::string::npos ? m_s.size() : e + 3;
            } else if (m_s.compare(m_pos, 2, "<?") == 0) {
                size_t e = m_s.find("?>", m_pos + 2);
                m_pos = e == std::string::npos ? m_s.size() : e + 2;
            } else if (m_s.compare(m_pos, 2, "<!") == 0) {
                size_t e = m_s.find('>', m_pos + 2);
                m_pos = e == std::string::npos ? m_s.size() : e + 1;
            } else {
                return;
            }
        }
    }

    // Consumes up to the next '>' and keeps only the name and the two slashes; attributes are
    // dropped. <plist version="1.0"> gives the name "plist", and <true/> gives "true" with
    // selfClosing set.
    bool readTag(Tag& t) {
        t = Tag{};
        if (m_pos >= m_s.size() || m_s[m_pos] != '<') return false;
        size_t e = m_s.find('>', m_pos);
        if (e == std::string::npos) return false;
        std::string inner = m_s.substr(m_pos + 1, e - m_pos - 1);
        m_pos = e + 1;
        if (!inner.empty() && inner[0] == '/') {
            t.closing = true;
            inner.erase(0, 1);
        }
        if (!inner.empty() && inner.back() == '/') {
            t.selfClosing = true;
            inner.pop_back();
        }
        size_t n = 0;
        while (n < inner.size() && !std::strchr(" \t\r\n", inner[n]))
            ++n;
        t.name = inner.substr(0, n);
        return !t.name.empty();
    }

    // Character data up to the next '<', entities decoded.
    bool readText(std::string& out) {
        size_t e = m_s.find('<', m_pos);
        if (e == std::string::npos) return setError("unterminated text");
        out = decodeEntities(m_s.substr(m_pos, e - m_pos));
        // The cursor stays on the '<', so expectClose() can read the closing tag. When the '<'
        // comes at once the text is empty, which makes <string></string> valid.
        m_pos = e;
        return true;
    }

    static void appendUtf8(std::string& out, unsigned long cp) {
        // Zero, surrogate halves and values past U+10FFFF become U+FFFD, the replacement
        // character.
        if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+4E2D becomes E4 B8 AD.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    static std::string decodeEntities(const std::string& s) {
        std::string out;
        out.reserve(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '&') {
                out += s[i];
                continue;
            }
            size_t semi = s.find(';', i);
            // The longest useful reference, "&#x10FFFF;", has its ';' 9 bytes after the '&'. With
            // none inside 10 bytes the '&' is plain text, so "A & B" survives.
            if (semi == std::string::npos || semi - i > 10) {
                out += s[i];
                continue;
            }
            std::string ent = s.substr(i + 1, semi - i - 1);
            if (ent == "lt")
                out += '<';
            else if (ent == "gt")
                out += '>';
            else if (ent == "amp")
                out += '&';
            else if (ent == "quot")
                out += '"';
            else if (ent == "apos")
                out += '\'';
            else if (ent.size() > 1 && ent[0] == '#') {
                bool hex = ent[1] == 'x' || ent[1] == 'X';
                // "&#20013;" and "&#x4E2D;" both give U+4E2D. With no digits strtoul returns 0,
                // which appendUtf8() turns into U+FFFD.
                appendUtf8(out, std::strtoul(ent.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10));
            } else {
                // An unknown entity is kept exactly as written.
                out += s.substr(i, semi - i + 1);
            }
            // Lands on the ';' so that ++i goes on behind it. Decoded text is not scanned again:
            // "&amp;lt;" gives "&lt;" and not '<'.
            i = semi;
        }
        return out;
    }

    bool expectClose(const std::string& name) {
        Tag t;
        if (!readTag(t) || !t.closing || t.name != name) return setError("expected </" + name + ">");
        return true;
    }

    // The caller has already consumed the tag `open`. On success the cursor stands behind the
    // matching closing tag, or behind `open` itself when that was self-closing.
    bool readValue(const Tag& open, PlistValue& out, int depth) {
        if (depth > kMaxDepth) return setError("nesting too deep");
        if (open.closing) return setError("unexpected </" + open.name + ">");
        const std::string& n = open.name;
        if (n == "true" || n == "false") {
            out.m_type = PlistValue::Type::Bool;
            out.m_bool = n == "true";
            return open.selfClosing || expectClose(n);
        }
        if (n == "string" || n == "integer" || n == "real" || n == "date" || n == "data") {
            out.m_type = n == "integer" ? PlistValue::Type::Integer
                         : n == "real"  ? PlistValue::Type::Real
                                        : PlistValue::Type::String;
            if (open.selfClosing) return true;
            if (!readText(out.m_text)) return false;
            return expectClose(n);
        }
        if (n == "dict") {
            out.m_type = PlistValue::Type::Dict;
            if (open.selfClosing) return true;
            for (;;) {
                skipMisc();
                Tag t;
                if (!readTag(t)) return setError("unterminated <dict>");
                if (t.closing && t.name == "dict") return true;
                if (t.name != "key" || t.closing) return setError("expected <key> in <dict>");
                std::string key;
                // <key/> stands for the empty key.
                if (!t.selfClosing) {
                    if (!readText(key) || !expectClose("key")) return false;
                }
                skipMisc();
                Tag vt;
                if (!readTag(vt)) return setError("missing value for key '" + key + "'");
                PlistValue v;
                if (!readValue(vt, v, depth + 1)) return false;
                // A repeated key replaces the earlier value.
                out.m_dict[key] = std::move(v);
            }
        }
        if (n == "array") {
            out.m_type = PlistValue::Type::Array;
            if (open.selfClosing) return true;
            for (;;) {
                skipMisc();
                Tag t;
                if (!readTag(t)) return setError("unterminated <array>");
                if (t.closing && t.name == "array") return true;
                PlistValue v;
                // A stray closing tag inside the array also arrives here, and readValue() refuses
                // it.
                if (!readValue(t, v, depth + 1)) return false;
                out.m_array.push_back(std::move(v));
            }
        }
        return setError("unknown element <" + n + ">");
    }

    // Borrowed, not copied: the text must outlive the parser, as it does within
    // PlistValue::parse().
    const std::string& m_s;
    size_t m_pos = 0;
    std::string m_error;
};

bool PlistValue::parse(const std::string& xml, PlistValue& out, std::string& error) {
    // A reused object would otherwise keep its old members, and new array items would be appended
    // to the old ones.
    out = PlistValue{};
    PlistParser p(xml);
    if (!p.run(out, error)) {
        out = PlistValue{};
        return false;
    }
    return true;
}

const PlistValue* PlistValue::get(const std::string& key) const {
    auto it = m_dict.find(key);
    // The pointer leads into m_dict, so it lasts only while this value lives and is not changed.
    // Types other than Dict have an empty map and give nullptr.
    return it == m_dict.end() ? nullptr : &it->second;
}

float PlistValue::asFloat(float fallback) const {
    switch (m_type) {
    case Type::Integer:
    case Type::Real:
    case Type::String: {
        const char* b = m_text.c_str();
        char* e = nullptr;
        double v = std::strtod(b, &e);
        // strtod reads the leading number and ignores the rest: "12px" is read as 12, while "" and
        // "px" give the fallback.
        return e == b ? fallback : FileNumber(v, fallback);
    }
    case Type::Bool:
        return m_bool ? 1.0f : 0.0f;
    default:
        return fallback;
    }
}

int PlistValue::asInt(int fallback) const {
    if (m_type == Type::Bool) return m_bool ? 1 : 0;
    float f = asFloat(static_cast<float>(fallback));
    // 2147483520 is the largest float below 2^31, so anything inside these limits can be cast to
    // int. The negated test also sends NaN to the fallback. The cast cuts toward zero: 2.9 gives 2
    // and -2.9 gives -2.
    if (!(f > -2147483520.0f && f < 2147483520.0f)) return fallback;
    return static_cast<int>(f);
}

bool PlistValue::asBool(bool fallback) const {
    if (m_type == Type::Bool) return m_bool;
    if (m_type == Type::String && (m_text == "true" || m_text == "false")) return m_text == "true";
    // Text without a leading number converts to 0, so "yes" gives false and not the fallback; the
    // fallback is left for None, Dict and Array.
    if (m_type == Type::Integer || m_type == Type::Real || m_type == Type::String) return asFloat(0) != 0;
    return fallback;
}

std::string PlistValue::asString() const {
    return m_type == Type::Bool ? (m_bool ? "true" : "false") : m_text;
}

float PlistValue::getFloat(const std::string& key, float fallback) const {
    const PlistValue* v = get(key);
    return v ? v->asFloat(fallback) : fallback;
}
int PlistValue::getInt(const std::string& key, int fallback) const {
    const PlistValue* v = get(key);
    return v ? v->asInt(fallback) : fallback;
}
bool PlistValue::getBool(const std::string& key, bool fallback) const {
    const PlistValue* v = get(key);
    return v ? v->asBool(fallback) : fallback;
}
std::string PlistValue::getString(const std::string& key) const {
    const PlistValue* v = get(key);
    return v ? v->asString() : std::string();
}

namespace {
// Reads the numbers of a brace expression in order, ignoring braces and spaces.
bool numbersOf(const std::string& s, float* out, int count) {
    // Nesting is not checked, only the count: "{{2,3},{10,20}}" gives 2, 3, 10, 20, and "2 3"
    // passes for a pair just as "{2,3}" does.
    int n = 0;
    const char* p = s.c_str();
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        char* e = nullptr;
        double v = std::strtod(p, &e);
        // A NaN would slip through every bounds check after it.
        if (e == p || n >= count || !std::isfinite(v)) return false;
        out[n++] = FileNumber(v);
        p = e;
    }
    return n == count;
}
} // namespace

bool PlistValue::parseVec2(const std::string& s, Vec2& out) {
    // Read into a local array, so `out` keeps its value when the text is malformed; parseSize()
    // and parseRect() do the same.
    float v[2];
    if (!numbersOf(s, v, 2)) return false;
    out = {v[0], v[1]};
    return true;
}
bool PlistValue::parseSize(const std::string& s, Size& out) {
    float v[2];
    if (!numbersOf(s, v, 2)) return false;
    out = {v[0], v[1]};
    return true;
}
bool PlistValue::parseRect(const std::string& s, Rect& out) {
    float v[4];
    if (!numbersOf(s, v, 4)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace eng
