/*
 * Brings up the main screen's scene: music, background configs behind the loader, then a scene
 * change that carries two callbacks, one for before the load and one for after it. The first opens
 * the main screen early; the second waits for the launch checks and stops the run that Enter
 * began. With LoadMahjongImmediate the second also asks the state machine for a puzzle, and Enter
 * skips its own opening of the main screen.
 */
#include "game/fsm/game_state.h"

#include "game/features/background_system/background_config.h"
#include "puzzle/api/session.h"

namespace Pelagrin::Game::FSM {

using Components::TaskAction;
using Core::Data::CurtainType;

// Once the state is left the entry stops where it waits: its exit has taken the main screen down already, and the
// scene's steps give up what they would open for it.
Task<> GameState::Enter(GamePayload payload) {
    const CancellationToken entry = EntryToken();
    co_await EndsWith(entry);
    PlayMusic();
    _roadmapProgress->SetStoryType(Core::Data::StoryType::Default);
    _executionService->Run(STATE_NAME);
    co_await LoadAssets();
    co_await LoadScene(payload, entry);
    if (!payload.LoadMahjongImmediate)
        co_await _mainScreenRule->OpenMainScreen(payload.PreviewState, false, entry);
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

Task<> GameState::LoadScene(GamePayload payload, CancellationToken entry) {
    // Ref(this) keeps the state alive for callbacks that may still run after Enter has ended; the
    // token tells them whether the entry still stands.
    TaskAction before = std::bind_front(&GameState::StandardGameStateBeforeSceneLoadCallback, Ref(this), entry);
    TaskAction after =
        std::bind_front(payload.LoadMahjongImmediate ? &GameState::ImmediateMahjongGameStateAfterSceneLoadCallback
                                                     : &GameState::StandardGameStateAfterSceneLoadCallback,
                        Ref(this), entry);
    // A caller that has already closed a curtain, such as LoaderState after a download the player
    // gave up, hands it over here instead of having a type chosen below.
    if (payload.CurtainScope)
        return _sceneTransition->ToScene(GAME_SCENE_NAME, payload.CurtainScope, before, after);

    bool fromPuzzle = payload.PreviewState == StateName::MahjongState;
    return _sceneTransition->ToInBuildScene(
        GAME_SCENE_NAME, fromPuzzle ? CurtainType::None : CurtainType::PlaneAndClouds, before, after);
}

Task<> GameState::StandardGameStateBeforeSceneLoadCallback(CancellationToken entry) {
    return _mainScreenRule->OpenMainScreen(StateName::Undefined, true, entry);
}

// The token goes unused: the run that Enter began is stopped here even if the entry has ended.
Task<> GameState::StandardGameStateAfterSceneLoadCallback(CancellationToken) {
    co_await AwaitLaunchChecks();
    _executionService->Stop(STATE_NAME);
}

Task<> GameState::ImmediateMahjongGameStateAfterSceneLoadCallback(CancellationToken entry) {
    co_await AwaitLaunchChecks();
    _executionService->Stop(STATE_NAME);
    // The scene outlives the entry that asked for it: a level was for that entry alone.
    if (entry.IsCancelled())
        co_return;
    auto session = Make<Mahjong::API::SessionPayload>();
    session->OverridableTypes = _collectService->GetChipTypes();
    GoMahjong(_stateMachine, {session});
}

Task<> GameState::AwaitLaunchChecks() {
    if (_launchWork)
        co_await _launchWork->Done();
}

}
