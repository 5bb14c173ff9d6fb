#pragma once

#include "core/services/camera_service.h"
#include "core/services/execution_service.h"
#include "core/sound/sound_service.h"
#include "game/components/curtains/scene_transition.h"
#include "game/entry/launch_work.h"
#include "game/features/mahjong/collect_service.h"
#include "game/features/progress_system/story_progress.h"
#include "game/fsm/state_machine.h"
#include "game/rules/app_rules.h"
#include "game/screens/main/main_screen_rule.h"

namespace Pelagrin::Game::Features::BackgroundSystem {
class IBackgroundSystemConfigService;
}

namespace Pelagrin::Game::FSM {

/// The state of the main screen, through which every way back to it passes. On request it goes straight on into a
/// puzzle.
class GameState final : public IGameState<GamePayload> {
public:
    static constexpr const char* STATE_NAME = "GameState";
    static constexpr const char* GAME_SCENE_NAME = "GameScene";

    Task<> Enter(GamePayload payload) override;
    Task<> Exit() override;

private:
    void PlayMusic();
    Task<> LoadAssets();
    /// The steps that the scene's change runs are given the entry, which they outlive.
    Task<> LoadScene(GamePayload payload, CancellationToken entry);
    Task<> StandardGameStateBeforeSceneLoadCallback(CancellationToken entry);
    Task<> StandardGameStateAfterSceneLoadCallback(CancellationToken entry);
    Task<> ImmediateMahjongGameStateAfterSceneLoadCallback(CancellationToken entry);
    /// The launch's checks of the shipped content run on behind the first curtain, which opens only once they are
    /// through: nothing of the game shows before them, and a fault that they find ends the start behind it.
    Task<> AwaitLaunchChecks();

    Inject<Components::ISceneTransition> _sceneTransition;
    Inject<Core::Services::IExecutionService> _executionService;
    Inject<IStateMachine> _stateMachine;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Services::ICameraService> _cameraService;
    Inject<Screens::Main::MainScreenRule> _mainScreenRule;
    Inject<Features::IMahjongCollectService> _collectService;
    Inject<Rules::ILoaderWidgetRule> _loaderWidgetRule;
    Inject<Features::BackgroundSystem::IBackgroundSystemConfigService> _backgroundConfigService;
    Inject<Features::ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgress;
    /// Bound by the launch of the whole game.
    InjectOptional<Entry::LaunchWork> _launchWork;
};

}
