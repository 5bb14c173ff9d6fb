#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Popups {

class NoConnectionPopupViewInput final : public Object {
public:
    explicit NoConnectionPopupViewInput(bool showOverCurtain = false, bool loop = false)
        : ShowOverCurtain(showOverCurtain), Loop(loop) {}

    const bool ShowOverCurtain;
    /// While the device is offline, trying again only shows the popup again.
    const bool Loop;
    /// The answer: true for trying again, false for closing.
    bool IsPressedApply = false;
};

/// Says that the network cannot be reached, and offers to try again.
class INoConnectionPopupView : public IView<NoConnectionPopupViewInput> {
public:
    Event<> OnExitClick;
    Event<> OnApplyClick;
};

namespace NoConnectionSignals {
struct TryAgain {};
}

struct NoConnectionInstaller {
    static void Install(Container& container);
};

}
