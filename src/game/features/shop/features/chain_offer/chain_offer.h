#pragma once

#include "core/data/remote/offers_config.h"
#include "core/data/shop_records.h"
#include "game/features/shop/purchase_flow.h"
#include "runtime/container.h"
#include "runtime/date_time.h"
#include "runtime/event.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Shop {

/// A ladder of free and paid steps, claimed one after another while its window of the event calendar is open. After
/// the last step it goes on from step 37. Free steps that a purchase unlocked and that were not claimed before the end
/// are owed, and paid once when the offer is next opened.
class IChainOfferService : public virtual Object {
public:
    static constexpr int LoopAfterNumber = 37;

    Event<> OnEventStateChanged;

    virtual void Initialize() = 0;
    virtual bool CanShowFeature() = 0;
    /// The end of the calendar's open window; none when no window is open.
    virtual std::optional<DateTime> TimeExpire() = 0;
    /// The steps, in order; their states change in place.
    virtual const std::vector<Core::Data::ChainOfferItem>& GetChainOfferItems() = 0;
    virtual std::vector<Core::Data::ChainOfferReward> GetAggregatedUnpaidRewards() = 0;
    /// The current step is free and above step 3: a purchase unlocked it.
    virtual bool HaveUnclaimedPaidRewards() = 0;
    /// The window has ended with free steps owed.
    virtual bool NeedToShowUnclaimedFlow() = 0;
    /// The list index at which the popup goes on after the last step.
    virtual int GetCycledId() = 0;
    virtual void ClaimReward(const Core::Data::ChainOfferItem& item) = 0;
    /// Grants the owed steps and ends the window that has run out.
    virtual void AddUnclaimedPaidRewards() = 0;
    virtual void SaveData() = 0;
    virtual void Reset() = 0;
};

class IChainOfferTransactionController : public virtual Object {
public:
    virtual void AddResources(const std::vector<Core::Data::ChainOfferReward>& rewards) = 0;
};

/// The popup with three steps of the chain.
class IChainOfferView : public IPurchaseHost {
public:
    /// A step is claimed: a free one at once; a paid one answers through the promise whether it was bought.
    Event<Core::Data::ChainOfferItem, CompletionSource<bool>> OnClaimedReward;
    /// The last step has been shown: the promise answers the index to go on from.
    Event<CompletionSource<int>> OnLoopStarted;

    /// False when it can't show the chain.
    virtual Task<bool> Setup(std::vector<Core::Data::ChainOfferItem> items, std::optional<DateTime> expire) = 0;
    /// Answers when the player closes the popup, or it must close.
    virtual Task<> AwaitPlayerInput() = 0;
    virtual void CompletePopup() = 0;
    virtual void ClosePopup() = 0;
};

/// The service, the popup and its flow, and the button on the main screen.
void InstallChainOffer(Container& container);

}
