/*
 * Opens the account settings when the avatar in the status bar is clicked. The rule is registered
 * for the main screen, subscribes to the click signal on initialization, and drives the popup
 * through the view service.
 */
#include "core/extensions/container_extensions.h"
#include "core/views/view_service.h"
#include "game/installers/installer_registry.h"
#include "game/popups/account_settings/account_settings_popup.h"
#include "game/popups/menu/menu_popup.h"
#include "game/popups/screen_fade/screen_fade_popup.h"
#include "game/screens/components/status_bar/status_bar_widget.h"

namespace Pelagrin::Game::Popups {

class AccountSettingsRule final : public IInitializable {
public:
    void Initialize() override {
        _signalBus->Subscribe<Screens::Components::StatusBarSignals::AvatarClicked>(this,
                                                                                    &AccountSettingsRule::OnAccount);
    }

private:
    void OnAccount() {
        // With the menu popup created or shown the click is dropped, so the settings do not open
        // on top of it.
        if (!_viewService->IsCreatedOrShown<IMenuPopupView>())
            OpenProfileSettingsPopup();
    }

    Task<> OpenProfileSettingsPopup() {
        // Each step waits for the one before: the fade is requested first so that it covers the
        // screen before the settings come, and it is hidden only when their Show has finished.
        co_await _viewService->Show<IScreenFadePopup>(Make<ScreenFadePopupInput>());
        co_await _viewService->Show<IAccountSettingsPopupView>();
        co_await _viewService->HideView<IScreenFadePopup>();
    }

    Inject<SignalBus> _signalBus;
    Inject<IViewService> _viewService;
};

void AccountSettingsInstaller::Install(Container& container) {
    InstallRule<AccountSettingsRule>(container);
}

REGISTER_INSTALLER(MainScreen, AccountSettingsInstaller);

}
