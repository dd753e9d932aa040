/*
 * Looks up and converts nodes of a RapidJSON tree without changing it. The accessors check the
 * node's type first and fall back to a default or an invalid view, so lookups can be chained
 * through missing members without a test at each step.
 */
#include "engine/json/JsonValue.h"

#include "engine/base/FileNumber.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

int32_t TruncToInt(float f) {
    if (std::isnan(f)) return 0;
    // 2147483648.0f is 2^31, the first float above the int32 range; INT32_MAX itself has no exact
    // float. The cast below is undefined outside these bounds.
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(f);
}

bool EqualsIgnoreAsciiCase(const char* a, size_t alen, const char* b, size_t blen) {
    if (alen != blen) return false;
    for (size_t i = 0; i < alen; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Only A to Z are folded, so the bytes of UTF-8 letters must match exactly and the locale
        // has no say.
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

JsonValue JsonValue::member(const char* key) const {
    if (!isObject() || !key) return JsonValue();
    size_t klen = std::strlen(key);
    // Walk in file order: RapidJSON keeps duplicate names as separate members.
    for (auto it = m_v->MemberBegin(); it != m_v->MemberEnd(); ++it) {
        if (EqualsIgnoreAsciiCase(it->name.GetString(), it->name.GetStringLength(), key, klen))
            return JsonValue(&it->value);
    }
    return JsonValue();
}

float JsonValue::asFloat() const {
    if (!isNumber()) return 0.0f;
    return FileNumber(m_v->GetDouble());
}

double JsonValue::asDouble() const {
    if (!isNumber()) return 0.0;
    const double d = m_v->GetDouble();
    return std::isfinite(d) ? std::clamp(d, -kMaxFileNumber, kMaxFileNumber) : 0.0;
}

int32_t JsonValue::asInt() const {
    if (!isNumber()) return 0;
    // Through a 32-bit float, as the game reads numbers, saturated beyond int32.
    const double d = m_v->GetDouble();
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    // The float step loses low digits above 2^24: 16777217 gives 16777216. It can also round up
    // past the range, as 2147483646 becomes 2147483648.0f, which TruncToInt() saturates to
    // INT32_MAX.
    return TruncToInt(static_cast<float>(d));
}

std::string JsonValue::asString() const {
    if (!isString()) return std::string();
    return std::string(m_v->GetString(), m_v->GetStringLength());
}

bool JsonValue::asBool() const {
    if (isBool()) return m_v->GetBool();
    // Text is false here, even "true", since asFloat() gives 0 for anything but a number.
    return asFloat() != 0.0f;
}

size_t JsonValue::childCount() const {
    if (isArray()) return m_v->Size();
    if (isObject()) return m_v->MemberCount();
    return 0;
}

JsonValue JsonValue::childAt(size_t n) const {
    if (n >= childCount()) return JsonValue();
    if (isArray()) return JsonValue(&(*m_v)[static_cast<rapidjson::SizeType>(n)]);
    return JsonValue(&(m_v->MemberBegin() + static_cast<ptrdiff_t>(n))->value);
}

std::string JsonValue::childName(size_t n) const {
    if (!isObject() || n >= childCount()) return std::string();
    const auto& name = (m_v->MemberBegin() + static_cast<ptrdiff_t>(n))->name;
    return std::string(name.GetString(), name.GetStringLength());
}

} // namespace eng
