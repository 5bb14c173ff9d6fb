/*
 * Fills the container of the stand-alone puzzle, joining the puzzle's own level services and the
 * core pools, sound and effects to mocks for progress, ads, energy and requests.
 * MockMahjongGameInstaller::Install is the entry: it runs the four local groups first, then the
 * effect installers, and the puzzle's local installer last. Fixed answers come from mock classes,
 * while some settings are loaded as config assets.
 */
#include "core/effects/effect_controller.h"
#include "core/effects/resource_fly.h"
#include "core/extensions/container_extensions.h"
#include "core/pools/pool_installers.h"
#include "core/sound/sound_system_installer.h"
#include "core/vibration/vibration_controller.h"
#include "puzzle/entry_point/installers.h"
#include "puzzle/mock/mock_norva_config.h"
#include "puzzle/mock/mock_platform_services.h"
#include "puzzle/mock/mock_progress.h"
#include "puzzle/mock/mock_requests.h"
#include "puzzle/mock/mock_sequences.h"
#include "puzzle/mock/mock_services.h"
#include "puzzle/mock/standalone_puzzle.h"
#include "puzzle/services/level_loaders.h"
#include "puzzle/services/level_observers.h"
#include "puzzle/services/level_sequence.h"
#include "puzzle/services/sequence_manager.h"
#include "runtime/type_registry.h"

namespace Mahjong::Mock {

// These two types are put in the type registry and are not installed by class below.
// MockFtueConfigService carries its data in a declared field instead of setting it in code.
REGISTER_TYPE(MockFtueConfigService);
REGISTER_TYPE(MockMahjongConfigService);

namespace {

// Pools, sound and vibration use the core implementations, not mocks.
void InstallCore(Container& container) {
    Core::PoolSystem::PoolSystemGlobalInstaller::Install(container);
    Core::SoundSystem::SoundSystemInstaller::Install(container);
    InstallService<Core::Vibration::VibrationController>(container);
}

// Loading, version watching and slot mechanics are the puzzle's own services. Only the level
// service and the sequence classes are mocks here.
void InstallLevels(Container& container) {
    InstallService<Services::MahjongVersionObserver>(container);
    InstallService<Services::LevelsContainer>(container);
    InstallService<Services::LevelLoaderProvider>(container);
    InstallService<Services::LevelSequenceProvider>(container);
    InstallService<MockMahjongLevelService>(container);
    InstallService<Services::SlotMechanicProvider>(container);
    InstallService<Configs::MahjongConfigProvider>(container);
    InstallService<MockSequenceManager>(container);
    InstallService<MockSequence>(container);
    InstallModel(container, Assets::LoadConfig("puzzle/versions/versions"));
}

void InstallPlayer(Container& container) {
    // The first three progress services name the interface they are installed as; the rest of the
    // group is installed by class alone.
    InstallService<MockInfinityLevelsProgress>(container).As<IInfinityLevelsProgress>();
    InstallService<MockMahjongProgress>(container).As<IMahjongProgress>();
    InstallService<MockMahjongBubbleAdsProgress>(container).As<IMahjongBubbleAdsProgress>();
    InstallService<MockMahjongLevelProgress>(container);
    InstallService<MockMahjongCoinProgress>(container);
    InstallService<MockBoostersProgress>(container);
    InstallService<MockSettingProgress>(container);
    InstallService<MockPayerCheck>(container);
    InstallService<MockCascadeProvider>(container);
}

void InstallGameServices(Container& container) {
    InstallService<MockAdsService>(container);
    InstallService<MockEnergyService>(container);
    InstallService<MockLocalization>(container);
    InstallService<MockMultiplyConfigService>(container);
    InstallService<MockAnalyticService>(container);
    InstallService<MockSoloBasicEventScore>(container);
    // Of the request mocks, this is the one installed here; it can add itself to a session's
    // register through RegisterDependency.
    InstallService<MockMahjongMegaBoosterRequest>(container);
    InstallService<MockNorvaConfigService>(container);
    // These two models come from config assets, so their values are changed in the data and not in
    // this code.
    InstallModel(container, Assets::LoadConfig("puzzle/standalone/config_service"));
    InstallModel(container, Assets::LoadConfig("puzzle/standalone/ftue"));
}

}

void MockMahjongGameInstaller::Install(Container& container) {
    InstallCore(container);
    InstallLevels(container);
    InstallPlayer(container);
    InstallGameServices(container);
    Core::Effects::EffectInstaller::Install(container);
    Core::Effects::ResourceFlyInstaller::Install(container);
    EntryPoint::MahjongLocalInstaller::Install(container);
}

}
