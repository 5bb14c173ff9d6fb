#pragma once

#include "engine/input/pointer.h"

namespace Pelagrin {

/// Takes the taps on its node's rectangle.
class Button : public Component, public IPointerHandler {
public:
    Event<> OnClick;

    bool Interactable = true;
    /// Also asks the canvas groups above it.
    bool CanBePressed() const;

    void PointerDown(const PointerEvent& event) override;
    void PointerUp(const PointerEvent& event) override;
    void PointerClick(const PointerEvent& event) override;

    FIELDS(OnClick, Interactable);
};

}
