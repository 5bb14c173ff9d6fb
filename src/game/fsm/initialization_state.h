/*
 * Declares the start sequence: Enter ends an old game if asked to, shows the loader, settles the
 * progress, sets up the context and the pools, and then StartGame runs the bootstrap steps and
 * hands over to the next state. StartGame needs a local container and throws when there is none,
 * so it comes last.
 */
#pragma once

#include "core/pools/pool_system.h"
#include "core/sound/sound_service.h"
#include "core/views/view_holder.h"
#include "game/components/curtains/curtain.h"
#include "game/features/container_system/context_service.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/migrations/stage_migration.h"
#include "game/features/server/safe_prefs_delete_service.h"
#include "game/fsm/cloud_saves_initializer_service.h"
#include "game/fsm/state_machine.h"
#include "game/screens/loader/progress_loader_rule.h"

namespace Pelagrin::Game::FSM {

/// Leads from "the global container exists" to a playable state: at start-up, and whenever the game starts over.
class InitializationState final : public IGameState<InitializationPayload> {
public:
    static constexpr const char* SCENE_NAME = "LoaderScene";
    static constexpr const char* STATE_NAME = "InitializationState";

    Task<> Enter(InitializationPayload payload) override;
    Task<> Exit() override { return {}; }

private:
    // With endOldGame the old game ends behind the closed curtain, before its scene is replaced.
    Task<> LoadScene(std::string sceneName, bool endOldGame);
    /// Takes the old game's views down and disposes its local container.
    Task<> EndOldGame();
    Task<> ResetViewSystem();
    Task<> ShowLoader();
    // The save is settled first, because the migrations and the roadmap work on whatever it holds.
    Task<> PrepareProgress();
    // Writes a new progress model only when the migration finds an active stage; otherwise the
    // progress stays as it was.
    void StoryDataUpdated();
    Task<> StartGame();

    Inject<Components::ICurtainFactory> _curtainFactory;
    Inject<Features::ContainerSystem::ContextService> _contextService;
    Inject<ILocalContainerProvider> _localContainerProvider;
    Inject<IViewHolder> _viewHolder;
    Inject<IViewService> _viewService;
    Inject<ViewModel> _viewModel;
    Inject<Core::PoolSystem::IPoolSystem> _poolSystem;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Services::IExecutionService> _executionService;
    Inject<Platform::IDevice> _device;
    Inject<Screens::Loader::ProgressLoaderRule> _progressLoaderRule;
    Inject<Features::Server::SafePrefsDeleteService> _safePrefsDeleteService;
    Inject<CloudSavesInitializerService> _cloudSavesInitializer;
    Inject<Features::ProgressSystem::MigrationController> _migrationController;
    Inject<Features::ProgressSystem::IStoryDefaultRoadmapProgress> _roadmapProgress;
    Inject<Features::ProgressSystem::IStageMigration> _stageMigration;
    Inject<Features::Player::IAvatarService> _avatarService;
    // Renewed by each Enter; StartGame cancels it once the loader is hidden, which ends the bar's
    // timed movement.
    CancellationSource _stateCancellation;
};

}
