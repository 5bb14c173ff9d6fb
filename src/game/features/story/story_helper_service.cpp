/*
 * Keeps the story's current and previous state and tells listeners when either setter is called,
 * even if the state is the same as before. Announce sets or clears the cinematic's start time
 * before it raises the event, so a listener asking for the elapsed time gets the new state's
 * value. Outside a cinematic that time is 0.
 */
#include "game/features/story/story_helper_service.h"

#include "core/logging/log.h"
#include "runtime/loop.h"

namespace Pelagrin::Game {

std::chrono::duration<double> StoryHelperService::CurrentCinematicElapsedTime() const {
    return std::chrono::duration<double>(_cinematicStart ? FrameTime::Now(TimeKind::Real) - *_cinematicStart : 0.0);
}

void StoryHelperService::SetCurrentState(CurrentStoryState state) {
    _previousState = _currentState;
    Log::Story::Debug("State switched to: {0}", state);
    _currentState = state;
    Announce();
}

void StoryHelperService::SetPreviousState() {
    // A swap, not a history: a second call in a row returns to where the first began.
    std::swap(_currentState, _previousState);
    Log::Story::Debug("State switched to previous state: {0}", _currentState);
    Announce();
}

void StoryHelperService::Announce() {
    if (_currentState == CurrentStoryState::PlayingCinematic)
        _cinematicStart = FrameTime::Now(TimeKind::Real);
    else
        _cinematicStart.reset();
    OnStateChanged.Invoke(_currentState);
}

}
