#pragma once

#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/track_entry.h"

#include <deque>
#include <map>

namespace Pelagrin {

/// Plays a skeleton's animations on numbered tracks. A higher track overrides the channels that it has keys for.
/// Handlers may start and clear animations; what they cause is reported after them, in order.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data = {});

    float TimeScale = 1;

    Event<TrackEntry&> OnStart;
    Event<TrackEntry&> OnComplete;
    /// Also for a queued entry that is dropped before it starts.
    Event<TrackEntry&> OnEnd;
    /// A long frame delivers all the events that it passed over.
    Event<TrackEntry&, const AnimationEvent&> OnEvent;

    /// Clears the tracks; subscriptions stay.
    void SetData(std::shared_ptr<const SkeletonData> data);

    /// Replaces what the track plays and has queued. Throws for a name that the skeleton lacks.
    Ref<TrackEntry> SetAnimation(int track, std::string_view name, bool loop = false);
    /// Queues it after the track's last entry. A positive `delay` counts from that entry's start, any other from its
    /// end.
    Ref<TrackEntry> AddAnimation(int track, std::string_view name, bool loop = false, float delay = 0);
    /// An animation that code built and may change between frames; the entry keeps it alive.
    Ref<TrackEntry> SetAnimation(int track, std::shared_ptr<const SkeletalAnimation> animation, bool loop = false);
    Ref<TrackEntry> AddAnimation(int track, std::shared_ptr<const SkeletalAnimation> animation, bool loop = false,
                                 float delay = 0);
    Ref<TrackEntry> SetEmptyAnimation(int track, float mixDuration);
    Ref<TrackEntry> AddEmptyAnimation(int track, float mixDuration, float delay = 0);
    void ClearTrack(int track);
    void ClearTracks();
    /// Clears the tracks without telling anyone: those who wait on them never resume.
    void Abandon();

    Ref<TrackEntry> GetCurrent(int track) const;
    const std::shared_ptr<const SkeletonData>& Data() const { return _data; }
    /// In track order.
    std::vector<Ref<TrackEntry>> CurrentEntries() const;

    void Update(float deltaTime);
    /// Writes the whole pose.
    void Apply(SkeletonPose& pose) const;

private:
    struct Track {
        Ref<TrackEntry> Current;
        std::deque<Ref<TrackEntry>> Queue;
    };

    struct Report {
        enum class Kind { Start, Event, Complete, End };

        Kind What;
        Ref<TrackEntry> Entry;
        const AnimationEvent* Event = nullptr;
    };

    Ref<TrackEntry> MakeEntry(int track, std::string_view name, bool loop) const;
    Ref<TrackEntry> MakeEntry(int track, std::shared_ptr<const SkeletalAnimation> animation, bool loop) const;
    Ref<TrackEntry> Set(Ref<TrackEntry> entry);
    Ref<TrackEntry> Add(Ref<TrackEntry> entry, float delay);
    void MakeCurrent(Track& track, Ref<TrackEntry> entry);
    void DropQueue(Track& track);
    void EndAll();
    void End(Ref<TrackEntry> entry);
    void UpdateTrack(Track& track, float deltaTime);
    void Advance(const Ref<TrackEntry>& entry, float deltaTime, bool sendsEvents);
    void AdvanceMix(TrackEntry& entry, float deltaTime);
    void ApplyEntry(const TrackEntry& entry, SkeletonPose& pose) const;
    void Deliver();

    std::shared_ptr<const SkeletonData> _data;
    std::map<int, Track> _tracks;
    std::deque<Report> _reports;
    bool _delivering = false;
};

}
