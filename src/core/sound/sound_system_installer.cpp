/*
 * Loads the SoundsConfig assets while installing and registers the provider built from them, the
 * mechanics service and the pooled service that it plays through.
 */
#include "core/sound/sound_system_installer.h"

#include "core/extensions/container_extensions.h"
#include "core/sound/mechanics_sound_service.h"
#include "core/sound/pooled_sound_service.h"
#include "engine/assets/assets.h"

namespace Pelagrin::Core::SoundSystem {

void SoundSystemInstaller::Install(Container& container) {
    InstallService<SoundConfigProvider>(container, Assets::LoadAll<SoundsConfig>());
    InstallService<MechanicsSoundService>(container);
    InstallService<SoundService>(container);
}

}
