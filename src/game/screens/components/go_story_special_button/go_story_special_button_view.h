#pragma once

#include "core/views/view.h"
#include "runtime/date_time.h"
#include "runtime/event.h"
#include "runtime/math.h"

namespace Pelagrin::Game::Screens::Components {

/// The main screen's special story button: the event's countdown, a dot while tickets pay a repair, and a title.
class IGoStorySpecialButtonView : public IView<> {
public:
    Event<> OnClick;

    virtual Vec3 FlyTargetPosition() const = 0;
    virtual void ImpactEffect() = 0;
    virtual void UpdateNotification(bool value) = 0;
    virtual void UpdateTimer(bool isOver, TimeSpan remaining) = 0;
};

}
