/*
 * A press asks the listeners for the opposite state, then slides the knob to whatever state the
 * switch reports once they have run. A listener therefore has to store the value within its
 * handler.
 */
#include "game/popups/settings/switches.h"

#include "engine/tween/tween.h"

namespace Pelagrin::Game::Popups {

void Switch::Toggle(bool value) {
    if (!OnSwitchClicked.HasSubscribers())
        return;
    ChangeValuesAndSave(value);
    MoveIndicator(IsOn());
}

void Switch::WhenStarted() {
    // Read before SetupButton moves the knob: an off place of -40 makes 40 the on place.
    _offX = _switchImage->GetNode().AnchoredPosition().x;
    SetupButton();
}

void Switch::SetupButton() {
    Node& knob = _switchImage->GetNode();
    knob.SetAnchoredPosition({KnobX(IsOn()), knob.AnchoredPosition().y});
    _onBackground->FillAmount = IsOn() ? 1 : 0;
    VisualChanges(IsOn());
}

void Switch::MoveIndicator(bool value) {
    Node& knob = _switchImage->GetNode();
    // Tweens of an earlier press would pull against the new ones.
    Tweens::KillAll(knob);
    Tweens::KillAll(_onBackground);
    Tweens::AnchoredMoveX(knob, KnobX(value), _tweenTime);
    Tweens::FillAmount(_onBackground, value ? 1 : 0, _tweenTime);
    VisualChanges(value);
}

void NotificationSwitch::WhenCreated() {
    _isNotificationsAllowed = _notificationPermission->CheckNotificationsAllowed();
}

void NotificationSwitch::ChangeValuesAndSave(bool value) {
    // Set first, since IsOn reads this copy.
    _isNotificationsAllowed = value;
    Switch::ChangeValuesAndSave(value);
}

REGISTER_TYPE(SoundSwitch);
REGISTER_TYPE(MusicSwitch);
REGISTER_TYPE(VoiceSwitch);
REGISTER_TYPE(VibrationSwitch);
REGISTER_TYPE(NotificationSwitch);

}
