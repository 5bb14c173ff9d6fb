#pragma once

#include "engine/ui/button.h"

namespace Pelagrin {

class Toggle;

/// Keeps at most one of the toggles under it on.
class ToggleGroup : public Component {
public:
    /// Whether the toggle that is on may be switched off, which leaves none.
    bool AllowSwitchOff = false;

    Handle<Toggle> ActiveToggle() const;
    bool AnyTogglesOn() const;

    FIELDS(AllowSwitchOff);
};

/// A button that is on or off. It belongs to the nearest `ToggleGroup` above it, if there is one.
class Toggle : public Button {
public:
    /// Raised inside the change, also when code makes it.
    Event<bool> OnValueChanged;

    bool IsOn() const { return _isOn; }
    void SetOn(bool on);
    void SetOnWithoutNotify(bool on);

    /// It switches itself, whoever listens.
    bool TakesClick() const override { return CanBePressed(); }
    void PointerClick(const PointerEvent& event) override;

private:
    void WhenCreated() override { SetOnWithoutNotify(_isOn); }

    bool _isOn = false;
    /// Active while the toggle is on, and while it is off.
    Handle<Node> _onLook;
    Handle<Node> _offLook;

    FIELDS_AFTER(Button, OnValueChanged, _isOn, _onLook, _offLook);
};

}
