#pragma once

#include "engine/timeline/playable_graph.h"
#include "engine/timeline/timeline_clip.h"

namespace Pelagrin {

class TimelineTrack;

/// The playable of a track: its time is the timeline's, and it has one input for each clip (an input may be a plain
/// playable that does nothing). Before the inputs are prepared it gives each its clip's local time, speed and
/// weight, and plays only those whose clip the time lies in. Derive from it to blend the clips onto the binding.
class TrackMixer : public Playable {
public:
    const TimelineTrack& Track() const { return *_track; }
    const std::vector<TimelineClip>& Clips() const { return _clips; }
    Playable& ClipInput(size_t index) const { return *Inputs()[index]; }
    /// Whether the timeline's time lies in the clip (a clip that reaches the timeline's end holds its last frame).
    bool IsClipActive(size_t index) const;

protected:
    void DriveInputs(const FrameData& frame) override;

private:
    friend class TimelineTrack;

    Ref<TimelineTrack> _track;
    std::vector<TimelineClip> _clips;
};

}
