#pragma once

#include "engine/scene/component.h"
#include "runtime/event.h"

namespace Pelagrin::Core::UiKit {

/// Marks what the phone's back button does, for which the desktop's Escape stands. A press goes to the frontmost
/// running mark that a tap at the centre of its node would reach now, and to no other: it raises `OnBack` when that
/// has subscribers, and else clicks the button on the node. So a popup's close closes it, and a popup without one
/// covers the marks behind it and the press does nothing.
class BackKey final : public Component {
public:
    Event<> OnBack;

    /// The mark that a press would go to now, if any.
    static Handle<BackKey> Frontmost();
    /// What Escape does. False when it reached nothing.
    static bool Press();

protected:
    void WhenEnabled() override;
};

}
