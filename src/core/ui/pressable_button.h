#pragma once

#include "engine/ui/button.h"

namespace Pelagrin::Core::UiKit {

/// A button that sinks slowly while it is held.
class PressableButtonComponent final : public Button {
public:
    PressableButtonComponent() { PressedScale = 1; }

    /// After `OnClick`, and also when the button is not interactable.
    Event<> OnPointerClicked;

    bool TakesClick() const override { return Button::TakesClick() || OnPointerClicked.IsHeard(); }
    void PointerDown(const PointerEvent& event) override;
    void PointerUp(const PointerEvent& event) override;
    void PointerClick(const PointerEvent& event) override;

    FIELDS_AFTER(Button, OnPointerClicked);

private:
    void WhenDestroyed() override;
};

}
