/*
 * Asks the player what to do without a connection, and can keep asking until the network is back
 * or the player leaves. Each round in `Ask` shows the view and waits for `_answer`, which the two
 * click handlers complete. The result is left in the input's `IsPressedApply`, where `IsRestart`
 * reads it too.
 */
#include "game/popups/no_connection/no_connection_popup.h"

#include "core/extensions/container_extensions.h"
#include "core/views/popup_view.h"
#include "core/views/ui_element_picker.h"
#include "core/views/view_controller.h"
#include "game/installers/installer_registry.h"
#include "platform/network.h"

namespace Pelagrin::Game::Popups {

class NoConnectionPopupView final : public PopupView<INoConnectionPopupView> {
    static constexpr int OverCurtainSortingOrder = 15;

    void WhenCreated() override {
        Forward(_applyButton, OnApplyClick);
        ForwardClose(OnExitClick);
    }
    void WhenShown() override {
        if (_input->ShowOverCurtain)
            _picker->Pick(OverCurtainSortingOrder);
    }

    Handle<Button> _applyButton;
    Handle<UIElementPicker> _picker;

    FIELDS_AFTER(PopupViewBase, _applyButton, _picker);
};

class NoConnectionPopupViewController final : public PopupController<INoConnectionPopupView> {
public:
    Task<> StartFlow() override { return LoopShow(); }

private:
    Task<> LoopShow() {
        co_await Ask();
        while (IsRestart()) {
            // Hidden before it is shown again, so each further round is a new showing of the
            // popup.
            co_await _view->Hide();
            co_await Ask();
        }
    }

    Task<> Ask() {
        co_await ShowView();
        // Must come before the wait: the answer of the round before would still be set and end
        // this one at once.
        _answer.Reset();
        _view->OnApplyClick.Subscribe(this, &NoConnectionPopupViewController::OnApply);
        _view->OnExitClick.Subscribe(this, [this] { _answer.TrySet(false); });
        _input->IsPressedApply = co_await _answer;
        // Each round subscribes anew, so the handlers of this one have to go first.
        EndSubscriptions();
    }
    void OnApply() {
        // Goes out before the answer is set, so the retry is announced before the flow moves on to
        // check the network.
        _signalBus->Fire<NoConnectionSignals::TryAgain>();
        _answer.TrySet(true);
    }
    // Another round takes all three: looping asked for, apply pressed, and the network still
    // unreachable after the press. An exit ends the loop even when offline.
    bool IsRestart() const {
        return _input->Loop && _input->IsPressedApply &&
               _reachability->Reachability() == Platform::NetworkReachability::NotReachable;
    }

    Inject<SignalBus> _signalBus;
    Inject<Platform::IReachability> _reachability;
    CompletionSource<bool> _answer;
};

REGISTER_TYPE(NoConnectionPopupView);
REGISTER_VIEW(INoConnectionPopupView, Popup, NoConnectionPopupViewController);

void NoConnectionInstaller::Install(Container& container) {
    InstallSignalSync<NoConnectionSignals::TryAgain>(container);
}

REGISTER_INSTALLER(Features, NoConnectionInstaller);

}
