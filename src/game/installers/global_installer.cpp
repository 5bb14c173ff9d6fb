#include "core/extensions/container_extensions.h"
#include "core/pools/pool_installers.h"
#include "core/services/story_provider.h"
#include "core/sound/sound_system_installer.h"
#include "core/vibration/vibration_controller.h"
#include "core/views/view_config.h"
#include "core/views/view_system.h"
#include "engine/engine.h"
#include "game/components/curtains/curtain_factory.h"
#include "game/components/curtains/curtain_service.h"
#include "game/components/curtains/scene_transition.h"
#include "game/features/background_system/background_config.h"
#include "game/features/in_game_debug/debug_services_impl.h"
#include "game/features/in_game_debug/keyboard_rewind.h"
#include "game/features/logger/engine_logger.h"
#include "game/features/mahjong/session_hooks.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/player/avatar_service_config.h"
#include "game/features/player/player_installer.h"
#include "game/features/progress_system/migration_installer.h"
#include "game/features/progress_system/player_progress_installer.h"
#include "game/features/server/server_installer.h"
#include "game/features/shop/core/no_ads_service.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/features/story/story_config_service.h"
#include "game/fsm/initialization_state.h"
#include "game/installers/installers.h"
#include "game/popups/save_read_only/save_read_only_popup.h"
#include "game/popups/update/update_popup.h"
#include "game/services/ads_service.h"
#include "game/services/analytics/content_serial_numbers.h"
#include "game/services/camera_service.h"
#include "game/services/config/config_services.h"
#include "game/services/execution_service.h"
#include "game/services/ignore_sound_service.h"
#include "game/services/quenzel_installer.h"
#include "game/services/quenzel_localization.h"
#include "platform/device.h"
#include "puzzle/entry_point/installers.h"

namespace Pelagrin::Game::Installers {

using namespace Features;

namespace {

/// Bound last, so that everything else is initialized when the first state is entered.
class GameStarter final : public IInitializable {
public:
    void Initialize() override {
        _stateMachine->Register({_initializationState});
        FSM::GoInitialization(_stateMachine, {});
        Engine::SetTargetFrameRate(60);
    }

private:
    Inject<FSM::StateMachine> _stateMachine;
    Inject<FSM::InitializationState> _initializationState;
};

void InstallSceneTransition(Container& container) {
    InstallService<Components::CurtainFactory>(container);
    InstallService<Components::CurtainService>(container);
    InstallService<Components::SceneTransition>(container).Eager();
    InstallRule<Screens::Loader::ProgressLoaderRule>(container);
}

void InstallStates(Container& container) {
    InstallService<FSM::StateMachine>(container);
    InstallService<FSM::InitializationState>(container);
}

void InstallServices(Container& container) {
    InstallService<Services::QuenzelBridgeService>(container);
    InstallService<Services::AdsService>(container);
    InstallService<Shop::NoAdsService>(container);
    InstallService<Services::ExecutionService>(container);
    InstallService<InGameDebug::UserDebugService>(container);
    InstallService<InGameDebug::DebugNoAdsService>(container);
    InstallService<InGameDebug::KeyboardRewind>(container);
    InstallService<Story::StoryConfigService>(container);
    InstallService<Core::Vibration::VibrationController>(container);
    InstallService<Services::FtueConfigService>(container);
    InstallService<ContainerSystem::LocalContainerProvider>(container);
    InstallService<Server::ServerSafePrefsDeleteService>(container);
    InstallService<Server::ServerCloudSavesStatusService>(container);
    InstallService<Server::ServerPersistenceService>(container);
    InstallService<Services::ContentSerialNumberDefault>(container);
    InstallService<Services::ContentSerialNumberSpecial>(container);
    InstallService<Services::ContentSerialNumberProvider>(container);
    InstallService<FSM::CloudSavesInitializerService>(container);
}

void InstallRegistries(Container& container) {
    InstallRegistry(container, ViewConfig::Load());
    InstallRegistry(container, Assets::LoadConfig("shell/curtains/curtains"));
    InstallRegistry(container, Assets::LoadConfig(Shop::ShopViewConfig::AssetPath));
    InstallRegistry(container, Assets::LoadConfig("shell/loader/loader"));
    InstallRegistry(container, Assets::LoadConfig(Player::AvatarServiceConfig::AssetPath));
    InstallRegistry(container, Assets::LoadConfig(BackgroundSystem::BackgroundSystemConfig::AssetPath));
    InstallRegistry(container, Assets::LoadConfig(CameraAnimationsConfig::AssetPath));
    InstallRegistry(container, Assets::LoadConfig(MegaBoosters::MegaBoosterConfigAsset::AssetPath));
}

void InstallFactories(Container& container) {
    InstallFactory<Screens::Loader::ProgressLoaderViewFactory>(container);
}

void InstallSubsystems(Container& container) {
    Player::PlayerInstaller::Install(container);
    Server::NakamaInstaller::Install(container);
    ProgressSystem::MigrationInstaller::Install(container);
    ViewSystemInstaller::Install(container);
    Core::Services::StoryProviderInstaller::Install(container);
    ProgressSystem::PlayerProgressInstaller::Install(container);
    ContainerSystem::ContainerSystemInstaller::Install(container, &LocalContainerInstaller::Install);
    Mahjong::EntryPoint::MahjongGlobalInstaller::Install(container);
}

}

void GlobalInstaller::Install(Container& container) {
    for (const std::function<void(Container&)>& part : Parts())
        part(container);
}

std::vector<std::function<void(Container&)>> GlobalInstaller::Parts() {
    // Each part reads its own configuration, so that one frame of the start does not read them all.
    return {
        &Services::QuenzelInstaller::Install,
        &Core::PoolSystem::PoolSystemGlobalInstaller::Install,
        &Core::SoundSystem::SoundSystemInstaller::Install,
        [](Container& container) {
            Services::IgnoreSoundsInstaller::Install(container);
            Services::ProjectCameraInstaller::Install(container);
        },
        &InstallSceneTransition,
        [](Container& container) {
            InstallRule<Server::AccountDeletionRule>(container);
            InstallRule<Popups::SaveReadOnlyRule>(container);
            InstallService<Popups::UpdateBlocker>(container);
            SessionHooksInstaller::Install(container);
            InstallStates(container);
            InstallServices(container);
        },
        &InstallRegistries,
        &InstallFactories,
        &InstallSubsystems,
        [](Container& container) {
            InstallService<GameStarter>(container);
            Logger::EngineLogger::Initialize(container.Resolve<Platform::IDevice>());
        },
    };
}

}
