/*
 * Plays entries on numbered tracks and reports what happens to them. Each track has a current
 * entry, a queue behind it, and a chain of older entries, linked by _mixingFrom, that are still
 * fading out. Starting, clearing and Update change the tracks first and add to _reports; Deliver
 * then calls the handlers, which so meet settled tracks. Apply only reads the tracks and writes
 * the pose for the time that Update last reached.
 */
#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace Pelagrin {
namespace {

// TrackEnd equals the mix, so the entry ends itself once the fade is over: with 0.2, when its
// track time gets to 0.2.
Ref<TrackEntry> MakeEmptyEntry(int track, float mixDuration) {
    auto entry = Make<TrackEntry>(track, nullptr, false);
    entry->MixDuration = mixDuration;
    entry->TrackEnd = mixDuration;
    return entry;
}

}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

void AnimationState::SetData(std::shared_ptr<const SkeletonData> data) {
    _data = std::move(data);
    ClearTracks();
}

Ref<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    return Set(MakeEntry(track, name, loop));
}

Ref<TrackEntry> AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    return Add(MakeEntry(track, name, loop), delay);
}

Ref<TrackEntry> AnimationState::SetAnimation(int track, std::shared_ptr<const SkeletalAnimation> animation, bool loop) {
    return Set(MakeEntry(track, std::move(animation), loop));
}

Ref<TrackEntry> AnimationState::AddAnimation(int track, std::shared_ptr<const SkeletalAnimation> animation, bool loop,
                                             float delay) {
    return Add(MakeEntry(track, std::move(animation), loop), delay);
}

Ref<TrackEntry> AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    return Set(MakeEmptyEntry(track, mixDuration));
}

Ref<TrackEntry> AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
    return Add(MakeEmptyEntry(track, mixDuration), delay);
}

void AnimationState::ClearTrack(int track) {
    if (auto removed = _tracks.extract(track)) {
        End(removed.mapped().Current);
        DropQueue(removed.mapped());
        Deliver();
    }
}

void AnimationState::ClearTracks() {
    EndAll();
    Deliver();
}

// EndAll leaves End reports, and older ones may still wait from a delivery under way. Taking them
// all out of _reports keeps handlers from being called and stops a Deliver loop that led here.
void AnimationState::Abandon() {
    EndAll();
    for (const Report& report : std::exchange(_reports, {})) {
        report.Entry->AbandonWaits();
    }
}

// An entry that reached its TrackEnd stays in the track, and Apply still poses from it, but here
// it counts as none.
Ref<TrackEntry> AnimationState::GetCurrent(int track) const {
    const auto found = _tracks.find(track);
    return found == _tracks.end() || found->second.Current->_ended ? nullptr : found->second.Current;
}

std::vector<Ref<TrackEntry>> AnimationState::CurrentEntries() const {
    std::vector<Ref<TrackEntry>> entries;
    for (const auto& [index, track] : _tracks) {
        if (!track.Current->_ended) {
            entries.push_back(track.Current);
        }
    }
    return entries;
}

Ref<TrackEntry> AnimationState::MakeEntry(int track, std::string_view name, bool loop) const {
    if (!_data) {
        throw std::logic_error("An animation was started without a skeleton");
    }
    // Points at one animation but shares ownership of the whole skeleton data, so the entry
    // outlasts a SetData.
    auto entry =
        Make<TrackEntry>(track, std::shared_ptr<const SkeletalAnimation>(_data, &_data->GetAnimation(name)), loop);
    entry->MixDuration = _data->DefaultMix;
    return entry;
}

Ref<TrackEntry> AnimationState::MakeEntry(int track, std::shared_ptr<const SkeletalAnimation> animation,
                                          bool loop) const {
    if (!_data) {
        throw std::logic_error("An animation was started without a skeleton");
    }
    auto entry = Make<TrackEntry>(track, std::move(animation), loop);
    entry->MixDuration = _data->DefaultMix;
    return entry;
}

Ref<TrackEntry> AnimationState::Set(Ref<TrackEntry> entry) {
    // operator[] may make a track without a Current, which other methods read unchecked, so it is
    // filled before Deliver. Handlers may clear the track, so the reference is not used after
    // that.
    Track& track = _tracks[entry->_trackIndex];
    DropQueue(track);
    MakeCurrent(track, entry);
    Deliver();
    return entry;
}

Ref<TrackEntry> AnimationState::Add(Ref<TrackEntry> entry, float delay) {
    if (!GetCurrent(entry->_trackIndex)) {
        return Set(entry);
    }
    Track& track = _tracks[entry->_trackIndex];
    const TrackEntry& last = track.Queue.empty() ? *track.Current : *track.Queue.back();
    const float end = last._animation ? last.CompletionTime() : last.MixDuration;
    // Counted in the track time of the entry before it: if that completes at 1.5, a delay of 0.5
    // gives 0.5, and -0.2 gives 1.3.
    entry->_startsAt = delay > 0 ? delay : end + delay;
    track.Queue.push_back(entry);
    return entry;
}

// Fades from the previous entry, unless that is an animation which Advance has not touched yet.
// With A playing, starting B and then C before an Update makes C mix from A, and B just gets its
// Start and End.
void AnimationState::MakeCurrent(Track& track, Ref<TrackEntry> entry) {
    Ref<TrackEntry> previous = std::exchange(track.Current, entry);
    if (previous && previous->_animation && previous->_reportedTime < 0) {
        // It was never seen, so the mix starts from what was.
        entry->_mixingFrom = std::exchange(previous->_mixingFrom, nullptr);
        End(previous);
    } else {
        entry->_mixingFrom = previous;
    }
    _reports.push_back({Report::Kind::Start, entry});
}

void AnimationState::DropQueue(Track& track) {
    for (const Ref<TrackEntry>& queued : std::exchange(track.Queue, {})) {
        End(queued);
    }
}

void AnimationState::EndAll() {
    for (auto& [index, track] : std::exchange(_tracks, {})) {
        End(track.Current);
        DropQueue(track);
    }
}

/// Also ends what it was mixing from.
void AnimationState::End(Ref<TrackEntry> entry) {
    if (!entry) {
        return;
    }
    End(std::exchange(entry->_mixingFrom, nullptr));
    // An entry can come here twice, at its TrackEnd and again when its track is cleared; the flag
    // lets it report once.
    if (!std::exchange(entry->_ended, true)) {
        _reports.push_back({Report::Kind::End, entry});
    }
}

void AnimationState::Update(float deltaTime) {
    for (auto& [index, track] : _tracks) {
        UpdateTrack(track, deltaTime * TimeScale);
    }
    Deliver();
}

void AnimationState::UpdateTrack(Track& track, float deltaTime) {
    // One long frame may use up several entries. With the current one at 0.9, the next due at 1.0
    // and a deltaTime of 0.25 at normal speed, the old entry gets 0.1 and the new one the
    // remaining 0.15.
    while (!track.Queue.empty()) {
        const TrackEntry& current = *track.Current;
        const float handOver = std::min(track.Queue.front()->_startsAt, current.TrackEnd);
        const float untilHandOver = std::max(handOver - current.TrackTime, 0.0f);
        if (untilHandOver > deltaTime * current.TimeScale) {
            break;
        }
        const float used = untilHandOver > 0 ? untilHandOver / current.TimeScale : 0;
        track.Current->TrackTime = std::max(current.TrackTime, handOver);
        // A step of zero reports the events up to the handover and marks the entry as seen, so
        // that MakeCurrent fades from it.
        Advance(track.Current, 0, true);
        AdvanceMix(*track.Current, used);
        deltaTime = std::max(deltaTime - used, 0.0f);
        MakeCurrent(track, track.Queue.front());
        track.Queue.pop_front();
    }
    AdvanceMix(*track.Current, deltaTime);
    Advance(track.Current, deltaTime, true);
    if (track.Current->TrackTime >= track.Current->TrackEnd) {
        End(track.Current);
    }
}

void AnimationState::Advance(const Ref<TrackEntry>& entry, float deltaTime, bool sendsEvents) {
    if (entry->_ended) {
        return;
    }
    entry->TrackTime = std::min(entry->TrackTime + deltaTime * entry->TimeScale, entry->TrackEnd);
    const float now = entry->TrackTime;
    // Times after `before` and up to `now` count, so one on a frame's edge is reported once. With
    // a looped length of 1, going from 0.9 to 2.1 reports Complete for 1 and 2, and an event at
    // 0.2 once, for 1.2.
    const float before = std::exchange(entry->_reportedTime, now);
    const float length = entry->PassLength();
    const bool repeats = entry->Loop && length > 0;
    // Starts a pass early, as the division may round up past a pass end that is still due;
    // `passed` drops what is too old.
    const int firstPass = repeats ? std::max(static_cast<int>(before / length) - 1, 0) : 0;
    const int lastPass = repeats ? static_cast<int>(now / length) : 0;

    auto passed = [&](int pass, float offset) {
        const float time = static_cast<float>(pass) * length + offset;
        return offset >= 0 && offset <= length && time > before && time <= now;
    };
    for (int pass = firstPass; pass <= lastPass; ++pass) {
        if (sendsEvents && entry->_animation) {
            for (const AnimationEvent& event : entry->_animation->Events) {
                if (passed(pass, event.Time - entry->AnimationStart)) {
                    _reports.push_back({Report::Kind::Event, entry, &event});
                }
            }
        }
        if (passed(pass, length)) {
            _reports.push_back({Report::Kind::Complete, entry});
        }
    }
}

void AnimationState::AdvanceMix(TrackEntry& entry, float deltaTime) {
    entry.MixTime += deltaTime;
    if (!entry._mixingFrom) {
        return;
    }
    if (entry.MixTime >= entry.MixDuration) {
        End(std::exchange(entry._mixingFrom, nullptr));
        return;
    }
    AdvanceMix(*entry._mixingFrom, deltaTime);
    Advance(entry._mixingFrom, deltaTime, false);
}

void AnimationState::Apply(SkeletonPose& pose) const {
    pose = _data->RestPose;
    for (const auto& [index, track] : _tracks) {
        ApplyEntry(*track.Current, pose);
    }
}

// `pose` arrives holding the lower tracks. `own` is copied from it before the older entry writes
// there, so both sides of a fade share one base. An Alpha of 0.25 takes `own` three quarters of
// the way back to that base; a MixTime of 0.05 in a MixDuration of 0.2 gives this entry a quarter
// of the result.
void AnimationState::ApplyEntry(const TrackEntry& entry, SkeletonPose& pose) const {
    const bool mixes = entry._mixingFrom && entry.MixTime < entry.MixDuration;
    if (!mixes && entry.Alpha >= 1) {
        if (entry._animation) {
            entry._animation->Apply(entry.AnimationTime(), pose);
        }
        return;
    }
    SkeletonPose own = pose;
    if (entry._animation) {
        entry._animation->Apply(entry.AnimationTime(), own);
        _data->Blend(own, pose, 1 - std::clamp(entry.Alpha, 0.0f, 1.0f));
    }
    if (mixes) {
        ApplyEntry(*entry._mixingFrom, pose);
    }
    _data->Blend(pose, own, mixes ? entry.MixTime / entry.MixDuration : 1);
}

void AnimationState::Deliver() {
    // When a handler starts or clears something, its reports join the end of the queue and the
    // outer loop sends them, which keeps the order.
    if (std::exchange(_delivering, true)) {
        return;
    }
    const Finally done([this] { _delivering = false; });
    while (!_reports.empty()) {
        const Report report = std::move(_reports.front());
        _reports.pop_front();
        TrackEntry& entry = *report.Entry;
        switch (report.What) {
        case Report::Kind::Start:
            OnStart.Invoke(entry);
            break;
        case Report::Kind::Event:
            entry.NotifyEvent(*report.Event);
            OnEvent.Invoke(entry, *report.Event);
            break;
        case Report::Kind::Complete:
            entry.NotifyComplete();
            OnComplete.Invoke(entry);
            break;
        case Report::Kind::End:
            entry.NotifyEnd();
            OnEnd.Invoke(entry);
            break;
        }
    }
}

}
