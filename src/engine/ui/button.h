#pragma once

#include "engine/input/pointer.h"

namespace Pelagrin {

class Text;

/// Takes the taps on its node's rectangle.
class Button : public Component, public IPointerHandler {
public:
    Event<> OnClick;

    bool Interactable = true;
    /// How large it looks while it is held. One that stretches both ways, such as a dimmer, keeps its size.
    float PressedScale = 0.92f;
    /// Whether it loses its colours while `Interactable` is off.
    bool GreysOut = false;

    /// Also asks the canvas groups above it.
    bool CanBePressed() const;
    /// Whether a click now would do something: it can be pressed, and a handler hears it. Only then does it give way
    /// under the finger and count as tappable, so that a tap it would drop never looks taken.
    virtual bool TakesClick() const;

    void PointerDown(const PointerEvent& event) override;
    void PointerUp(const PointerEvent& event) override;
    void PointerClick(const PointerEvent& event) override;

    FIELDS(OnClick, Interactable, PressedScale, GreysOut);

protected:
    void WhenEnabled() override { _justShown = true; }
    void WhenDisabled() override;
    void LateUpdate() override;

private:
    void ShowGrey(float grey);

    std::vector<std::pair<Handle<Text>, Color>> _outlines;
    float _grey = 0;
    bool _justShown = true;
};

}
