/*
 * Fills the game's containers with the puzzle's services, registries and model, in three separate
 * steps: global, local and the model alone. Nothing bound here belongs to a single attempt at a
 * level: each session gets a child container of its own, which `MahjongSessionInstaller` fills.
 * The provider bound in the local step makes those sessions through its factory.
 */
#include "puzzle/entry_point/installers.h"

#include "core/extensions/container_extensions.h"
#include "puzzle/entry_point/mahjong_provider.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/hooks/analytics_hooks.h"
#include "puzzle/services/config_service.h"
#include "puzzle/services/level_loaders.h"
#include "puzzle/services/level_observers.h"
#include "puzzle/services/level_provider.h"
#include "puzzle/services/level_sequence.h"
#include "puzzle/services/level_swap.h"
#include "puzzle/tutorial/mechanics_tutorial_service.h"
#include "puzzle/ui/ui_provider.h"

namespace Mahjong::EntryPoint {

using namespace Services;

void MahjongGlobalInstaller::Install(Container& container) {
    InstallService<LevelsContainer>(container);
    InstallService<LevelNumberProvider>(container);
    InstallService<LevelLoaderProvider>(container);
    InstallService<MahjongConfigService>(container);
    InstallService<SlotMechanicProvider>(container);
    InstallService<LevelSequenceProvider>(container);
    InstallService<Configs::MahjongConfigProvider>(container);
    InstallService<MahjongSequenceManager>(container);
    InstallService<MahjongVersionObserver>(container);
    InstallRegistry(container, Assets::LoadConfig("puzzle/versions/versions"));
}

void MahjongLocalInstaller::Install(Container& container, Handle<Node> root) {
    InstallService<LevelSwapRule>(container);
    InstallService<LevelSwapService>(container);
    InstallService<MahjongGlobalRoot>(container);
    InstallService<UI::MahjongUIProvider>(container);
    InstallService<Tutorial::MechanicsTutorialService>(container);
    InstallService<SwapLevelProvider>(container);
    InstallService<LevelModifyService>(container);
    InstallService<ModifyLevelProvider>(container);
    InstallService<MahjongLevelProvider>(container);
    InstallService<GenericLevelsProgress>(container);
    InstallService<Hooks::MahjongAnalyticsHooks>(container);
    // The one service here that is given an argument: the provider's constructor takes `root` and
    // passes it to `MahjongFactory`, which sets it as the scene object's parent.
    InstallService<MahjongProvider>(container, root);
    // These registries stay in the local container across sessions. Configs that are installed
    // anew for each attempt are loaded in the session installer instead.
    InstallRegistry(container, Assets::LoadConfig("puzzle/puzzle"));
    InstallRegistry(container, Assets::LoadConfig("puzzle/board/chip_types"));
    InstallRegistry(container, Assets::LoadConfig("puzzle/booster_collection"));
}

void MahjongCoreInstaller::Install(Container& container) {
    InstallModel<MahjongModel>(container);
}

}
