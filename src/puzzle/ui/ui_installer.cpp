/*
 * Fills a session's container with the parts of the puzzle's interface, and then registers the
 * manager and the popups that answer requests. The factory and the manager are bound as classes,
 * while the config, the cache and the panels are bound as objects that already exist.
 */
#include "puzzle/ui/ui_installer.h"

#include "engine/assets/assets.h"
#include "puzzle/api/register.h"
#include "puzzle/ui/info_blocks/info_blocks_provider.h"
#include "puzzle/ui/popups/continue_popup.h"
#include "puzzle/ui/popups/exit_popup.h"
#include "puzzle/ui/popups/retry_popup.h"
#include "puzzle/ui/ui_factory.h"
#include "puzzle/ui/ui_manager.h"
#include "puzzle/ui/win/win_screen_controller.h"
#include "puzzle/ui/win/win_screen_view.h"
#include "runtime/container.h"

namespace Mahjong::UI {

namespace {

/// Every lookup of the request makes a new popup.
template <class TRequest, class TController, class TView>
void RegisterPopup(IMahjongRegister& requests, Handle<IUIManager> manager) {
    // The factory keeps only the manager's handle. The manager owns each controller made here, so
    // a popup does not depend on the caller to keep it alive. The answer is empty when the view
    // cannot be made.
    requests.RegisterFactory<TRequest>([manager] { return manager->CreateWithController<TController, TView>(); });
}

void InstallRequests(IMahjongRegister& requests, const Handle<IUIManager>& manager) {
    requests.Register<IUIManager>(manager);
    RegisterPopup<IMahjongExitRequest, ExitPopupController, IExitPopupView>(requests, manager);
    RegisterPopup<IMahjongContinueRequest, ContinuePopupController, IContinuePopupView>(requests, manager);
    RegisterPopup<IWinScreenRequest, WinScreenController, IWinScreenView>(requests, manager);
    RegisterPopup<IMahjongRetryRequest, RetryPopupController, IRetryPopupView>(requests, manager);
}

}

void UIInstaller::Install(Container& container, Node& scene) {
    container.Bind<UIManager>();
    container.Bind<MahjongUIFactory>();
    container.BindInstance(UIConfig::LoadAll());
    container.BindInstance(scene.GetComponentInChildren<MahjongUICache>(Search::All));
    container.BindInstance(scene.GetComponentInChildren<UIHandlerContainer>(Search::All));

    InstallInfoBlockProviders(container);
    container.Bind<InfoBlocksProvider>();
    container.BindInstance(Assets::LoadConfig("puzzle/ui/info_blocks/info_blocks"));

    // This comes last because the manager's constructor already asks for the scene's panels, which
    // must be bound by then. The container must also be able to resolve IMahjongRegister at this
    // point.
    InstallRequests(*container.Resolve<IMahjongRegister>(), container.Resolve<IUIManager>());
}

}
