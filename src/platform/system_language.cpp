/*
 * Maps languages to codes, and locale names back to languages, through one table in which a code's
 * index is the enum's number.
 */
#include "platform/system_language.h"

#include <algorithm>
#include <array>

namespace Pelagrin::Platform {

namespace {

/// In the order of SystemLanguage.
constexpr auto Codes = std::to_array<std::string_view>(
    {"af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en",    "et",    "fo", "fi", "fr",
     "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt",    "nb",    "pl", "pt", "ro",
     "ru", "sr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "zh_CN", "zh_TW", "",   "hi"});
// Hindi is the last name of the enum, so a missing or extra code stops the build.
static_assert(Codes.size() == static_cast<size_t>(SystemLanguage::Hindi) + 1);

}

std::string_view LanguageCode(SystemLanguage language) {
    return Codes.at(static_cast<size_t>(language));
}

SystemLanguage LanguageOfLocale(std::string_view locale) {
    // The first pass keeps the region and the second drops it: "zh_TW.UTF-8" matches at once as
    // "zh_TW", while "de_AT.UTF-8" fails as "de_AT" and then matches as "de".
    for (const char* endings : {".@", "_.@"}) {
        const auto found = std::ranges::find(Codes, locale.substr(0, locale.find_first_of(endings)));
        if (found != Codes.end())
            return static_cast<SystemLanguage>(found - Codes.begin());
    }
    return SystemLanguage::Unknown;
}

}
