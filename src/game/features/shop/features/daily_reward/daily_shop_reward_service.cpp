/*
 * Runs a chain of timed shop rewards and reports its steps to analytics. Initialize builds the
 * rewards from the config and UpdateData then lays the saved states over them; both MarkClaimed
 * and Reset change states, save them and rearm the expiry timer. Claiming one reward puts the next
 * on cooldown, and a new local day returns the chain to its start. The saved preferences are the
 * link between the parts: SaveData builds the player's progress from them, and progress that
 * arrives is written back to them before memory sees it. The analytics half keeps preferences of
 * its own and reads the cooldown start that the reward half stores.
 */
#include "game/features/shop/features/daily_reward/daily_shop_reward_service.h"

#include "runtime/game_clock.h"

#include <algorithm>
#include <stdexcept>

#include "core/data/serializable_time.h"
#include "core/logging/log.h"
#include "game/data/data_utility.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/progress_system/records/shop_records.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_transaction.h"
#include "game/services/analytics/analytics_service.h"
#include "game/services/analytics/analytics_types.h"
#include "puzzle/api/progress.h"
#include "runtime/math.h"
#include "runtime/saturating.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::Shop {

using Core::Data::DailyShopRewardData;
using Core::Data::DailyShopRewardState;
using Core::Data::SerializableDateTime;
using Core::ResourceSystem::ResourceType;
using Game::Data::DataUtility;

namespace {

std::string RewardKeyOf(int index) {
    return DailyShopReward::RewardKey + std::to_string(index);
}

// For index 2 this gives "DailyShopReward-2". ElapsedCooldown writes the key, Reset deletes it and
// TryTrackAvailableOnStart reads it, so all three must build it here.
std::string CooldownStartKeyOf(int index) {
    return DailyShopReward::CooldownStartKey + std::to_string(index);
}

// The day used for resets and for the analytics guard is the local one, whereas cooldown starts
// are stored in universal time.
DateTime LocalToday() {
    return GameClock::Now().Date();
}

DailyShopRewardState StartState(const DailyShopRewardData& reward) {
    return reward.level == 1 ? DailyShopRewardState::Available : DailyShopRewardState::Locked;
}

// Levels run in a cycle of three, 1 to 2 to 3 and back to 1, while indexes keep rising.
// MarkClaimed needs both to match before it starts the next cooldown.
int SuccessorLevel(int level) {
    return level == 3 ? 1 : level + 1;
}

// Turns the seconds held in memory back into the config's minutes, undoing the multiplication in
// Initialize: 14400 seconds become 240. A part of a minute is cut off.
Core::Data::DailyShopRewardConfigData ConfigOf(const DailyShopRewardData& reward) {
    return {.level = reward.level,
            .index = reward.index,
            .rewardAmount = reward.rewardAmount,
            .cooldown = static_cast<int>(reward.defaultCooldownSeconds / 60),
            .rewardType = reward.rewardType,
            .claimType = reward.claimType};
}

}

// Indexes count from 1 up to the number of configured rewards: with three rewards 1, 2 and 3 pass,
// and 0, the index of an empty entry, does not.
bool DailyShopReward::IsValidIndex(int index) const {
    return index >= 1 && index <= static_cast<int>(_shopConfigService->DailyRewardConfig().DailyRewards.data.size());
}

// The order matters. Progress goes into the preferences first, because UpdateData reads the saved
// states from there, and the rewards are rebuilt in the state None, which tells UpdateData to
// adopt what was saved. The expiry timer comes last, since it needs the final states.
void DailyShopReward::Initialize() {
    RestorePreferences(_progress->Model().DailyRewardsData);
    // Drops the day check of an earlier call, so that calling Initialize again does not leave two
    // running.
    _resetGroup.Clear();
    // The subscription is made once, however often Initialize runs.
    if (!_listensToProgress) {
        _listensToProgress = true;
        _progress->OnDataUpdated.Subscribe(this, [this](const Core::Services::ProgressValue&, const std::string&) {
            // A disposed group marks the whole service as disposed, so late progress is ignored.
            // Otherwise only the preferences change here; the rewards in memory follow at the next
            // UpdateData.
            if (!_resetGroup.IsDisposed())
                RestorePreferences(_progress->Model().DailyRewardsData);
            return Task<>();
        });
    }
    _rewards.clear();
    for (const Core::Data::DailyShopRewardConfigData& config :
         _shopConfigService->DailyRewardConfig().DailyRewards.data) {
        _rewards.push_back({.level = config.level,
                            .index = config.index,
                            .rewardAmount = config.rewardAmount,
                            .defaultCooldownSeconds = config.cooldown * 60.0,
                            .cooldownElapsedSeconds = 0,
                            .rewardType = config.rewardType,
                            .claimType = config.claimType,
                            .state = DailyShopRewardState::None});
    }
    UpdateData();
    _resetGroup.Add(Interval(1, {this, &DailyShopReward::CheckDay}, FirstTick::AfterPeriod, TimeKind::Real));
    // At most one reward is reported at the start: the first in config order that can be claimed
    // or is waiting.
    const auto active = std::ranges::find_if(_rewards, [](const DailyShopRewardData& reward) {
        return reward.state == DailyShopRewardState::Available || reward.state == DailyShopRewardState::OnCooldown;
    });
    if (active != _rewards.end())
        _analytics->TryTrackAvailableOnStart(*active);
    RestartExpiryTimer();
}

// Copies progress over the local preferences, entry by entry. No list leaves them as they are, and
// an entry whose index is outside the config is dropped.
void DailyShopReward::RestorePreferences(const std::optional<std::vector<DailyShopRewardData>>& list) {
    if (!list)
        return;
    for (const DailyShopRewardData& saved : *list) {
        // An entry is empty where its preference was missing.
        if (saved.index == 0 && saved.state == DailyShopRewardState::None)
            continue;
        if (IsValidIndex(saved.index))
            DataUtility::Save(saved, RewardKeyOf(saved.index));
    }
}

// Runs every second from the timer set in Initialize, so the chain can start again at midnight
// while the game stays open.
void DailyShopReward::CheckDay() {
    if (DayMark() != LocalToday() && _shopService->IsShopEnabled())
        Reset();
}

// Reading the mark also moves it to today, so a change of date is reported once: with yesterday
// stored, the first call returns yesterday and the next returns today. A missing or unreadable
// mark counts as today and so causes no reset.
DateTime DailyShopReward::DayMark() {
    const DateTime today = LocalToday();
    DateTime mark = today;
    try {
        if (DataUtility::Exist(LastResetDateKey))
            mark = DataUtility::Get<SerializableDateTime>(LastResetDateKey).Data.Date();
    } catch (const std::exception& error) {
        Log::Shop::Warn("The daily rewards' last day can't be read: {0}", error.what());
    }
    DataUtility::Save(SerializableDateTime{today}, LastResetDateKey);
    return mark;
}

// Gives no value for an index outside the config, a missing preference or one that can't be read,
// so callers treat damaged data like absent data.
std::optional<DailyShopRewardData> DailyShopReward::SavedCopy(int index) const {
    if (!IsValidIndex(index) || !DataUtility::Exist(RewardKeyOf(index)))
        return std::nullopt;
    try {
        DailyShopRewardData saved = DataUtility::Get<DailyShopRewardData>(RewardKeyOf(index));
        // A stored number need not belong to the enum. Throwing here sends it through the same
        // warning and empty result as any other unreadable entry.
        if (!IsEnumMember(saved.state))
            throw std::out_of_range("no state " + std::to_string(static_cast<int>(saved.state)));
        return saved;
    } catch (const std::exception& error) {
        Log::Shop::Warn("The daily reward {0} can't be read: {1}", index, error.what());
        return std::nullopt;
    }
}

// The first call for a waiting reward is what starts its cooldown, by storing the current time.
// The result is not capped: with a start 4000 seconds ago it is 4000 even for a cooldown of 3600,
// and callers do the clamping.
double DailyShopReward::ElapsedCooldown(const DailyShopRewardData& reward) {
    if (reward.state != DailyShopRewardState::OnCooldown)
        return 0;
    const std::string key = CooldownStartKeyOf(reward.index);
    if (!DataUtility::Exist(key))
        DataUtility::Save(SerializableDateTime{GameClock::UtcNow()}, key);
    DateTime start = GameClock::UtcNow();
    try {
        start = DataUtility::Get<SerializableDateTime>(key).Data;
    } catch (const std::exception&) {
        // An unreadable start is replaced by the present moment, so the wait begins again from
        // zero.
        DataUtility::Save(SerializableDateTime{start}, key);
    }
    return (GameClock::UtcNow() - start).TotalSeconds();
}

// Brings the rewards in memory in line with their saved copies and ends cooldowns that have run
// out. On a new day Reset sets and saves each state itself, so nothing is left to merge.
void DailyShopReward::UpdateData() {
    if (DayMark() != LocalToday()) {
        Reset();
        return;
    }
    for (DailyShopRewardData& reward : _rewards) {
        const std::optional<DailyShopRewardData> saved = SavedCopy(reward.index);
        switch (reward.state) {
        case DailyShopRewardState::None:
            // First pass after Initialize. A saved state is taken as it stands, even OnCooldown;
            // the time passed is measured by a later call, through the OnCooldown case.
            if (saved) {
                reward.cooldownElapsedSeconds = saved->cooldownElapsedSeconds;
                reward.state = saved->state;
                Save(reward, true);
            } else {
                reward.cooldownElapsedSeconds = 0;
                reward.state = StartState(reward);
            }
            break;
        case DailyShopRewardState::Locked:
        case DailyShopRewardState::Available:
        case DailyShopRewardState::Claimed:
            if (saved) {
                reward.cooldownElapsedSeconds = saved->cooldownElapsedSeconds;
                reward.state = saved->state;
            }
            break;
        case DailyShopRewardState::OnCooldown:
            if (saved) {
                // Measured from the saved copy, which may no longer be waiting if progress
                // replaced it. Elapsed is then 0 and, with a cooldown above zero, the saved state
                // is adopted. For a saved wait of 3600 seconds, 3599 keeps it waiting and 3600
                // makes it Available.
                const double elapsed = ElapsedCooldown(*saved);
                if (elapsed >= saved->defaultCooldownSeconds) {
                    reward.cooldownElapsedSeconds = 0;
                    reward.state = DailyShopRewardState::Available;
                } else {
                    reward.cooldownElapsedSeconds = elapsed;
                    reward.state = saved->state;
                }
                Save(reward, true);
            }
            break;
        default:
            // Only a damaged save holds another state: the reward starts the day afresh.
            Log::Shop::Warn("The daily reward {0} was in the state {1}, and starts again", reward.index,
                            static_cast<int>(reward.state));
            reward.cooldownElapsedSeconds = 0;
            reward.state = StartState(reward);
            Save(reward, true);
            break;
        }
    }
}

// Writes the reward's own preference first, because SaveData reads the preferences back and would
// otherwise pass on the old state.
void DailyShopReward::Save(const DailyShopRewardData& reward, bool notify) {
    if (!IsValidIndex(reward.index))
        return;
    DataUtility::Save(reward, RewardKeyOf(reward.index));
    if (notify)
        SaveData();
}

void DailyShopReward::SaveData() {
    std::vector<DailyShopRewardData> list;
    list.reserve(_rewards.size());
    // The list keeps one entry for each reward. Where no copy can be read an empty one stands in,
    // which RestorePreferences skips on the way back.
    for (const DailyShopRewardData& reward : _rewards)
        list.push_back(SavedCopy(reward.index).value_or(DailyShopRewardData{}));
    _progress->SetData(Core::Services::ProgressValue(ProgressSystem::DailyShopRewardModel{std::move(list)}), true);
}

// Returns the chain to its first state: level 1 Available, the other levels Locked.
void DailyShopReward::Reset() {
    for (DailyShopRewardData& reward : _rewards) {
        // Without this the next cooldown would count from the old start and could be over at once.
        Preferences::DeleteKey(CooldownStartKeyOf(reward.index));
        reward.cooldownElapsedSeconds = 0;
        reward.state = StartState(reward);
        Save(reward, true);
    }
    // The events come after the loop, so listeners find every reward already reset and saved.
    OnMainTimerReset.Invoke();
    OnActiveRewardChecked.Invoke();
    // No reward is on cooldown now, so this just cancels the running timer.
    RestartExpiryTimer();
    const auto first =
        std::ranges::find_if(_rewards, [](const DailyShopRewardData& reward) { return reward.level == 1; });
    if (first != _rewards.end())
        _analytics->TryTrackAvailableAnalytics(*first);
}

// Claims one reward and moves the chain on. Claiming level 2 at index 2 leaves index 1 alone,
// marks 2 as Claimed, puts 3 on cooldown if its level is 3, and locks the rest.
void DailyShopReward::MarkClaimed(int level, int index) {
    // A second claim of the same reward would lock it and pay it again on the third.
    const bool claimedAlready = std::ranges::any_of(_rewards, [level, index](const DailyShopRewardData& reward) {
        return reward.level == level && reward.index == index && reward.state == DailyShopRewardState::Claimed;
    });
    if (claimedAlready)
        return;
    for (DailyShopRewardData& reward : _rewards) {
        if (reward.index < index)
            continue;
        if (reward.level == level && reward.index == index && reward.state != DailyShopRewardState::Claimed) {
            reward.state = DailyShopRewardState::Claimed;
            reward.cooldownElapsedSeconds = 0;
            // Claimed is stored before Credit pays, so a repeated call for this reward already
            // stops at the check above.
            Save(reward, true);
            _analytics->TrackClaimedAnalytics(reward);
            Credit(reward);
        } else if (reward.index == index + 1 && reward.level == SuccessorLevel(level)) {
            // The state has to be set before ElapsedCooldown is called: for any other state that
            // returns 0 and stores no start.
            reward.state = DailyShopRewardState::OnCooldown;
            reward.cooldownElapsedSeconds = ElapsedCooldown(reward);
            Save(reward, true);
            // Zero asks for the reward's full default cooldown.
            _analytics->SetupNextRewardAfterClaim(reward, 0);
        } else {
            reward.state = DailyShopRewardState::Locked;
            reward.cooldownElapsedSeconds = 0;
            Save(reward, true);
        }
    }
    OnActiveRewardChecked.Invoke();
    RestartExpiryTimer();
}

// Pays through the progress service that fits the type. An amount of zero or less pays nothing and
// leaves a warning, though the reward stays Claimed.
void DailyShopReward::Credit(const DailyShopRewardData& reward) {
    if (reward.rewardAmount <= 0) {
        Log::Shop::Warn("The daily reward {0} gives {1}, which is nothing.", reward.index, reward.rewardAmount);
        return;
    }
    constexpr const char* Place = "daily_shop_reward";
    switch (reward.rewardType) {
    case ResourceType::Coins:
        _coinProgress->AddCoins(reward.rewardAmount, Place);
        break;
    case ResourceType::Gloves:
        _boosterProgress->AddBoosterCount(::Mahjong::API::BoosterType::Glove, reward.rewardAmount, Place);
        break;
    case ResourceType::Shuffle:
        _boosterProgress->AddBoosterCount(::Mahjong::API::BoosterType::Shuffle, reward.rewardAmount, Place);
        break;
    case ResourceType::FreeLives:
        // For this type the amount is a length of time in minutes, not a number of lives.
        _healthProgress->MakeFreePeriod(TimeSpan::FromMinutes(reward.rewardAmount));
        break;
    default:
        break;
    }
}

// Returns the first reward that is neither claimed nor locked, or the last one when there is none,
// and null just for an empty list. The pointer leads into the rewards' own vector, so it must not
// be kept across Initialize, which rebuilds it.
const DailyShopRewardData* DailyShopReward::GetCurrentDailyReward() {
    UpdateData();
    const auto current = std::ranges::find_if(_rewards, [](const DailyShopRewardData& reward) {
        return reward.state != DailyShopRewardState::Claimed && reward.state != DailyShopRewardState::Locked;
    });
    OnActiveRewardChecked.Invoke();
    if (current != _rewards.end())
        return &*current;
    return _rewards.empty() ? nullptr : &_rewards.back();
}

bool DailyShopReward::HaveAvailableReward() {
    UpdateData();
    return std::ranges::any_of(
        _rewards, [](const DailyShopRewardData& reward) { return reward.state == DailyShopRewardState::Available; });
}

// Not a plain read: it refreshes the elapsed time and saves it to the preferences and progress. It
// does not change the state, so a reward with no time left stays OnCooldown until UpdateData runs.
// A reward that isn't waiting gives its full cooldown, as its elapsed time is 0.
TimeSpan DailyShopReward::GetLeftTime(int index) {
    const auto reward =
        std::ranges::find_if(_rewards, [index](const DailyShopRewardData& item) { return item.index == index; });
    if (reward == _rewards.end())
        throw std::out_of_range("No daily shop reward has the index " + std::to_string(index));
    reward->cooldownElapsedSeconds = ElapsedCooldown(*reward);
    Save(*reward, true);
    return TimeSpan::FromSeconds(std::max(reward->defaultCooldownSeconds - reward->cooldownElapsedSeconds, 0.0));
}

// The configured positions 1, 2 and 3 become 3, 4 and 5; any other value gives 5.
int DailyShopReward::GetShopPartialPosition() const {
    const int position = _shopConfigService->DailyRewardConfig().DailyRewardPosition;
    return position >= 1 && position <= 3 ? position + 2 : 5;
}

void DailyShopReward::MarkChecked() {
    OnActiveRewardChecked.Invoke();
    RestartExpiryTimer();
}

// Arms a timer for the first waiting reward, replacing the earlier one. The time left comes from
// the elapsed seconds last stored in memory, not from the clock: 3600 with 600 elapsed gives 3000.
void DailyShopReward::RestartExpiryTimer() {
    _timerGroup.Clear();
    const auto waiting = std::ranges::find_if(
        _rewards, [](const DailyShopRewardData& reward) { return reward.state == DailyShopRewardState::OnCooldown; });
    if (waiting == _rewards.end())
        return;
    const double left = std::max(waiting->defaultCooldownSeconds - waiting->cooldownElapsedSeconds, 0.0);
    if (left <= 0)
        return;
    // Copied out because the callback runs later, when the iterator may no longer be valid.
    const int index = waiting->index;
    _timerGroup.Add(Interval(static_cast<float>(left),
                             {this,
                              [this, index] {
                                  Log::Shop::Debug("Daily {0} reward expired", index);
                                  // This just announces the end; the reward becomes Available in
                                  // UpdateData.
                                  OnDailyRewardExpired.Invoke();
                              }},
                             FirstTick::AfterPeriod, TimeKind::Real));
}

void DailyShopReward::Dispose() {
    // Stops the day check and also silences the progress listener, which tests this group.
    _resetGroup.Dispose();
    _timerGroup.Dispose();
}

// The analytics of the chain.

namespace {

constexpr const char* UnlockedKey = "HasTrackedDailyRewardUnlocked";
// One time is shared by all indexes: that of the latest availability report.
constexpr const char* LastAvailableTimeKey = "last_available_reward_time";
constexpr const char* LastClaimedKey = "last_claimed_reward";
constexpr const char* ClaimedPrefix = "daily_shop_reward_analytics_claimed-";

std::string InLifeKey(int index) {
    return "daily_reward_in_life-" + std::to_string(index);
}

/// At most once a local day for each index.
bool PassesDailyGuard(int index) {
    const std::string key = "daily_reward_tracked_once_for_level" + std::to_string(index);
    bool allowed = true;
    try {
        if (DataUtility::Exist(key))
            allowed = DataUtility::Get<SerializableDateTime>(key).Data.Date() != LocalToday();
    } catch (const std::exception&) {
    }
    // Today is stored whether or not the call passes, so a second call on the same day is refused.
    // An unreadable date lets the report through.
    DataUtility::Save(SerializableDateTime{LocalToday()}, key);
    return allowed;
}

}

void DailyShopRewardAnalytics::TrackDailyRewardUnlocked() {
    if (Preferences::HasKey(UnlockedKey))
        return;
    _analyticsService->TrackDailyRewardUnlocked();
    Preferences::SetInt(UnlockedKey, 1);
}

// Reports that a reward can be claimed and stores the moment, from which TrackClaimedAnalytics
// later measures the delay.
void DailyShopRewardAnalytics::TryTrackAvailableAnalytics(const DailyShopRewardData& reward) {
    if (!PassesDailyGuard(reward.index))
        return;
    const auto context = _contextAnalytics->GetProgressContext(false, std::nullopt);
    const int number = Preferences::GetInt(InLifeKey(reward.index), 1);
    DataUtility::Save(SerializableDateTime{GameClock::UtcNow()}, LastAvailableTimeKey);
    _analyticsService->TrackDailyRewardAvailable(number, ConfigOf(reward), context);
    // Replaces the index of the last claim, so the comparison in TryTrackAvailableOnStart fails
    // for any index but 999 until another claim is tracked.
    Preferences::SetString(LastClaimedKey, std::string(ClaimedPrefix) + "999");
}

void DailyShopRewardAnalytics::TrackClaimedAnalytics(const DailyShopRewardData& reward) {
    const int number = Preferences::GetInt(InLifeKey(reward.index), 1);
    int secondsFromUnlock = 0;
    try {
        // With no readable time the delay is reported as 0. The absolute value keeps it from going
        // negative when the clock has been set back.
        if (DataUtility::Exist(LastAvailableTimeKey))
            secondsFromUnlock = TruncateToInt(
                std::abs((GameClock::UtcNow() - DataUtility::Get<SerializableDateTime>(LastAvailableTimeKey).Data)
                             .TotalSeconds()));
    } catch (const std::exception&) {
    }
    _analyticsService->TrackDailyRewardClaimed(number, secondsFromUnlock, ConfigOf(reward),
                                               _contextAnalytics->GetProgressContext(false, std::nullopt));
    Preferences::SetString(LastClaimedKey, ClaimedPrefix + std::to_string(reward.index));
    // Raised after the report, so a claim carries the same number as the availability before it:
    // both say 1 the first time, then 2.
    Preferences::SetInt(InLifeKey(reward.index), Saturating::Add(number, 1));
}

// Plans the availability report for the end of a cooldown. One report can be pending, so a new
// call cancels the earlier one. The reward is kept as a copy, because the caller's vector may be
// rebuilt before the timer fires.
void DailyShopRewardAnalytics::SetupNextRewardAfterClaim(DailyShopRewardData reward, double seconds) {
    if (seconds == 0)
        seconds = reward.defaultCooldownSeconds;
    _pending.Dispose();
    _pendingReward = reward;
    _pending = After(static_cast<float>(std::max(seconds, 0.0)), {this, &DailyShopRewardAnalytics::TrackAvailableLater},
                     TimeKind::Real);
}

void DailyShopRewardAnalytics::TrackAvailableLater() {
    TryTrackAvailableAnalytics(_pendingReward);
}

// Takes up the pending report again after a restart, since its timer lives in memory alone.
void DailyShopRewardAnalytics::TryTrackAvailableOnStart(const DailyShopRewardData& reward) {
    if (reward.state == DailyShopRewardState::OnCooldown) {
        double left = 0;
        try {
            const std::string key = CooldownStartKeyOf(reward.index);
            // Without a readable start the value stays 0, which means the full cooldown. If the
            // time has run out it is negative: 3600 minus 4000 gives -400, which is clamped to no
            // delay.
            if (DataUtility::Exist(key))
                left = reward.defaultCooldownSeconds -
                       (GameClock::UtcNow() - DataUtility::Get<SerializableDateTime>(key).Data).TotalSeconds();
        } catch (const std::exception&) {
        }
        SetupNextRewardAfterClaim(reward, left);
        return;
    }
    // A reward that isn't waiting is reported here just when it was itself the last one claimed.
    if (Preferences::GetString(LastClaimedKey) == ClaimedPrefix + std::to_string(reward.index))
        TryTrackAvailableAnalytics(reward);
}

}
