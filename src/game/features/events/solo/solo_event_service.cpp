/*
 * Answers what a stage pays and how to show it, and runs the countdown of the current occurrence.
 * Sprite and count text both build on GetStageRewards, so they agree on which rewards count. The
 * countdown sends its readings through OnTimerUpdated, and ReadTimer gives the same reading on
 * demand from the dates stored in `_timed`.
 */
#include "game/features/events/solo/solo_event_service.h"

#include "core/network/network_time.h"
#include "core/services/event_calendar_service.h"
#include "core/services/localization.h"
#include "runtime/format.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::Events {

using namespace Core::ResourceSystem;
using Core::Data::EventId;
using ::Mahjong::API::CollectMechanics;

namespace {

// Null for an index outside the list, such as the one past the last stage. The pointer refers into
// `stages`, so the list must outlive it.
const BaseEventBalanceConfig* StageAt(const StageList& stages, int index) {
    return index >= 0 && index < static_cast<int>(stages.size()) ? &stages[static_cast<size_t>(index)] : nullptr;
}

// A count of 3 becomes "x3" by default; coins and free lives get leading spaces instead, and free
// lives also the localized minutes text directly after the number.
std::string EntryText(const ResourceCase& reward, const Core::Services::ILocalization& localization) {
    switch (reward.ResourceType) {
    case ResourceType::Coins:
        return Format("{0}{1}", "    ", reward.Count);
    case ResourceType::FreeLives:
        return Format("{0}{1}{2}", "     ", reward.Count, localization.Localize("ui/timer/minutes"));
    default:
        return Format("x{0}", reward.Count);
    }
}

}

std::vector<ResourceCase> SoloBasicEventService::GetStageRewards(int stageIndex) const {
    std::vector<ResourceCase> rewards;
    // Rewards with a count of zero or less are dropped here, so the sizes that callers test cover
    // real rewards. An index without a stage gives an empty list.
    if (const BaseEventBalanceConfig* stage =
            StageAt(_soloBasicEventConfigService->GetCurrentEventConfig(), stageIndex))
        std::ranges::copy_if(stage->RewardConfig, std::back_inserter(rewards),
                             [](const ResourceCase& reward) { return reward.Count > 0; });
    return rewards;
}

Sprite SoloBasicEventService::GetRewardSprite(int index) const {
    const StageList& stages = _soloBasicEventConfigService->GetCurrentEventConfig();
    const std::vector<ResourceCase> rewards = GetStageRewards(index);
    if (rewards.empty())
        return {};
    ResourceVisualType visual = ResourceVisualType::BoxReward;
    // The order sets the priority: the last stage shows the bag of coins whatever it pays, then
    // tickets win over other rewards, then a single reward shows its own picture, and a mixed set
    // keeps the box. With 5 stages, index 4 is the last.
    if (index + 1 == static_cast<int>(stages.size()))
        visual = ResourceVisualType::BagOfCoins;
    else if (std::ranges::find(rewards, ResourceType::Tickets, &ResourceCase::ResourceType) != rewards.end())
        visual = ResourceVisualType::StorySpecialTicket;
    else if (rewards.size() < 2)
        visual = ToResourceVisualType(rewards.front().ResourceType);
    const auto& sprites = _soloBasicEventConfigRewardSprites->RewardSprites;
    const auto found = std::ranges::find(sprites, visual, &RewardSprites::ResourceType);
    return found == sprites.end() ? Sprite() : found->Sprite;
}

std::string SoloBasicEventService::GetRewardCountText(int index) const {
    const std::vector<ResourceCase> rewards = GetStageRewards(index);
    // Several rewards have no common count, so the text stays empty.
    return rewards.size() == 1 ? EntryText(rewards.front(), *_localization) : std::string();
}

bool SoloBasicEventService::CheckEventAvailable(EventId eventType) {
    // Asks the calendar by kind, without the list of ended ids that the flow rule applies.
    return _eventCalendarService->CheckAvailableSoloEvent(eventType).Available;
}

CollectMechanics SoloBasicEventService::GetCurrentSlotMechanic(EventId eventId) const {
    const EventConfig* kind = _kinds->Find(eventId);
    return kind ? kind->Mechanic : CollectMechanics::None;
}

void SoloBasicEventService::RunUpdateEventTimer(DisposableGroup& disposables, DateTime startDate, DateTime endDate) {
    _timed.emplace(startDate, endDate);
    // A tick that reports the end stops this timer only: a handler may already have started the next one.
    auto timer = std::make_shared<Timer>();
    const Subscription ticks =
        Interval(TimerPeriod, {this, [this, startDate, endDate, timer] { Tick(startDate, endDate, *timer); }},
                 FirstTick::AtOnce);
    timer->Ticks = ticks;
    // The first tick can run inside Interval, before `Ticks` is assigned. If it already reported
    // the end, its Dispose had no subscription to stop, so the ticks are stopped here.
    if (timer->IsOver)
        timer->Ticks.Dispose();
    // Lets the caller stop the countdown early by disposing its group.
    disposables.Add(ticks);
}

void SoloBasicEventService::Tick(DateTime startDate, DateTime endDate, Timer& timer) {
    // Drops a tick that arrives after the end, so one timer reports the end once.
    if (timer.IsOver)
        return;
    const auto [isOver, timeLeft] = Reading(startDate, endDate);
    timer.IsOver = isOver;
    // Stopped before Invoke, since a handler may start another timer during the call.
    if (timer.IsOver)
        timer.Ticks.Dispose();
    OnTimerUpdated.Invoke(isOver, timeLeft);
}

std::optional<std::pair<bool, TimeSpan>> SoloBasicEventService::ReadTimer() const {
    // Empty until the first countdown starts; after that the last dates stay, even when the timer
    // has stopped.
    if (!_timed)
        return std::nullopt;
    return Reading(_timed->first, _timed->second);
}

std::pair<bool, TimeSpan> SoloBasicEventService::Reading(DateTime startDate, DateTime endDate) {
    return CountdownAt(startDate, endDate, Core::Network::NetworkTime::GetUtcTime());
}

}
