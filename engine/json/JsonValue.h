#pragma once
// A read-only view of one node of a parsed JSON tree, read the way the game's
// tables expect: member names compared without regard to ASCII case (the first
// match in file order wins; duplicate members are kept), numbers as 32-bit floats,
// missing or mistyped values as 0 or "".
//
// A view is only valid while its JsonDoc lives.

#include <cstddef>
#include <cstdint>
#include <rapidjson/document.h>
#include <string>

namespace eng {

class JsonValue {
public:
    JsonValue() = default;
    explicit JsonValue(const rapidjson::Value* v) : m_v(v) {}

    bool isValid() const { return m_v != nullptr; }
    bool isObject() const { return m_v && m_v->IsObject(); }
    bool isArray() const { return m_v && m_v->IsArray(); }
    bool isNumber() const { return m_v && m_v->IsNumber(); }
    bool isString() const { return m_v && m_v->IsString(); }
    bool isBool() const { return m_v && m_v->IsBool(); }
    bool isNull() const { return m_v && m_v->IsNull(); }

    // The first member whose name equals key ignoring ASCII case; invalid if none
    // or if this is not an object.
    JsonValue member(const char* key) const;
    bool hasMember(const char* key) const { return member(key).isValid(); }

    // This node as a number/string; 0 / "" when it is not one. Floats are held
    // within FileNumber's bounds; ints saturate at the int32 range.
    float asFloat() const;
    // For the tools that want more than a float (sound recipes); same bounds.
    double asDouble() const;
    int32_t asInt() const;
    std::string asString() const;
    bool asBool() const;

    // Member shortcuts, with the same defaults.
    float getFloat(const char* key) const { return member(key).asFloat(); }
    int32_t getInt(const char* key) const { return member(key).asInt(); }
    std::string getString(const char* key) const { return member(key).asString(); }
    bool getBool(const char* key) const { return member(key).asBool(); }

    // Children of an array (elements) or an object (member values), in file order;
    // 0 / invalid for anything else or out of range.
    size_t childCount() const;
    JsonValue childAt(size_t n) const;
    // The member name of the n-th child of an object ("" otherwise).
    std::string childName(size_t n) const;

    const rapidjson::Value* raw() const { return m_v; }

private:
    const rapidjson::Value* m_v = nullptr;
};

// float -> int32 truncated toward zero, without undefined behaviour for values
// out of range (saturated) or NaN (0).
int32_t TruncToInt(float f);
// Two names equal ignoring ASCII case.
bool EqualsIgnoreAsciiCase(const char* a, size_t alen, const char* b, size_t blen);

} // namespace eng
