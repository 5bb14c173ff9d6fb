/*
 * Runs a stage in a fixed order: restore by scene name, preload the cutscene, play it, store,
 * unload; _finished completes at the end even when no cutscene was played.
 */
#include "game/features/story/test_stage_player.h"

#include "engine/scene/scenes.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(TestStagePlayer);

void TestStagePlayer::WhenStarted() {
    if (!_cutscene) {
        _cutscene = GetComponent<TimelineReferenceManager>();
    }
    Run();
}

Task<> TestStagePlayer::Run() {
    const std::string saveId = Scenes::ActiveName();
    if (_restoreService) {
        _restoreService->Restore(saveId);
    }
    if (PlayCutscene && _cutscene) {
        _playing = true;
        co_await _cutscene->PreloadAllReferences();
        const Handle<PlayableDirector> director = _cutscene->Director();
        director->Play();
        // A director destroyed while it plays also ends the wait. It is tested first, since
        // State() needs a live director.
        co_await WaitUntil([director] { return !director || director->State() == PlayState::Stopped; }, DestroyToken());
        if (_restoreService) {
            _restoreService->Store(saveId);
        }
        _cutscene->UnloadAllReferences();
        _playing = false;
    }
    _finished.TrySet();
}

}
