/*
 * Shows the notice and holds its caller until the player dismisses it. The view sends its button
 * and its close request into one event, OnCloseClick, and the controller answers that event by
 * closing.
 */
#include "game/popups/account_deleted/account_deleted_popup.h"

#include "core/views/popup_view.h"
#include "core/views/ui_element_picker.h"
#include "core/views/view_controller.h"

namespace Pelagrin::Game::Popups {

namespace {

/// It comes at start, while the loader covers the screen, so it stands over the loader and the curtains.
class AccountDeletedPopupView final : public PopupView<IAccountDeletedPopupView> {
    static constexpr int OverCurtainSortingOrder = 15;

    void WhenShown() override { _picker->Pick(OverCurtainSortingOrder); }
    void WhenCreated() override {
        Forward(_commonButton, OnCloseClick);
        ForwardClose(OnCloseClick);
    }

    Handle<Button> _commonButton;
    Handle<UIElementPicker> _picker;

    FIELDS_AFTER(PopupViewBase, _commonButton, _picker);
};

class AccountDeletedPopupViewController final : public PopupController<IAccountDeletedPopupView> {
public:
    Task<> StartFlow() override {
        // Subscribed before the view is shown, so that a click made while it is still appearing is
        // not lost.
        _view->OnCloseClick.Subscribe(this, [this] { Close(); });
        co_await ShowView();
        // Keeps the flow pending until the popup has closed, so whoever awaits StartFlow goes on
        // only after that.
        co_await _closed;
    }
};

}

REGISTER_TYPE(AccountDeletedPopupView);
REGISTER_VIEW(IAccountDeletedPopupView, Popup, AccountDeletedPopupViewController);

}
