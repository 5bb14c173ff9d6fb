#pragma once

#include "game/features/shop/purchase_result.h"
#include "game/services/analytics/analytics_types.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin::Core::Services {
class ILocalization;
class IPersistenceService;
}
namespace Pelagrin::Core::ViewSystem {
class IViewService;
}
namespace Pelagrin::Game::Services {
class IAnalyticsService;
}

namespace Pelagrin::Game::Features::Shop {

class IShopService;

/// One attempt to buy a product: it tracks the attempt, buys, tells the player how it went and uploads the progress
/// after a purchase that went through. Every screen that sells buys through one of these.
class PurchaseController final : public IDisposable {
public:
    enum class AttemptStatus { Complete = 0, TryAgain = 1, Failed = 2 };

    PurchaseController(Services::AnalyticsOpenType openType, std::string sourceWindow, bool trackDiscount)
        : _openType(openType), _sourceWindow(std::move(sourceWindow)), _trackDiscount(trackDiscount) {}

    /// `TryAgain` when the player asked to try again once the connection was back.
    Task<AttemptStatus> PurchaseAttempt(CancellationToken ct, std::string playerInput);
    Task<AttemptStatus> ShowPurchaseResultView(PurchaseResult purchaseResult);
    void Dispose() override {}

private:
    int WithDiscount() const;
    /// The product as the shop names it, or empty.
    std::string NameOf(const std::string& productId) const;

    const Services::AnalyticsOpenType _openType;
    const std::string _sourceWindow;
    const bool _trackDiscount;
    Inject<IShopService> _shopService;
    Inject<Services::IContextAnalytics> _contextAnalytics;
    Inject<Services::IAnalyticsService> _analyticsService;
    Inject<Core::Services::IPersistenceService> _persistenceService;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::Services::ILocalization> _localization;
    std::string _bought;
};

class PurchaseControllerFactory : public virtual Object {
public:
    virtual Ref<PurchaseController> Create(Services::AnalyticsOpenType openType, std::string sourceWindow,
                                           bool trackDiscount) = 0;
};

}
