/*
 * Picks one of two languages: a value pinned in one atomic integer wins, otherwise the first
 * usable locale variable decides by its first two letters.
 */
#include "engine/platform/Language.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {
// -1: no override.
std::atomic<int> g_override{-1};
} // namespace

LanguageType Language::fromLocaleName(const char* locale) {
    // A null name is tested before strncmp may see it and gives English; "zh" and "zh_TW.UTF-8"
    // both match.
    return locale && std::strncmp(locale, "zh", 2) == 0 ? LanguageType::Chinese : LanguageType::English;
}

LanguageType Language::current() {
    int o = g_override.load();
    if (o >= 0) return static_cast<LanguageType>(o);
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return fromLocaleName(v);
    }
    return LanguageType::English;
}

void Language::setOverride(std::optional<LanguageType> language) {
    g_override.store(language ? static_cast<int>(*language) : -1);
}

} // namespace eng
