/*
 * Stops the music on stages that the configuration assets list as silent.
 */
#include "game/services/ignore_sound_service.h"

#include "engine/assets/assets.h"
#include "game/installers/installer_registry.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Services {

REGISTER_TYPE(IgnoreSoundsConfig);

bool IgnoreSoundService::TryStopMusic(const Core::Data::Stage& activeStage) {
    for (const Ref<IgnoreSoundsConfig>& config : _configs) {
        for (const IgnoreConfig& place : config->IgnorePlaces) {
            // An entry without the flag is skipped, even if it names the stage. The first match
            // ends the search, so the music is stopped once at most.
            if (place.IgnoreMainTheme && Contains(place.StageId, activeStage.Id)) {
                _soundService->StopMusic();
                return true;
            }
        }
    }
    return false;
}

void IgnoreSoundsInstaller::Install(Container& container) {
    // The assets are loaded here, at installation.
    container.Bind<IgnoreSoundService>(Assets::LoadAll<IgnoreSoundsConfig>());
}

REGISTER_INSTALLER(Foundation, IgnoreSoundsInstaller);

}
