/*
 * Tells the player that the version is too old and opens the store page on request. The view turns
 * its buttons into events, and the controller turns those into one awaited answer per showing.
 * With a blocking input it asks again after each answer, whichever it was. UpdateBlocker opens
 * that form once for several callers.
 */
#include "game/popups/update/update_popup.h"

#include "core/views/popup_view.h"
#include "core/views/ui_element_picker.h"
#include "core/views/view_controller.h"
#include "game/installers/installer_registry.h"
#include "platform/device.h"

namespace Pelagrin::Game::Popups {

/// A game too old for its account learns it at the start too, while the loader covers the screen, so it stands over
/// the loader and the curtains.
class UpdatePopupView final : public PopupView<IUpdatePopupView> {
    static constexpr int OverCurtainSortingOrder = 15;

    void WhenCreated() override {
        Forward(_commonButton, OnUpdateClick);
        ForwardClose(OnReturnClick);
    }
    void WhenShown() override {
        _picker->Pick(OverCurtainSortingOrder);
        // A blocker offers no way to close it.
        CloseButton()->GetNode().SetActive(!_input->IsBlocker);
    }

    Handle<Button> _commonButton;
    Handle<UIElementPicker> _picker;

    FIELDS_AFTER(PopupViewBase, _commonButton, _picker);
};

class UpdatePopupViewController final : public PopupController<IUpdatePopupView> {
public:
    Task<> StartFlow() override {
        _view->OnUpdateClick.Subscribe(this, [this] { _playerInput.TrySet(true); });
        _view->OnReturnClick.Subscribe(this, [this] { _playerInput.TrySet(false); });
        do {
            // Without a fresh source, the second round would take the first round's answer at
            // once. It comes before ShowView, so an early press is kept.
            _playerInput.Reset();
            co_await ShowView();
            if (co_await _playerInput)
                OpenStore();
        } while (_input->IsBlocker);
    }

private:
    static constexpr const char* GOOGLE_LINK_GENERAL = "market://details?id=";

    std::string GoogleLink() const { return GOOGLE_LINK_GENERAL + _device->App().Identifier; }
    void OpenStore() { _links->OpenUrl(GoogleLink()); }

    Inject<Platform::IDevice> _device;
    Inject<Platform::ILinkOpener> _links;
    CompletionSource<bool> _playerInput;
};

Task<> UpdateBlocker::Block() {
    // The first caller reads false and shows the popup; later ones read true and wait on a source
    // that is never completed.
    if (std::exchange(_isBlocking, true)) {
        co_await _never;
        co_return;
    }
    // Only a reset of the views takes it down.
    const Finally done([this] { _isBlocking = false; });
    co_await _views->Show<IUpdatePopupView>(Make<UpdatePopupViewInput>(true));
}

REGISTER_TYPE(UpdatePopupView);
REGISTER_VIEW(IUpdatePopupView, Popup, UpdatePopupViewController);

REGISTER_SERVICE(GlobalServices, UpdateBlocker);

}
