/*
 * Adds the tutorial module to a container: two registries loaded from configuration, then the
 * services that a session uses.
 */
#include "puzzle/tutorial/tutorial_installer.h"

#include "core/extensions/container_extensions.h"
#include "engine/assets/assets.h"
#include "puzzle/tutorial/booster_info_panel.h"
#include "puzzle/tutorial/new_element_popup.h"
#include "puzzle/tutorial/tutorial_hook.h"
#include "puzzle/tutorial/tutorial_service.h"

namespace Mahjong::Tutorial {

void TutorialInstaller::Install(Container& container) {
    InstallRegistry(container, Assets::LoadConfig("puzzle/tutorial/content"));
    InstallRegistry(container, Assets::LoadConfig("puzzle/tutorial/new_elements"));
    // Registers the IMahjongTutorialRequest that TutorialHook asks for, so the hook cannot do
    // without it.
    InstallService<MahjongTutorialService>(container);
    InstallService<TutorialHook>(container);
    InstallService<BoosterInfoTutorialController>(container);
    InstallService<NewElementAnnouncer>(container);
}

}
