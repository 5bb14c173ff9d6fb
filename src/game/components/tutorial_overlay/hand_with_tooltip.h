#pragma once

#include "core/views/view_service.h"
#include "runtime/math.h"

namespace Pelagrin::Game::Components {

/// Points the player at something: a dimmer, a hand and a text. `UIElementPicker` lifts the target above the dimmer.
class HandWithTooltip final : public IDisposable {
public:
    /// The text always shows. `handPosition` is a screen point.
    Task<> Initialize(Ref<IViewService> viewService, bool useBackground, bool useHand, Vec3 handPosition,
                      std::string tooltip, float screenAnchorByY, float handRotation);
    /// Hides whichever of the three is up, whoever showed it.
    void Dispose() override;

private:
    Ref<IViewService> _viewService;
};

}
