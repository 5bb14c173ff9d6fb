#pragma once

#include "core/views/view.h"
#include "runtime/math.h"
#include "runtime/task.h"

/// No special story runs yet, and no tickets are on offer.
namespace Pelagrin::Game::Features::Story {

class IStorySpecialConfigService : public virtual Object {
public:
    Event<bool> OnTicketsOfferAvailableChange;

    virtual bool IsAvailable() { return false; }
    virtual bool IsOfferAvailable() { return false; }
};

class IStorySpecialConversionService : public virtual Object {
public:
    virtual Task<> TryShowConversionPanelAfterComplete() { return {}; }
};

class StorySpecialPopupRule : public virtual Object {
public:
    virtual Task<> TryShowPopupAfterEnding() { return {}; }
    virtual Task<> TryAutoRaiseAtEventEnding() { return {}; }
    virtual Task<> TryAutoRaiseAtEventStart() { return {}; }
};

}

namespace Pelagrin::Game::Screens::Components {

/// Nothing shows one yet.
class IGoStorySpecialButtonView : public IView<> {
public:
    virtual Vec3 FlyTargetPosition() const = 0;
    virtual void ImpactEffect() = 0;
};

}
