#pragma once

#include "engine/ui/canvas.h"

namespace Pelagrin::Core::ViewSystem {

/// Lifts its node out of its canvas's order, so that it is drawn and tapped above a dimmer or a curtain.
class UIElementPicker final : public Component {
public:
    void Pick(int sortingOrder = 1);
    void Unpick();

private:
    Handle<Canvas> _canvas;
};

}
