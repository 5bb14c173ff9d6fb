/*
 * Connects the switches of the settings popup to the stored settings and answers each change with
 * feedback. The view passes switch events on only while it is fully shown, through relays that it
 * adds after its entrance and drops before its exit. The controller stores sound, music, voice and
 * vibration directly. Notifications also need the system's permission, so that switch may ask for
 * it or put the popup aside for another one and bring it back afterwards.
 */
#include "game/popups/settings/settings_popup.h"

#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "game/popups/settings/switches.h"
#include "game/screens/components/button_feedback.h"

namespace Pelagrin::Game::Popups {

class SettingsPopupView final : public PopupView<ISettingsPopupView> {
    void WhenCreated() override {
        ForwardClose(OnCloseClick);
        // Where the device has no notifications the switch is hidden, though it stays in the view
        // and is relayed like the others.
        _notificationSwitch->GetNode().SetActive(_notificationPermission->AreNotificationsSupported());
    }

    Task<> PlayShow(CancellationToken token) override {
        co_await PopupViewBase::PlayShow(token);
        // The popup may have begun to hide while its entrance was awaited. Relays added now would
        // come after `PlayHide` had cleared them, and would stay on a popup that is going away.
        if (ViewState() != ViewState::Shown)
            co_return;
        Relay(*_soundButton, OnSoundClick);
        Relay(*_musicButton, OnMusicClick);
        Relay(*_voiceSwitch, OnVoiceClick);
        Relay(*_vibrationButton, OnVibrationClick);
        Relay(*_notificationSwitch, OnNotificationClick);
    }

    Task<> PlayHide(CancellationToken token) override {
        // Cleared before the exit plays, so a tap on a moving popup changes no setting. It also
        // keeps a second show from doubling the relays, which would raise each event twice for one
        // tap.
        _relays.Clear();
        return PopupViewBase::PlayHide(std::move(token));
    }

    // The event is captured by reference. That holds because the events passed in are members of
    // this same view, as is the group that keeps the subscriptions.
    void Relay(Switch& source, Event<bool>& event) {
        _relays.Add(source.OnSwitchClicked.Subscribe(this, [&event](bool value) { event.Invoke(value); }));
    }

    Handle<SoundSwitch> _soundButton;
    Handle<MusicSwitch> _musicButton;
    Handle<VoiceSwitch> _voiceSwitch;
    Handle<VibrationSwitch> _vibrationButton;
    Handle<NotificationSwitch> _notificationSwitch;
    Inject<Features::Notifications::NotificationsPermission> _notificationPermission;
    DisposableGroup _relays;

    FIELDS_AFTER(PopupViewBase, _soundButton, _musicButton, _voiceSwitch, _vibrationButton, _notificationSwitch);
};

/// A setting is stored before its feedback plays, so switching the sound or the vibration on can be heard or felt.
class SettingsPopupViewController final : public PopupController<ISettingsPopupView> {
public:
    Task<> StartFlow() override {
        _view->OnSoundClick.Subscribe(this, &SettingsPopupViewController::OnSound);
        _view->OnMusicClick.Subscribe(this, &SettingsPopupViewController::OnMusic);
        _view->OnVoiceClick.Subscribe(this, &SettingsPopupViewController::OnVoice);
        _view->OnVibrationClick.Subscribe(this, &SettingsPopupViewController::OnVibration);
        _view->OnNotificationClick.Subscribe(this, &SettingsPopupViewController::OnNotification);
        _view->OnCloseClick.Subscribe(this, [this] { Close(); });
        return PopupController::StartFlow();
    }

private:
    // Once the sound is off, a vibration alone confirms the change; switching it on uses the full
    // tap feedback.
    void OnSound(bool on) {
        _audioProgress->SetSoundState(on);
        if (on)
            _feedback.Tap();
        else
            _feedback.Vibrate();
    }
    void OnMusic(bool on) {
        _audioProgress->SetMusicState(on);
        _feedback.Tap();
    }
    void OnVoice(bool on) {
        _audioProgress->SetVoiceState(on);
        _feedback.Tap();
    }
    void OnVibration(bool on) {
        _vibrationProgress->SetVibrationState(on);
        _feedback.Tap();
    }

    // The choice is stored first, whatever the permission turns out to be. Switching off ends
    // there, and so does switching on with permission given. Switching on without it either makes
    // the system request, if one is still needed, or leads to the popup about notification
    // settings.
    Task<> OnNotification(bool on) {
        _feedback.Tap();
        _notificationsSuggestion->SetGameNotificationEnabled(on);
        if (_notificationsSuggestion->CheckNotificationPermission() || !on)
            co_return;
        if (_notificationsSuggestion->IsNeedRequestNotification()) {
            _notificationsSuggestion->TryRequestNotificationPermission();
            co_return;
        }
        // Hides the view without ending the flow, so the controller's subscriptions stay and work
        // again when the view comes back.
        _view->Hide();
        co_await _notificationsSuggestion->OpenNotificationSettingsPopup();
        // The view may have been taken down while the other popup was open, so it is checked
        // before it is shown again.
        if (_view)
            _view->Show();
    }

    Inject<Core::Services::IAudioProgress> _audioProgress;
    Inject<Core::Services::IVibrationProgress> _vibrationProgress;
    Inject<Features::Notifications::NotificationsSuggestion> _notificationsSuggestion;
    Screens::Components::ButtonFeedback _feedback;
};

REGISTER_TYPE(SettingsPopupView);
REGISTER_VIEW(ISettingsPopupView, Popup, SettingsPopupViewController);

}
