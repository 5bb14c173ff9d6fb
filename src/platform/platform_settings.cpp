/*
 * Reads the desktop settings from their JSON asset and can detach them from the machine.
 */
#include "platform/platform_settings.h"

#include "engine/assets/assets.h"

namespace Pelagrin::Platform {

Ref<PlatformSettings> PlatformSettings::Load() {
    const std::string file = "platform/settings.json";
    auto settings = Make<PlatformSettings>();
    AssetReader(file).Read(*settings, Assets::ReadJson(file));
    return settings;
}

void PlatformSettings::Isolate() {
    // A language given in the settings is kept; only an unset one becomes English.
    Language = Language.value_or(SystemLanguage::English);
    Clipboard = OutputMode::Recorded;
    Links = OutputMode::Recorded;
}

}
