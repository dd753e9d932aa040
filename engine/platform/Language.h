#pragma once
// The platform language: English (0) or Chinese (1), from the locale.

#include <optional>

namespace eng {

enum class LanguageType { English = 0, Chinese = 1 };

class Language {
public:
    // The override when set, else the locale: the first non-empty of LC_ALL,
    // LC_MESSAGES and LANG; a value starting with "zh" is Chinese, anything else English.
    static LanguageType current();
    static LanguageType fromLocaleName(const char* locale);
    // Tests and the host can pin the language; nullopt goes back to the locale.
    static void setOverride(std::optional<LanguageType> language);
};

} // namespace eng
