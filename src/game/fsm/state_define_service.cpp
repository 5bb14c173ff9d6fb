/*
 * Sets up touch input and the time scale, then requests the first state: the loader when the
 * initialization scene is active, the game state otherwise. `IsMahjongFirst` is asked before the
 * scene name and overrides it, so a new enough player passes the loader by even in that scene.
 */
#include "game/fsm/state_define_service.h"

#include "engine/input/input.h"
#include "engine/scene/scenes.h"
#include "game/fsm/initialization_state.h"

namespace Pelagrin::Game::FSM {

void StateDefineService::FindAndStartNextState() {
    Input::SetMultiTouchEnabled(false);
    FrameTime::SetScale(static_cast<float>(_storyConfigService->DefaultTimeScale()));

    SceneType sceneType = IsMahjongFirst() ? SceneType::Mahjong : FindSceneType(Scenes::ActiveName());
    if (sceneType == SceneType::Loader) {
        GoLoader(_stateMachine, {LoadingMode::Launch, Core::Data::StoryType::Default});
        return;
    }
    GoGame(_stateMachine,
           {.PreviewState = StateName::InitializationState, .LoadMahjongImmediate = sceneType == SceneType::Mahjong});
}

bool StateDefineService::IsMahjongFirst() const {
    int level = _sequenceManager->GetProgressObject(Mahjong::API::SequenceBranch::Main)->LevelID();
    Ref<Core::Data::Stage> stage = _roadmapProgress->GetActiveStage();
    // All three must hold: with a `ForceExitAfterLevel` of 5, level 4 qualifies and level 5 does
    // not.
    return level < _ftueConfigService->ForceExitAfterLevel() && !_mahjongProgress->IsStartedMahjongClosed() &&
           _roadmapProgress->GetStageSerialNumber(stage ? stage->Id : "") < 2;
}

SceneType StateDefineService::FindSceneType(std::string_view sceneName) {
    return sceneName == InitializationState::SCENE_NAME ? SceneType::Loader : SceneType::Game;
}

}
