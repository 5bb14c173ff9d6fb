#pragma once

#include "core/data/remote/story_config.h"
#include "runtime/date_time.h"
#include "runtime/event.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Story {

/// Whether a special story runs, and whether its tickets are on offer. Every time is the device's local clock.
class IStorySpecialConfigService : public virtual Object {
public:
    /// Raised with `IsOfferAvailable` when a deal of the ticket sale was bought.
    Event<bool> OnTicketsOfferAvailableChange;

    /// Chooses the current entry and its window anew at every call.
    virtual bool IsAvailable() = 0;
    /// Available and inside its window now: only then does the special story pay tickets of its own. An event that has
    /// ended stays available until it is closed, for its leftover tickets, but pays nothing more.
    virtual bool IsRunning() = 0;
    /// Whether the window of the first entry of this month is over.
    virtual bool IsEventEnded() = 0;
    /// The ticket sale has stock, and the window chosen last has not ended.
    virtual bool IsOfferAvailable() = 0;
    /// The special story's avatar is won and no ticket is left.
    virtual bool IsStoryCompleted() = 0;
    virtual TimeSpan PopupAutoRaisingLeftHours() const = 0;
    virtual TimeSpan PopupAutoRaisingFrequencyHours() const = 0;
    virtual const Core::Data::StorySpecialConfigContainer& Config() const = 0;
    /// Of the window chosen by the last `IsAvailable` that found an entry; the minimum date before.
    virtual DateTime StartEventData() const = 0;
    virtual DateTime EndEventData() const = 0;
    /// None when the last `IsAvailable` found no entry.
    virtual const std::optional<Core::Data::StorySpecialMapData>& CurrentData() const = 0;
};

/// Turns the tickets left at the end of a special story into rewards.
class IStorySpecialConversionService : public virtual Object {
public:
    /// The leftover tickets are gone.
    Event<> OnStoryEnded;

    /// From the popup's button after the end: converts whatever is left.
    virtual Task<> TryShowConversionPanelAfterEnded() = 0;
    /// At the end of an available event, once its avatar is won.
    virtual Task<> TryShowConversionPanelAfterComplete() = 0;
};

/// When the special story's popup opens. Each ends when the popup it opened has closed.
class StorySpecialPopupRule : public virtual Object {
public:
    /// On request: the main screen's button.
    virtual Task<> StartFlow() = 0;
    /// On the special story's screen after a stage: the reward and the rows' animation.
    virtual Task<> StartRoadmapFlow() = 0;
    virtual Task<> TryShowPopupAfterEnding() = 0;
    virtual Task<> TryAutoRaiseAtEventEnding() = 0;
    virtual Task<> TryAutoRaiseAtEventStart() = 0;
};

/// The special event's timer, and each special chapter's start tickets.
class StorySpecialRule : public virtual Object {
public:
    /// Grants the current chapter's start tickets once, and flies them to the counter.
    virtual Task<> StartFlow() = 0;
};

}
