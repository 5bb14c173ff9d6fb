#pragma once

#include "runtime/enums.h"

namespace Pelagrin::Platform {

/// The names go to the server, and the numbers are the SDK's.
ENUM(SystemLanguage, Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
     Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese,
     Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian,
     Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown, Hindi);

/// The short code, as in the name of a strings file: "en", "zh_TW". Empty for Unknown.
std::string_view LanguageCode(SystemLanguage language);
/// From a locale name such as "de_AT.UTF-8".
SystemLanguage LanguageOfLocale(std::string_view locale);

}
