/*
 * Works out where an entry stands in its animation and serves its events and waits. A wait is a
 * completion source made when asked for; the Notify methods call the subscribers first and then
 * complete the matching sources, and NotifyEnd drops those left over.
 */
#include "engine/skeleton/track_entry.h"

#include "engine/skeleton/skeleton_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Pelagrin {
namespace {

using Wait = std::optional<CompletionSource<>>;

Task<> Join(Wait& wait, CancellationToken token) {
    return WithCancellation((wait ? *wait : wait.emplace()).GetTask(), std::move(token));
}

void Release(Wait& wait) {
    // The field is emptied before the source completes, so a wait begun by the code it resumes
    // gets a new source.
    if (const Wait released = std::exchange(wait, std::nullopt)) {
        released->TrySet();
    }
}

Task<> Never() {
    return CompletionSource<>().GetTask();
}

}

TrackEntry::TrackEntry(int trackIndex, std::shared_ptr<const SkeletalAnimation> animation, bool loop)
    : Loop(loop), _trackIndex(trackIndex), _animation(std::move(animation)) {
    // Set in the body because AnimationEnd is declared before _animation, which an initializer
    // would read too early.
    AnimationEnd = Duration();
}

std::string TrackEntry::Name() const {
    return _animation ? _animation->Name : "";
}

float TrackEntry::Duration() const {
    return _animation ? _animation->Duration : 0;
}

float TrackEntry::PassLength() const {
    return std::max(AnimationEnd - AnimationStart, 0.0f);
}

float TrackEntry::AnimationTime() const {
    const float length = PassLength();
    // For the part from 1 to 3 at TrackTime 5, looping gives 1 + Repeat(5, 2) = 2, and otherwise
    // it holds at 3. A zero length never reaches Repeat.
    return AnimationStart + (Loop && length > 0 ? Repeat(TrackTime, length) : std::min(TrackTime, length));
}

float TrackEntry::CompletionTime() const {
    const float length = PassLength();
    // With length 2, TrackTime 5 gives 6, and so does exactly 4, which counts as the start of the
    // third pass.
    return Loop && length > 0 ? length * (1 + std::floor(TrackTime / length)) : length;
}

Task<> TrackEntry::WaitCompleted(CancellationToken token) {
    if ((_completed && !Loop) || (_ended && TrackTime >= TrackEnd)) {
        return {};
    }
    return _ended ? Never() : Join(_passWait, std::move(token));
}

Task<> TrackEntry::WaitEnded(CancellationToken token) {
    return _ended ? Task<>() : Join(_endWait, std::move(token));
}

Task<> TrackEntry::WaitEvent(std::string name, CancellationToken token) {
    if (!_animation || std::ranges::find(_animation->Events, name, &AnimationEvent::Name) == _animation->Events.end()) {
        throw std::invalid_argument(fmt::format("The animation \"{}\" has no event \"{}\"", Name(), name));
    }
    if (_ended) {
        return Never();
    }
    _eventWaits.push_back({std::move(name), {}});
    return WithCancellation(_eventWaits.back().Source.GetTask(), std::move(token));
}

void TrackEntry::NotifyEvent(const AnimationEvent& event) {
    std::vector<EventWait> due;
    // Due waits are taken out before the subscribers run, so one that a subscriber adds for this
    // event waits for the next occurrence.
    for (EventWait& wait : std::exchange(_eventWaits, {})) {
        (wait.Name == event.Name ? due : _eventWaits).push_back(std::move(wait));
    }
    OnEvent.Invoke(event);
    for (const EventWait& wait : due) {
        wait.Source.TrySet();
    }
}

void TrackEntry::NotifyComplete() {
    _completed = true;
    OnComplete.Invoke();
    Release(_passWait);
}

void TrackEntry::NotifyEnd() {
    OnEnd.Invoke();
    // Reaching TrackEnd counts as finishing the pass; an earlier end leaves that wait uncompleted
    // for AbandonWaits to drop.
    if (TrackTime >= TrackEnd) {
        Release(_passWait);
    }
    Release(_endWait);
    AbandonWaits();
    OnDisposed.Invoke();
}

void TrackEntry::AbandonWaits() {
    _passWait.reset();
    _endWait.reset();
    _eventWaits.clear();
}

}
