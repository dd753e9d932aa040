#pragma once
// A small reader for XML property lists (sprite sheets, particle emitters).
// Enough of XML for what packers and particle editors write: dict, array, key,
// string, integer, real, true, false, date and data (the last two kept as text).

#include "engine/base/Geometry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class PlistValue {
public:
    enum class Type { None, Dict, Array, String, Integer, Real, Bool };

    Type type() const { return m_type; }
    bool isDict() const { return m_type == Type::Dict; }
    bool isArray() const { return m_type == Type::Array; }

    // Dict member or nullptr.
    const PlistValue* get(const std::string& key) const;
    const std::map<std::string, PlistValue>& dict() const { return m_dict; }
    const std::vector<PlistValue>& array() const { return m_array; }

    // Conversions used by the readers: numbers read from strings and back, bools
    // from integers; anything else gives the fallback.
    float asFloat(float fallback = 0) const;
    int asInt(int fallback = 0) const;
    bool asBool(bool fallback = false) const;
    std::string asString() const;

    // Shortcuts on a dict: member value or fallback.
    float getFloat(const std::string& key, float fallback = 0) const;
    int getInt(const std::string& key, int fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    std::string getString(const std::string& key) const;

    // Parses a whole document; false (with `error` set) on malformed input.
    static bool parse(const std::string& xml, PlistValue& out, std::string& error);

    // "{x,y}" and "{{x,y},{w,h}}" as packers write them; false when malformed.
    static bool parseVec2(const std::string& s, Vec2& out);
    static bool parseSize(const std::string& s, Size& out);
    static bool parseRect(const std::string& s, Rect& out);

private:
    friend class PlistParser;
    Type m_type = Type::None;
    std::string m_text; // String, Integer and Real keep their text
    bool m_bool = false;
    std::map<std::string, PlistValue> m_dict;
    std::vector<PlistValue> m_array;
};

} // namespace eng
