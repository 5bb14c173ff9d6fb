#include "game/fsm/game_state.h"

#include "game/features/background_system/background_config.h"
#include "puzzle/api/session.h"

namespace Pelagrin::Game::FSM {

using Components::TaskAction;
using Core::Data::CurtainType;

// State changes are not queued: a level, a story or a restart can begin while the entry still loads. The rest of the
// entry is then left out, since the exit that would take the main screen down has already run.
Task<> GameState::Enter(GamePayload payload) {
    const int visit = ++_visit;
    PlayMusic();
    _roadmapProgress->SetStoryType(Core::Data::StoryType::Default);
    _executionService->Run(STATE_NAME);
    co_await LoadAssets();
    if (!IsVisiting(visit)) {
        LeftWhileLoading();
        co_return;
    }
    co_await LoadScene(payload);
    if (!IsVisiting(visit)) {
        LeftWhileLoading();
        co_return;
    }
    if (!payload.LoadMahjongImmediate) {
        co_await _mainScreenRule->OpenMainScreen(payload.PreviewState, false);
        if (!IsVisiting(visit)) {
            LeftWhileLoading();
            co_return;
        }
    }
    _cameraService->SetEnabled(true);
    _mainScreenRule->MainScreenOpened(payload.PreviewState);
}

Task<> GameState::Exit() {
    ++_visit;
    _mainScreenRule->Dispose();
    return {};
}

bool GameState::IsVisiting(int visit) const {
    return visit == _visit && _stateMachine->CurrentState().Get() == this;
}

void GameState::LeftWhileLoading() {
    // A whole entry leaves the camera on; the story, which came in meanwhile, has it off.
    _cameraService->SetEnabled(!_stateMachine->IsCurrentStateStory());
}

void GameState::PlayMusic() {
    if (!_soundService->IsMusicPlayed())
        _soundService->PlayMusic(Core::SoundSystem::MusicSoundType::MainMusic);
}

Task<> GameState::LoadAssets() {
    _loaderWidgetRule->ShowLoader();
    co_await _backgroundConfigService->DownloadConfigs();
    _loaderWidgetRule->HideLoader();
}

Task<> GameState::LoadScene(GamePayload payload) {
    TaskAction before = std::bind_front(&GameState::StandardGameStateBeforeSceneLoadCallback, Ref(this));
    TaskAction after =
        std::bind_front(payload.LoadMahjongImmediate ? &GameState::ImmediateMahjongGameStateAfterSceneLoadCallback
                                                     : &GameState::StandardGameStateAfterSceneLoadCallback,
                        Ref(this));
    if (payload.CurtainScope)
        return _sceneTransition->ToScene(GAME_SCENE_NAME, payload.CurtainScope, before, after);

    bool fromPuzzle = payload.PreviewState == StateName::MahjongState;
    return _sceneTransition->ToInBuildScene(
        GAME_SCENE_NAME, fromPuzzle ? CurtainType::None : CurtainType::PlaneAndClouds, before, after);
}

Task<> GameState::StandardGameStateBeforeSceneLoadCallback() {
    if (!_stateMachine->IsCurrentStateGame())
        return {};
    return _mainScreenRule->OpenMainScreen(StateName::Undefined, true);
}

Task<> GameState::StandardGameStateAfterSceneLoadCallback() {
    _executionService->Stop(STATE_NAME);
    return {};
}

Task<> GameState::ImmediateMahjongGameStateAfterSceneLoadCallback() {
    _executionService->Stop(STATE_NAME);
    auto session = Make<Mahjong::API::SessionPayload>();
    session->OverridableTypes = _collectService->GetChipTypes();
    GoMahjong(_stateMachine, {session});
    return {};
}

}
