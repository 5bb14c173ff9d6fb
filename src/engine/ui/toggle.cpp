/*
 * A click or a call to `SetOn` changes a toggle, and within a group turning one on turns off the
 * one that was on.
 */
#include "engine/ui/toggle.h"

namespace Pelagrin {

REGISTER_TYPE(ToggleGroup);
REGISTER_TYPE(Toggle, OPERATION(SetOn));

Handle<Toggle> ToggleGroup::ActiveToggle() const {
    for (const Handle<Toggle>& toggle : GetComponentsInChildren<Toggle>(Search::All)) {
        if (toggle->IsOn())
            return toggle;
    }
    return nullptr;
}

bool ToggleGroup::AnyTogglesOn() const {
    return static_cast<bool>(ActiveToggle());
}

void Toggle::SetOn(bool on) {
    const Handle<ToggleGroup> group = GetComponentInParent<ToggleGroup>();
    if (on == _isOn || (!on && group && !group->AllowSwitchOff))
        return;
    // Looked up before this toggle goes on, since afterwards the search could find this one
    // instead.
    const Handle<Toggle> previous = on && group ? group->ActiveToggle() : nullptr;
    SetOnWithoutNotify(on);
    // Both toggles have their new state before either event is raised, so listeners never see two
    // on from this change.
    if (previous) {
        previous->SetOnWithoutNotify(false);
        previous->OnValueChanged.Invoke(false);
    }
    OnValueChanged.Invoke(on);
}

void Toggle::SetOnWithoutNotify(bool on) {
    _isOn = on;
    if (_onLook)
        _onLook->SetActive(on);
    if (_offLook)
        _offLook->SetActive(!on);
}

void Toggle::PointerClick(const PointerEvent& event) {
    if (CanBePressed())
        SetOn(!_isOn);
    Button::PointerClick(event);
}

}
