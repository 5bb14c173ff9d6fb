/*
 * Runs the chain offer from its stored window to the grants. A window is read from preferences or
 * created from the calendar, and the last claimed number is turned into flags on the shop's own
 * list of steps, which the later decisions read. A real-time countdown ends the window: it is
 * cleared and replaced, unless free steps are still owed, in which case it stays until those are
 * granted. Claims credit the rewards first, then move the chain and save the claimed number
 * together with the window. So the flags have to be recomputed after each change of the claimed
 * number.
 */
#include <algorithm>

#include "core/data/serializable_time.h"
#include "core/logging/log.h"
#include "core/services/event_calendar_service.h"
#include "core/services/ftue_config_service.h"
#include "core/views/view_model.h"
#include "game/data/data_utility.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/progress_system/models/shop_models.h"
#include "game/features/progress_system/records/shop_records.h"
#include "game/features/shop/features/chain_offer/chain_offer_service.h"
#include "game/features/shop/shop_service.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "runtime/game_clock.h"
#include "runtime/preferences.h"
#include "runtime/saturating.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::Shop {

using Core::Data::ChainOfferItem;
using Core::Data::ChainOfferReward;
using Core::Data::EventId;
using Core::ResourceSystem::ResourceType;
using Game::Data::DataUtility;
using ProgressSystem::ChainOfferEventData;

// The stored window.

Ref<ChainOfferEventData> ChainOfferEventLifecycle::LoadEvent() const {
    // A missing or unreadable window comes back as an event with an empty id, which the callers
    // take as no window at all.
    if (!DataUtility::Exist(CurrentEventKey))
        return Make<ChainOfferEventData>();
    try {
        return DataUtility::Get<Ref<ChainOfferEventData>>(CurrentEventKey);
    } catch (const std::exception& error) {
        Log::Shop::Warn("The chain offer's window can't be read: {0}", error.what());
        return Make<ChainOfferEventData>();
    }
}

// A stored window is returned even when it has already ended; callers that care ask
// ShouldResetPrevious afterwards. Null means that nothing is stored and the calendar offers
// nothing now.
Ref<ChainOfferEventData> ChainOfferEventLifecycle::GetOrCreateEvent() {
    const Ref<ChainOfferEventData> stored = LoadEvent();
    if (stored && !stored->id.empty())
        return stored;
    const Core::Data::EventResponse response = _calendar->CheckAvailableEvent(EventId::ChainOffer);
    if (!response.Available)
        return nullptr;
    auto created = Make<ChainOfferEventData>();
    created->id = response.EventID;
    created->expireDate = Core::Data::SerializableDateTime{response.EndDate};
    UpdateEventState(created);
    return created;
}

void ChainOfferEventLifecycle::UpdateEventState(const Ref<ChainOfferEventData>& event) {
    if (event)
        DataUtility::Save(event, CurrentEventKey);
}

// The calendar counts in local time, and so does the end of a stored window.
bool ChainOfferEventLifecycle::ShouldResetPrevious() const {
    const Ref<ChainOfferEventData> stored = LoadEvent();
    if (!stored || stored->id.empty())
        return false;
    // A window without an end counts as ended, and so does one whose end is exactly now.
    return !stored->expireDate || stored->expireDate->Data <= GameClock::Now();
}

void ChainOfferEventLifecycle::TerminateCurrentEvent() {
    Preferences::DeleteKey(CurrentEventKey);
}

// The service.

ChainOfferService::ChainOfferService() {
    _progress->OnDataUpdated.Subscribe(this, [this](const Core::Services::ProgressValue&, const std::string&) {
        LoadData();
        return Task<>();
    });
}

// This is a reference to the shop's list, not a copy, so the flags written in UpdateItemsState are
// seen by whoever reads that list.
std::vector<ChainOfferItem>& ChainOfferService::Items() {
    return _shopService->ChainOfferProducts();
}

const std::vector<ChainOfferItem>& ChainOfferService::GetChainOfferItems() {
    return Items();
}

bool ChainOfferService::IsChainValid() {
    const std::vector<ChainOfferItem>& items = Items();
    if (static_cast<int>(items.size()) < LoopAfterNumber)
        return false;
    // Numbers must follow the positions, since the rest of the code finds a step by adding one to
    // the last claimed number: index 36 has to hold step 37. A gap would leave no step current.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].number != static_cast<int>(i) + 1)
            return false;
    return true;
}

void ChainOfferService::Initialize() {
    if (!IsChainValid()) {
        if (!_reportedInvalid)
            Log::Shop::Error("The chain offer needs steps 1 to at least {0} without a gap; it is not offered.",
                             LoopAfterNumber);
        _reportedInvalid = true;
        return;
    }
    _currentEvent = _eventLifecycle->GetOrCreateEvent();
    if (!_currentEvent)
        return;
    // The flags come before the check below, because NeedToShowUnclaimedFlow reads them. An ended
    // window with free steps owed is kept here so that they can still be granted.
    UpdateItemsState();
    SetupTimer();
    if (!NeedToShowUnclaimedFlow() && _eventLifecycle->ShouldResetPrevious())
        EndTimerFlow();
}

void ChainOfferService::UpdateItemsState() {
    std::vector<ChainOfferItem>& items = Items();
    if (items.empty())
        return;
    // With 5 claimed, step 6 is current. Once the last step is claimed no number follows it, so
    // the step at LoopAfterNumber becomes current instead. The addition saturates, so a huge
    // stored number can't overflow.
    const int claimed = _progress->GetLastClaimedId();
    const int last = items.back().number;
    for (ChainOfferItem& item : items) {
        item.itemState.isFree = item.dealId.empty() || item.dealId == FreeRewardFlag;
        item.itemState.isCurrent =
            item.number == Saturating::Add(claimed, 1) || (item.number == LoopAfterNumber && claimed == last);
    }
}

std::optional<DateTime> ChainOfferService::TimeExpire() {
    const Core::Data::EventResponse response = _calendar->CheckAvailableEvent(EventId::ChainOffer);
    if (!response.Available)
        return std::nullopt;
    return response.EndDate;
}

void ChainOfferService::SetupTimer() {
    // The main screen sets the service up each time it is made: one countdown replaces the other.
    _timer.Dispose();
    const std::optional<DateTime> expire = TimeExpire();
    // Without an available event there is no countdown, and after Dispose none may start again. An
    // end in the past gives zero seconds rather than a negative delay.
    if (!expire || _isDisposed)
        return;
    const double seconds = std::max(TimeBetween(GameClock::UtcNow(), *expire).TotalSeconds(), 0.0);
    _timer = After(static_cast<float>(seconds), {this, &ChainOfferService::EndTimerFlow}, TimeKind::Real);
}

void ChainOfferService::EndTimerFlow() {
    if (!NeedToShowUnclaimedFlow())
        ClearEvent();
    // ClearEvent resets the claimed number, so the flags are stale until this runs. Listeners are
    // told last, once flags and countdown match the new state.
    UpdateItemsState();
    SetupTimer();
    OnEventStateChanged.Invoke();
}

// This goes through the same path as the countdown's end, so a window with free steps still owed
// survives it.
void ChainOfferService::Reset() {
    EndTimerFlow();
}

// The old window is deleted first, or GetOrCreateEvent would hand it back. The claimed number is
// cleared before SaveData, which reads it. The new window may be null when the calendar has none.
void ChainOfferService::ClearEvent() {
    _eventLifecycle->TerminateCurrentEvent();
    _timer.Dispose();
    _currentEvent = _eventLifecycle->GetOrCreateEvent();
    _progress->ClearLastChainIdKey();
    Preferences::DeleteKey(PopupWasOpenedKey);
    SaveData();
}

void ChainOfferService::ClaimReward(const ChainOfferItem& item) {
    _transactions->AddResources(item.rewards);
    // A purchase that completes after its window has ended is credited, and moves no step of the next window.
    if (!_currentEvent || _eventLifecycle->ShouldResetPrevious()) {
        Log::Shop::Info("The chain offer's step {0} came after its window; its rewards are granted", item.number);
        return;
    }
    // SaveData and UpdateItemsState both read the claimed number, so it is set before them.
    _progress->SetLastClaimedId(item.number);
    SaveData();
    UpdateItemsState();
    _currentEvent->hasBeenPaidOnce = true;
    _eventLifecycle->UpdateEventState(_currentEvent);
}

void ChainOfferService::SaveData() {
    auto model = Make<ProgressSystem::ChainOfferModel>();
    model->LasSavedChain = _progress->GetLastClaimedId();
    model->EventData = _currentEvent;
    _progress->SetData(Core::Services::ProgressValue(model), true);
}

void ChainOfferService::LoadData() {
    const Ref<ProgressSystem::ChainOfferModel> model = _progress->ChainOfferModel();
    // A model without a window is ignored as a whole, so its claimed number isn't applied without
    // the window it belongs to.
    if (!model || !model->EventData)
        return;
    _progress->SetLastClaimedId(model->LasSavedChain);
    _eventLifecycle->UpdateEventState(model->EventData);
}

// True when the next step is free and lies beyond step 3: with 5 claimed, a free step 6 counts and
// a priced one doesn't. It relies on flags that UpdateItemsState has set.
bool ChainOfferService::HaveUnclaimedPaidRewards() {
    return std::ranges::any_of(Items(), [](const ChainOfferItem& item) {
        return item.itemState.isCurrent && item.itemState.isFree && item.number > 3;
    });
}

bool ChainOfferService::NeedToShowUnclaimedFlow() {
    return _eventLifecycle->ShouldResetPrevious() && HaveUnclaimedPaidRewards();
}

std::vector<std::vector<ChainOfferReward>> ChainOfferService::GetUnclaimedPaidRewards() {
    const int claimed = _progress->GetLastClaimedId();
    // No step is numbered -9, so nothing matches until the claimed step moves the marker. With 5
    // claimed, steps 6 and 7 free and 8 priced, the marker goes 5, 6, 7 and stops: step 9 would
    // need it at 8. So two lists are owed.
    int marker = -10;
    std::vector<std::vector<ChainOfferReward>> owed;
    for (const ChainOfferItem& item : Items()) {
        if (item.number >= 4 && item.number == claimed)
            marker = item.number;
        if (item.number == marker + 1 && item.itemState.isFree) {
            owed.push_back(item.rewards);
            marker = item.number;
        }
    }
    return owed;
}

std::vector<ChainOfferReward> ChainOfferService::GetAggregatedUnpaidRewards() {
    const std::vector<std::vector<ChainOfferReward>> owed = GetUnclaimedPaidRewards();
    if (owed.empty())
        return {};
    // A single owed step is returned as it is, with its own order and entries.
    if (owed.size() == 1)
        return owed.front();
    std::vector<ChainOfferReward> merged;
    // Several steps are summed per type, in this order: 50 coins and 1 bomb plus 30 coins give 1
    // bomb, then 80 coins. Types outside this list don't appear in the result, and a merged entry
    // carries just type and amount.
    for (const ResourceType type : {ResourceType::Bombs, ResourceType::Boomerangs, ResourceType::Coins,
                                    ResourceType::Gloves, ResourceType::FreeLives, ResourceType::Shuffle}) {
        ChainOfferReward total{.type = type};
        for (const std::vector<ChainOfferReward>& rewards : owed)
            for (const ChainOfferReward& reward : rewards)
                if (reward.type == type)
                    total.amount += reward.amount;
        if (total.amount > 0)
            merged.push_back(total);
    }
    return merged;
}

void ChainOfferService::AddUnclaimedPaidRewards() {
    // The grants come before ClearEvent, because the owed steps are worked out from the claimed
    // number that it resets.
    for (const std::vector<ChainOfferReward>& rewards : GetUnclaimedPaidRewards())
        _transactions->AddResources(rewards);
    ClearEvent();
    EndTimerFlow();
    OnEventStateChanged.Invoke();
}

// After the last step, the popup always goes on with step 37: whichever step was claimed last, the index is 36.
int ChainOfferService::GetCycledId() {
    return LoopAfterNumber - 1;
}

bool ChainOfferService::CanShowFeature() {
    // The level gate is inclusive, and the window is the calendar's current one, not the stored
    // one.
    return IsChainValid() &&
           _ftueConfigService->ShowChainOfferAfterLevel() <= _levelNumberProvider->GetMahjongLevel() &&
           _calendar->CheckAvailableEvent(EventId::ChainOffer).Available;
}

void ChainOfferService::Dispose() {
    // The flag is what keeps a later SetupTimer from starting a new countdown.
    _isDisposed = true;
    _timer.Dispose();
}

// The grants.

void ChainOfferTransactionController::AddResources(const std::vector<ChainOfferReward>& rewards) {
    constexpr const char* Place = "chain_offer_reward";
    for (const ChainOfferReward& reward : rewards) {
        if (reward.amount <= 0)
            continue;
        switch (reward.type) {
        case ResourceType::Coins:
            // The popup's controller flies the coins to the counter.
            _coinProgress->AddCoins(reward.amount, Place);
            break;
        case ResourceType::Bombs:
            _boosterProgress->AddBoosterCount(::Mahjong::API::BoosterType::Bomb, reward.amount, Place);
            break;
        case ResourceType::Boomerangs:
            _boosterProgress->AddBoosterCount(::Mahjong::API::BoosterType::Boomerang, reward.amount, Place);
            break;
        case ResourceType::Gloves:
            _boosterProgress->AddBoosterCount(::Mahjong::API::BoosterType::Glove, reward.amount, Place);
            break;
        case ResourceType::Shuffle:
            _boosterProgress->AddBoosterCount(::Mahjong::API::BoosterType::Shuffle, reward.amount, Place);
            break;
        case ResourceType::FreeLives:
            // For free lives the amount is a number of minutes, so 30 gives half an hour.
            _healthProgress->MakeFreePeriod(TimeSpan::FromMinutes(reward.amount));
            break;
        default:
            break;
        }
    }
}

}
