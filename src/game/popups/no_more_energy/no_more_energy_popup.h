#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Popups {

class NoMoreEnergyPopupInput final : public Object {
public:
    /// Opened from the status bar's counter.
    bool IsEnergyCalled = false;
    /// The player chose to play.
    bool Result = false;
};

/// Offers a level as the way to more energy.
class INoMoreEnergyPopupView : public IView<NoMoreEnergyPopupInput> {
public:
    /// True for play, false for close.
    Event<bool> OnComplete;
};

}
