/*
 * Shows the two popups that ask about notifications and turns a button press into one yes or no.
 * In each pair the view guards the answer, stores it in the input's Result and then raises its
 * event; the controller, subscribed before the view is shown, completes _playerInput from that
 * event. StartFlow ends once both the showing and the answer are done, and StopFlow drops the
 * subscription.
 */
#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "engine/ui/button.h"
#include "game/features/notifications/notifications_suggestion.h"

namespace Pelagrin::Game::Features::Notifications {
namespace {

// Each keeps the answer that ended it: a second button pressed while the popup hides changes nothing.

class NotificationsSuggestionsPopupView final : public Core::ViewSystem::PopupView<INotificationsSuggestionsPopupView> {
    void WhenCreated() override {
        Forward(_accessButton, {this, [this] { SetPopupResult(true); }});
        Forward(_laterButton, {this, [this] { SetPopupResult(false); }});
        // Either button may be absent from a popup's layout, so each handle is tested first.
        // Closing or tapping the background counts as a no, just like the later button.
        for (const Handle<Button>& button : {CloseButton(), BackgroundButton()}) {
            if (button)
                Forward(button, {this, [this] { SetPopupResult(false); }});
        }
    }

    // A popup shown again answers again.
    void WhenShown() override { _answered = false; }

    void SetPopupResult(bool answer) {
        if (_answered)
            return;
        _answered = true;
        // Written before the event is raised, so that code woken by the event already finds the
        // answer in the input.
        _input->Result = answer;
        OnPopupResult.Invoke(answer);
    }

    Handle<Button> _accessButton;
    Handle<Button> _laterButton;
    bool _answered = false;

    FIELDS_AFTER(PopupViewBase, _accessButton, _laterButton);
};

class NotificationsPermissionPopupView final : public Core::ViewSystem::PopupView<INotificationsPermissionPopupView> {
    void WhenCreated() override {
        Forward(_continueButton, {this, [this] { Answer(true); }});
        for (const Handle<Button>& button : {CloseButton(), BackgroundButton()}) {
            if (button)
                Forward(button, {this, [this] { Answer(false); }});
        }
    }

    void WhenShown() override { _answered = false; }

    void Answer(bool answer) {
        if (_answered)
            return;
        _answered = true;
        _input->Result = answer;
        (answer ? OnAccessButtonClicked : OnExitButtonClicked).Invoke();
    }

    Handle<Button> _continueButton;
    bool _answered = false;

    FIELDS_AFTER(PopupViewBase, _continueButton);
};

class NotificationsSuggestionPopupController final
    : public Core::ViewSystem::ViewController<INotificationsSuggestionsPopupView> {
public:
    Task<> StartFlow() override {
        // An answer may come while the popup slides in: the view keeps only its first.
        _playerInput = CompletionSource<bool>();
        // Subscribed before ShowView, or an answer given during the showing would go unheard and
        // the flow would wait forever. With the answer already set, the second await finishes at
        // once.
        _view->OnPopupResult.Subscribe(this, [this](bool answer) { _playerInput.TrySet(answer); });
        co_await ShowView();
        co_await _playerInput;
    }
    Task<> StopFlow() override {
        _view->OnPopupResult.Unsubscribe(this);
        return ViewController::StopFlow();
    }

private:
    CompletionSource<bool> _playerInput;
};

class NotificationsPermissionPopupController final
    : public Core::ViewSystem::ViewController<INotificationsPermissionPopupView> {
public:
    Task<> StartFlow() override {
        // Each run needs a fresh source: one completed by an earlier run would let the await below
        // pass without an answer.
        _playerInput = CompletionSource<bool>();
        _view->OnAccessButtonClicked.Subscribe(this, [this] { _playerInput.TrySet(true); });
        _view->OnExitButtonClicked.Subscribe(this, [this] { _playerInput.TrySet(false); });
        co_await ShowView();
        co_await _playerInput;
    }
    Task<> StopFlow() override {
        EndSubscriptions();
        return ViewController::StopFlow();
    }

private:
    CompletionSource<bool> _playerInput;
};

REGISTER_TYPE(NotificationsSuggestionsPopupView);
REGISTER_TYPE(NotificationsPermissionPopupView);
REGISTER_VIEW(INotificationsSuggestionsPopupView, Popup, NotificationsSuggestionPopupController);
REGISTER_VIEW(INotificationsPermissionPopupView, Popup, NotificationsPermissionPopupController);

}
}
