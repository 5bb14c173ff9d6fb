#pragma once

#include "runtime/event.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Story {

/// Whether a special story runs, and whether its tickets are on offer.
class IStorySpecialConfigService : public virtual Object {
public:
    Event<bool> OnTicketsOfferAvailableChange;

    virtual bool IsAvailable() = 0;
    virtual bool IsOfferAvailable() = 0;
};

class IStorySpecialConversionService : public virtual Object {
public:
    virtual Task<> TryShowConversionPanelAfterComplete() = 0;
};

class StorySpecialPopupRule : public virtual Object {
public:
    virtual Task<> TryShowPopupAfterEnding() = 0;
    virtual Task<> TryAutoRaiseAtEventEnding() = 0;
    virtual Task<> TryAutoRaiseAtEventStart() = 0;
};

}
