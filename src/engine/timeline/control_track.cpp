/*
 * Keeps another director in step with a clip: it is started or resumed on entry, moved to the
 * clip's local time at each frame, and paused or stopped when the clip ceases to take part.
 */
#include "engine/timeline/control_track.h"

namespace Pelagrin {

REGISTER_TYPE(ControlPlayableAsset);
REGISTER_TYPE(ControlTrack);

namespace {

class ControlPlayable final : public Playable {
public:
    Handle<PlayableDirector> nested;

private:
    void OnPlay(const FrameData&) override {
        if (!nested) {
            return;
        }
        nested->SetDrivenByParent(true);
        if (nested->State() == PlayState::Paused) {
            nested->Resume();
            return;
        }
        nested->SetTime(Time);
        nested->Play();
    }

    void ProcessFrame(const FrameData& frame) override {
        // A nested timeline that has stopped stays stopped for the rest of the clip.
        if (!nested || nested->State() == PlayState::Stopped) {
            return;
        }
        if (frame.IsPlayback() && !frame.Jumped) {
            nested->PlayTo(Time);
        } else {
            nested->SetTime(Time);
            nested->Evaluate();
        }
    }

    void OnPause(const FrameData& frame) override {
        if (!nested) {
            return;
        }
        // Returns before the stop and stays driven by the parent, so that `OnPlay` finds the
        // director paused and resumes it instead of starting afresh.
        if (frame.Cause == PauseCause::GraphPaused) {
            nested->Pause();
            return;
        }
        // The clip's end, or a jump out of it: the nested timeline shows where the clip left it, then stops.
        if (frame.Cause == PauseCause::ClipEnded) {
            nested->PlayTo(Time);
        }
        nested->Stop();
        nested->SetDrivenByParent(false);
    }
};

}

Ref<Playable> ControlPlayableAsset::CreatePlayable(PlayableGraph& graph, PlayableDirector&, const TimelineClip&) {
    const Ref<ControlPlayable> control = Make<ControlPlayable>();
    // Looked up once, as the graph is built. When it resolves to null, the callbacks do nothing.
    control->nested = sourceGameObject.Resolve(graph.Resolver.Get());
    return control;
}

}
