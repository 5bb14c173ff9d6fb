#include "game/popups/update/update_popup.h"

#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "platform/device.h"

namespace Pelagrin::Game::Popups {

class UpdatePopupView final : public PopupView<IUpdatePopupView> {
    void WhenCreated() override {
        Forward(_commonButton, OnUpdateClick);
        ForwardClose(OnReturnClick);
    }
    void WhenShown() override { CloseButton()->GetNode().SetActive(!_input->IsBlocker); }

    Handle<Button> _commonButton;

    FIELDS_AFTER(PopupViewBase, _commonButton);
};

class UpdatePopupViewController final : public PopupController<IUpdatePopupView> {
public:
    Task<> StartFlow() override {
        _view->OnUpdateClick.Subscribe(this, [this] { _playerInput.TrySet(true); });
        _view->OnReturnClick.Subscribe(this, [this] { _playerInput.TrySet(false); });
        do {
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

REGISTER_TYPE(UpdatePopupView);
REGISTER_VIEW(IUpdatePopupView, Popup, UpdatePopupViewController);

}
