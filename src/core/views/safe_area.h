#pragma once

#include "engine/scene/component.h"

namespace Pelagrin::Core::ViewSystem {

/// Keeps its node, whose parent fills the screen, clear of notches and rounded corners.
class SafeArea : public Component {
protected:
    void WhenEnabled() override;
    virtual Rect Override(Rect area) const { return area; }

private:
    Rect _lastSafeArea;
};

/// Applies only a share of the safe area's insets.
class CustomSafeArea final : public SafeArea {
    Rect Override(Rect area) const override;

    float _powerPercent = 1;

    FIELDS(_powerPercent);
};

}
