/*
 * Applies the chosen language to the fonts and to the text system's translator, both at
 * construction and after each change of language.
 */
#include "game/services/quenzel_localization.h"

#include "engine/text/font.h"
#include "engine/text/text.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Services {

using enum Platform::SystemLanguage;

namespace {

/// Other fallbacks may have the same characters in their Japanese or Korean shapes.
void PreferChineseFont() {
    Font* chinese = &Font::Get("chinese");
    for (const char* name : {"view", "bubble"}) {
        std::vector<Font*>& fallbacks = Font::Get(name).Fallbacks;
        // Taken out before it is put in front, so repeated calls do not add it twice.
        std::erase(fallbacks, chinese);
        fallbacks.insert(fallbacks.begin(), chinese);
    }
}

}

QuenzelLocalization::QuenzelLocalization() {
    ApplyLanguage();
}

void QuenzelLocalization::SetLanguage(std::optional<Platform::SystemLanguage> language) {
    // No language is passed on as Unknown.
    _strings->OverrideLanguage(language.value_or(Unknown));
    ApplyLanguage();
}

void QuenzelLocalization::ApplyLanguage() {
    const Platform::SystemLanguage language = GetLanguageEnum();
    if (language == Chinese || language == ChineseSimplified || language == ChineseTraditional)
        PreferChineseFont();
    // The translator is held outside this object, so it captures a handle and gives an empty
    // string once the service is gone.
    Text::SetTranslator([self = Handle<QuenzelLocalization>(this)](const std::string& key) {
        return self ? self->Localize(key) : std::string();
    });
}

REGISTER_SERVICE(GlobalServices, QuenzelBridgeService);

}
