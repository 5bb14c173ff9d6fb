#pragma once

#include "runtime/enums.h"
#include "runtime/event.h"
#include "runtime/object.h"

#include <chrono>

namespace Pelagrin::Game {

/// What the story in play is doing now.
ENUM(CurrentStoryState, None = 0, Idle = 1, PlayingCinematic = 2, PlayingRepair = 3, PlayingQte = 4,
     WaitingDecorInput = 5, WaitingSpecialInput = 6, WaitingChapterInput = 7, ComingSoon = 8);
using StoryHelperState = CurrentStoryState;

/// Tells the story's tools what the story is doing, and how long the current cinematic has played.
class IStoryHelperService : public virtual Object {
public:
    Event<CurrentStoryState> OnStateChanged;

    virtual CurrentStoryState CurrentState() const = 0;
    virtual CurrentStoryState PreviousState() const = 0;
    virtual std::chrono::duration<double> CurrentCinematicElapsedTime() const = 0;
    virtual void SetCurrentState(CurrentStoryState state) = 0;
    /// Swaps the current and the previous state.
    virtual void SetPreviousState() = 0;
};

class StoryHelperService final : public IStoryHelperService {
public:
    CurrentStoryState CurrentState() const override { return _currentState; }
    CurrentStoryState PreviousState() const override { return _previousState; }
    std::chrono::duration<double> CurrentCinematicElapsedTime() const override;
    void SetCurrentState(CurrentStoryState state) override;
    void SetPreviousState() override;

private:
    void Announce();

    CurrentStoryState _currentState = CurrentStoryState::None;
    CurrentStoryState _previousState = CurrentStoryState::None;
    /// When the current cinematic began, on the real clock; none while no cinematic plays.
    std::optional<double> _cinematicStart;
};

}
