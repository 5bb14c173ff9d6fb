#pragma once

#include "core/views/view.h"
#include "runtime/math.h"

namespace Pelagrin::Game::Screens::Components {

/// The main screen's special story button. Nothing shows one yet.
class IGoStorySpecialButtonView : public IView<> {
public:
    virtual Vec3 FlyTargetPosition() const = 0;
    virtual void ImpactEffect() = 0;
};

}
