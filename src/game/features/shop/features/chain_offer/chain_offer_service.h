/*
 * Declares the service behind the shop's chain offer, the holder of its calendar window and the
 * controller that takes its rewards. The service owns its window holder and keeps the current
 * event beside a timer subscription, while progress, shop, calendar and the reward controller
 * arrive by injection. The types behind the pointers and injected members are forward declared, so
 * including this header doesn't pull in their definitions.
 */
#pragma once

#include "game/features/shop/features/chain_offer/chain_offer.h"
#include "runtime/inject.h"

namespace Mahjong::API {
class ILevelNumberProvider;
class IBoosterProgress;
}
namespace Pelagrin::Core::Services {
class IEventCalendarService;
class IFtueConfigService;
}
namespace Pelagrin::Core::ViewSystem {
class ViewModel;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class ChainOfferProgress;
class ICoinProgress;
class IHealthProgress;
struct ChainOfferEventData;
}

namespace Pelagrin::Game::Features::Shop {

class IShopService;

/// The window of the calendar that the chain runs in, kept in a preference from the first offering to its end.
class ChainOfferEventLifecycle final : public Object {
public:
    static constexpr const char* CurrentEventKey = "current_chain_offer_event_data";

    // Const, so a look at the stored window can be had without starting an event; GetOrCreateEvent
    // is the call that may store one.
    Ref<ProgressSystem::ChainOfferEventData> LoadEvent() const;
    /// The stored window, or else the calendar's open one, stored; none when neither.
    Ref<ProgressSystem::ChainOfferEventData> GetOrCreateEvent();
    void UpdateEventState(const Ref<ProgressSystem::ChainOfferEventData>& event);
    /// A stored window that has ended.
    bool ShouldResetPrevious() const;
    void TerminateCurrentEvent();

private:
    Inject<Core::Services::IEventCalendarService> _calendar;
};

class ChainOfferService final : public IChainOfferService, public IDisposable {
public:
    static constexpr const char* FreeRewardFlag = "-";
    static constexpr const char* PopupWasOpenedKey = "chain_offer_opened_this_week";

    ChainOfferService();

    void Initialize() override;
    bool CanShowFeature() override;
    // An empty optional stands for no expiry time, so a caller has to test it before counting
    // down.
    std::optional<DateTime> TimeExpire() override;
    // Hands out a reference, not a copy: a caller that needs the list beyond a later change of the
    // items must copy it.
    const std::vector<Core::Data::ChainOfferItem>& GetChainOfferItems() override;
    std::vector<Core::Data::ChainOfferReward> GetAggregatedUnpaidRewards() override;
    bool HaveUnclaimedPaidRewards() override;
    bool NeedToShowUnclaimedFlow() override;
    int GetCycledId() override;
    void ClaimReward(const Core::Data::ChainOfferItem& item) override;
    void AddUnclaimedPaidRewards() override;
    void SaveData() override;
    void Reset() override;
    void Dispose() override;

private:
    std::vector<Core::Data::ChainOfferItem>& Items();
    /// Steps 1 to N without a gap, N at least 37.
    bool IsChainValid();
    void UpdateItemsState();
    void SetupTimer();
    void EndTimerFlow();
    void ClearEvent();
    void LoadData();
    // Nested lists, where the public GetAggregatedUnpaidRewards returns a single flat one.
    std::vector<std::vector<Core::Data::ChainOfferReward>> GetUnclaimedPaidRewards();

    Inject<IShopService> _shopService;
    Inject<IChainOfferTransactionController> _transactions;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<ProgressSystem::ChainOfferProgress> _progress;
    Inject<Core::Services::IEventCalendarService> _calendar;
    // Made here and not injected, so the object is this service's own; the window that it reads
    // lives in a preference and outlasts both.
    Ref<ChainOfferEventLifecycle> _eventLifecycle = New<ChainOfferEventLifecycle>();

    Ref<ProgressSystem::ChainOfferEventData> _currentEvent;
    Subscription _timer;
    bool _isDisposed = false;
    bool _reportedInvalid = false;
};

// Holds the coin, health and booster progress, so that ChainOfferService needs none of them and
// passes a plain list of rewards through the interface.
class ChainOfferTransactionController final : public IChainOfferTransactionController {
public:
    void AddResources(const std::vector<Core::Data::ChainOfferReward>& rewards) override;

private:
    Inject<ProgressSystem::ICoinProgress> _coinProgress;
    Inject<ProgressSystem::IHealthProgress> _healthProgress;
    Inject<::Mahjong::API::IBoosterProgress> _boosterProgress;
};

}
