#pragma once

#include "core/data/remote/offers_config.h"
#include "runtime/date_time.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin {
class SignalBus;
}
namespace Pelagrin::Core::ViewSystem {
class IViewService;
}
namespace Pelagrin::Game::Screens {
class IStoryScreenService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class ITicketsProgress;
class ITicketSaleOfferProgress;
class IStoryRoadmapProgressProvider;
}
namespace Pelagrin::Game::Features::Shop {
class IShopService;
class IShopViewFactory;
}
namespace Pelagrin::Game::Features::Story {
class IMarksController;
class IStorySpecialConfigService;
class IStoryRoadmapSpecialService;
}

namespace Pelagrin::Game::Features::TicketSale {

/// Opens the sale when asked and after a paid repair that leaves too few tickets for the next, keeps the screens
/// locked while it is open, credits bought tickets and flies them, and closes it when the event ends.
class TicketSaleOfferRule final : public IInitializable, public IDisposable {
public:
    void Initialize() override;
    void Dispose() override;

private:
    Task<> StartFlow();
    void ProcessPurchase(const Core::Data::OffersBaseData& deal);
    void MarksCreatedAfterRepairExecute();
    void OnTimerUpdated(bool isOver, TimeSpan remaining);

    Inject<SignalBus> _signalBus;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Shop::IShopService> _shopService;
    Inject<Story::IMarksController> _marksController;
    Inject<Shop::IShopViewFactory> _shopViewFactory;
    Inject<ProgressSystem::ITicketsProgress> _ticketsProgress;
    Inject<Screens::IStoryScreenService> _storyScreenService;
    Inject<ProgressSystem::ITicketSaleOfferProgress> _ticketSaleOfferProgress;
    Inject<Story::IStorySpecialConfigService> _storySpecialConfigService;
    Inject<Story::IStoryRoadmapSpecialService> _storyRoadmapSpecialService;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _storyRoadmapProgressProvider;
};

}
