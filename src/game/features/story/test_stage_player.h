#pragma once

#include "engine/assets/timeline_references.h"
#include "kits/tell_again/restore_service.h"

namespace Pelagrin::Game::Features::Story {

/// Runs the test stage: puts back the scene as it was left, plays its cutscene once (loaded on demand, bound by
/// reference id), and stores the scene as the cutscene has left it.
class TestStagePlayer final : public Component {
public:
    /// Off: the stage only shows how it was left.
    bool PlayCutscene = true;

    Task<> Finished() const { return _finished.GetTask(); }
    bool IsPlaying() const { return _playing; }

private:
    void WhenStarted() override;
    Task<> Run();

    InjectOptional<Vantrel::TellAgain::IRestoreService> _restoreService;
    Handle<TimelineReferenceManager> _cutscene;
    CompletionSource<> _finished;
    bool _playing = false;

    FIELDS(PlayCutscene, Named("Cutscene", _cutscene));
};

}
