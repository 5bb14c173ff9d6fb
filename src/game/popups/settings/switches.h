#pragma once

#include "core/services/settings_progress.h"
#include "engine/input/pointer.h"
#include "engine/ui/graphic.h"
#include "game/features/notifications/notifications_suggestion.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Popups {

/// Shows a stored setting and asks for its opposite when it is pressed. Whoever listens does the storing.
class Switch : public Component, public IPointerHandler {
public:
    /// With the state that is asked for. While nobody listens, a press is ignored.
    Event<bool> OnSwitchClicked;

    bool IsOn() const { return CheckSavedValue(); }
    void Toggle(bool value);
    void PointerDown(const PointerEvent&) override { Toggle(!IsOn()); }

protected:
    virtual void ChangeValuesAndSave(bool value) { OnSwitchClicked.Invoke(value); }
    virtual bool CheckSavedValue() const = 0;

private:
    void WhenStarted() override;
    void SetupButton();
    void MoveIndicator(bool value);
    void VisualChanges(bool value) { _switchImage->Sprite = value ? _onKnob : _offKnob; }
    float KnobX(bool value) const { return value ? -_offX : _offX; }

    Sprite _onKnob;
    Sprite _offKnob;
    /// The knob. It is designed in its off place, and the on place mirrors that.
    Handle<Image> _switchImage;
    Handle<Image> _onBackground;
    float _tweenTime = 0.25f;
    float _offX = 0;

    FIELDS(_onKnob, _offKnob, _switchImage, _onBackground, _tweenTime);
};

class SoundSwitch final : public Switch {
    bool CheckSavedValue() const override { return _audioProgress->SoundState(); }

    Inject<Core::Services::IAudioProgress> _audioProgress;
};

class MusicSwitch final : public Switch {
    bool CheckSavedValue() const override { return _audioProgress->MusicState(); }

    Inject<Core::Services::IAudioProgress> _audioProgress;
};

class VoiceSwitch final : public Switch {
    bool CheckSavedValue() const override { return _audioProgress->VoiceState(); }

    Inject<Core::Services::IAudioProgress> _audioProgress;
};

class VibrationSwitch final : public Switch {
    bool CheckSavedValue() const override { return _vibrationSaves->VibrationState(); }

    Inject<Core::Services::IVibrationProgress> _vibrationSaves;
};

/// Asks the device once, and from then on shows what the player has set.
class NotificationSwitch final : public Switch {
    void WhenCreated() override;
    void ChangeValuesAndSave(bool value) override;
    bool CheckSavedValue() const override { return _isNotificationsAllowed; }

    Inject<Features::Notifications::NotificationsPermission> _notificationPermission;
    bool _isNotificationsAllowed = false;
};

}
