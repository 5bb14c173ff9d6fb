#include "game/fsm/game_state.h"

#include "game/features/background_system/background_config.h"
#include "puzzle/api/session.h"

namespace Pelagrin::Game::FSM {

using Components::TaskAction;
using Core::Data::CurtainType;

Task<> GameState::Enter(GamePayload payload) {
    PlayMusic();
    _roadmapProgress->SetStoryType(Core::Data::StoryType::Default);
    _executionService->Run(STATE_NAME);
    co_await LoadAssets();
    co_await LoadScene(payload);
    if (!payload.LoadMahjongImmediate)
        co_await _mainScreenRule->OpenMainScreen(payload.PreviewState, false);
    _cameraService->SetEnabled(true);
    _mainScreenRule->MainScreenOpened(payload.PreviewState);
}

Task<> GameState::Exit() {
    _mainScreenRule->Dispose();
    return {};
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
