/*
 * Creates the status bar when the main screen is made and turns three of its tap signals into
 * offers. Hearts lead to the health store and perhaps on to the store, energy leads to a popup and
 * perhaps into a level, and tickets are passed on as another signal. The installer at the end
 * binds the signals, this rule and the view factory.
 */
#include "core/extensions/container_extensions.h"
#include "core/views/view_factory.h"
#include "core/views/view_model.h"
#include "game/features/ticket_sale/ticket_sale_signals.h"
#include "game/installers/installer_registry.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "game/screens/core/health_store_offer.h"
#include "game/screens/core/mahjong_open_rule.h"
#include "game/screens/core/screens_lock.h"
#include "game/screens/story/story_screen.h"

namespace Pelagrin::Game::Screens::Components {

/// Shows the bar with the first main screen, and answers taps on the hearts, the energy and the tickets.
class StatusBarWidgetRule final : public Core::IMainScreenPartsFactory, public IDisposable {
public:
    // Runs several times per visit, so an existing bar ends it at once. If the bar has gone, the
    // old subscriptions are dropped before a new one is shown; otherwise one tap would be answered
    // twice. Taps are connected after Show has completed.
    Task<> MainScreenCreated(bool) override {
        if (_viewModel->GetView<IStatusBarWidgetView>())
            co_return;
        EndSubscriptions();
        co_await _viewService->Show<IStatusBarWidgetView>();
        _signalBus->Subscribe<StatusBarSignals::HealthClicked>(this, &StatusBarWidgetRule::OfferHearts);
        _signalBus->Subscribe<StatusBarSignals::EnergyClicked>(this, &StatusBarWidgetRule::OfferEnergy);
        _signalBus->Subscribe<StatusBarSignals::TicketsClicked>(
            this, [this] { _signalBus->Fire<Features::TicketSale::TicketSaleOfferSignals::Clicked>(); });
    }

    void Dispose() override { EndSubscriptions(); }

private:
    // The lock is a local of the coroutine, so it lasts across both waits. The store follows only
    // when the popup answers ShopAwait; any other answer ends the offer.
    Task<> OfferHearts() {
        Core::ScreensLock lock(_signalBus);
        const auto response =
            co_await Core::OfferHealthStore(_viewService, _ftueConfigService->HealthRefillRewardCost());
        if (response == Popups::PopupResponse::ShopAwait)
            co_await _storeOpenRule->ShowStore({}, Core::AddLivesSource, Services::AnalyticsOpenType::SelfOpened);
    }

    // The popup reports back through the shared input object: Result is read after Show returns,
    // and false means that no level is started.
    Task<> OfferEnergy() {
        auto input = Make<Popups::NoMoreEnergyPopupInput>();
        input->IsEnergyCalled = true;
        Core::ScreensLock lock(_signalBus);
        co_await _viewService->Show<Popups::INoMoreEnergyPopupView>(input);
        if (!input->Result)
            co_return;

        using enum Core::MahjongEnterType;
        // Play makes a ScreensLock of its own, so this one is handed over before the call instead
        // of ending with this coroutine, which does not wait for Play.
        lock.HandOver();
        // Both choices skip Play's popup, as the player has just agreed in this one.
        _mahjongOpenRule->Play(_viewService->IsShown<IStoryScreenView>() ? JustPlayFromStory : JustPlay);
    }

    Inject<SignalBus> _signalBus;
    Inject<IViewService> _viewService;
    Inject<ViewModel> _viewModel;
    Inject<Core::StoreOpenRule> _storeOpenRule;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<Core::MahjongOpenRule> _mahjongOpenRule;
};

using StatusBarWidgetViewFactory = ViewFactory<IStatusBarWidgetView>;

// Each type in StatusBarSignals has its line here; a new signal needs one too.
void StatusBarWidgetInstaller::Install(Container& container) {
    InstallSignalAsync<StatusBarSignals::SettingsClicked>(container);
    InstallSignalAsync<StatusBarSignals::HealthClicked>(container);
    InstallSignalAsync<StatusBarSignals::EnergyClicked>(container);
    InstallSignalAsync<StatusBarSignals::TicketsClicked>(container);
    InstallSignalAsync<StatusBarSignals::AvatarClicked>(container);
    InstallRule<StatusBarWidgetRule>(container);
    InstallFactory<StatusBarWidgetViewFactory>(container);
}

REGISTER_INSTALLER(MainScreen, StatusBarWidgetInstaller);

}
