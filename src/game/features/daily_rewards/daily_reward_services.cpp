/*
 * Decides when a calendar card can be claimed, counts down to local midnight and opens the popup
 * when the day turns. The saved progress is the shared state: the claim check repairs and restarts
 * it, the calendar rule reads it for the opening signal, and the migration rule fills it from the
 * older save. When a countdown runs out, its event leads the calendar rule to wait for a free
 * moment, check again and ask the provider for the popup. The signal for collected rewards then
 * starts the next countdown and is reported to analytics.
 */
#include "core/extensions/container_extensions.h"
#include "core/fsm/states.h"
#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "core/resource_system/resource_case_converter.h"
#include "core/services/ftue_config_service.h"
#include "core/services/norva_config_service.h"
#include "core/solo/quiet_turn.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "game/features/daily_rewards/daily_reward_popup.h"
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/installers/installer_registry.h"
#include "game/screens/main/main_screen_view.h"
#include "game/services/analytics/feature_analytics.h"
#include "puzzle/api/progress.h"
#include "runtime/loop.h"
#include "runtime/saturating.h"
#include "runtime/signal_bus.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::DailyRewards {

using Core::Network::NetworkTime;
using Core::ResourceSystem::ResourceCase;
using ProgressSystem::IDailyRewardProgress;

namespace {

// Adds the day before cutting off the time, so the result is later than the input: 14:30 on the
// 5th gives 00:00 on the 6th, and exactly 00:00 on the 5th gives the 6th too.
DateTime NextMidnight(DateTime time) {
    return (time + TimeSpan::FromDays(1)).Date();
}

// Holds no state of its own beyond the event's subscribers: each answer is worked out from the
// saved progress and the current local time.
class DailyRewardService final : public IDailyRewardService {
public:
    static constexpr float TickSeconds = 0.2f;

    // Compares the midnight after the last claim with today. For a claim on the 5th, that midnight
    // is the 6th: on the 5th it is still ahead and the answer is no, on the 6th the next card is
    // due, and from the 7th on the week starts again. This is a query that can write to the save,
    // so read the saved day and month after it, not before.
    bool CanClaimReward() override {
        const DateTime now = NetworkTime::GetLocalTime();
        DateTime last = _progress->GetLastClaimedDateTimeIndex();
        // Runs before the early return below, so a calendar without a last claim has its indexes
        // repaired as well.
        KeepIndexesInRange();
        if (last == DateTime::MinValue())
            return true;
        // The game's time never goes back, so a claim after it comes from a damaged save or another device's clock:
        // it counts as made now, and the next card waits for the next midnight, whatever that clock said.
        if (last > now) {
            Log::Game::Warn("The calendar's last claim {0} is later than now; it counts as made now",
                            last.ToString("o"));
            last = now;
            // Saving the corrected time keeps the wait to one midnight; corrected only in memory,
            // the claim would move along with the clock at each check and the card would not come
            // due until the foreign time had passed.
            _progress->SetLastClaimedDateTimeIndex(last);
        }
        const DateTime nextDay = NextMidnight(last);
        // Only the week is lost by a missed day; the month's count stays. Clearing the last claim
        // makes later calls return early with the same answer, until a new claim is saved.
        if (nextDay < now.Date()) {
            _progress->SetDayIndex(0);
            _progress->SetLastClaimedDateTimeIndex(DateTime::MinValue());
            return true;
        }
        return nextDay <= now;
    }

    // The card at `progressIndex` is Current only while it can be claimed, otherwise it waits as
    // Unavailable. With progress 2 and a claim due, cards 0 and 1 are Claimed, 2 is Current and 3
    // to 6 are Unavailable. The progress comes from the caller, so a week restarted by the check
    // inside shows only once the caller has read the day again.
    DailyRewardCardStatus GetCardStatus(int index, int progressIndex) override {
        if (index == progressIndex && CanClaimReward())
            return DailyRewardCardStatus::Current;
        return index < progressIndex ? DailyRewardCardStatus::Claimed : DailyRewardCardStatus::Unavailable;
    }

    // The callback shares ownership of the group, so the group outlives a caller that lets go of
    // its own pointer while the countdown runs.
    void RunUpdateTimer(std::shared_ptr<DisposableGroup> group, DateTime endDate) override {
        group->Add(Interval(TickSeconds, {this, [this, group, endDate] { Tick(group, endDate); }}, FirstTick::AtOnce,
                            TimeKind::Real));
    }

private:
    void Tick(const std::shared_ptr<DisposableGroup>& group, DateTime endDate) {
        if (group->IsDisposed())
            return;
        const DateTime now = NetworkTime::GetLocalTime();
        // On the closing tick the time left is zero or negative, so listeners should look at the
        // flag before they show it.
        const bool isOver = now >= endDate;
        OnTimerUpdated.Invoke(isOver, endDate - now);
        // A handler may have started the next countdown in a group of its own by now: this one ends all the same.
        if (isOver)
            group->Dispose();
    }

    // A save from another version, or edited by hand, may hold a card or a month day that does not exist; such a card
    // could never be claimed, and the calendar would come back unclaimable every day.
    void KeepIndexesInRange() {
        const int day = _progress->GetDayIndex();
        // Indexes count from 0: days 0 to 6 and month days 0 to 29 are kept, and a value such as 7
        // or 30 goes back to 0. The two are checked apart, so a bad day does not cost the month.
        if (day < 0 || day >= WEEK_DAYS_COUNT) {
            Log::Game::Error("The calendar's saved day {0} has no card; the week starts again", day);
            _progress->SetDayIndex(0);
        }
        const int month = _progress->GetMonthIndex();
        if (month < 0 || month >= MONTH_DAYS_COUNT) {
            Log::Game::Error("The calendar's saved month day {0} is out of the month; the month starts again", month);
            _progress->SetMonthIndex(0);
        }
    }

    Inject<IDailyRewardProgress> _progress;
};

class DailyRewardConfigService final : public IDailyRewardConfigService {
public:
    int UnlockAfterLevel() const override { return _ftueConfig->ShowDailyRewardAfterLevel(); }
    bool IsEnabledFeature() const override { return true; }
    // The level itself counts: with a threshold of 10, the calendar opens at level 10.
    // `IsEnabledFeature` is not consulted here.
    bool IsFeatureAvailable() const override { return _levelProgress->LevelNumber() >= UnlockAfterLevel(); }
    std::vector<DailyRewardConfigData> GetDailyRewardConfig() const override { return _configs; }

private:
    Inject<Core::Services::IFtueConfigService> _ftueConfig;
    Inject<::Mahjong::API::IMahjongLevelProgress> _levelProgress;
    Inject<Core::Services::INorvaConfigService> _configService;
    // The initializer reads `_configService`, so this member has to stay declared below it. The
    // list is copied once, when the service is built.
    std::vector<DailyRewardConfigData> _configs = _configService->GetDailyRewardConfig().DailyRewardConfigs;
};

// Needs no code: the interface holds the events and their triggers, and the calendar rule
// subscribes to them.
class DailyRewardDebugService final : public IDailyRewardDebugService {};

class DailyRewardProvider final : public IDailyRewardProvider {
public:
    // With a popup already created or shown, an empty task is returned, so the caller does not
    // wait for that one to close.
    Task<> ShowDailyRewardPopup() override {
        if (_viewService->IsCreatedOrShown<IDailyRewardPopupView>())
            return {};
        return _viewService->Show<IDailyRewardPopupView>();
    }

private:
    Inject<IViewService> _viewService;
};

/// Opens the calendar when a new day begins, and at its place in what the main screen runs.
class DailyRewardCalendarRule final : public DailyRewardRule, public IInitializable, public IDisposable {
public:
    // Subscribes before the countdown starts, because its first tick comes at once.
    void Initialize() override {
        _service->OnTimerUpdated.Subscribe(this, &DailyRewardCalendarRule::OnTimerUpdated);
        _debugService->OnClaimReward.Subscribe(this, &DailyRewardCalendarRule::ClaimRewardDebug);
        _debugService->OnResetProgress.Subscribe(this, [this] { _progress->ClearData(); });
        // The console's count is stored unchecked; the next claim check puts a value outside 0 to
        // 29, such as 30, back to 0.
        _debugService->OnAddItems.Subscribe(this, [this](int count) { _progress->SetMonthIndex(count); });
        _signalBus->Subscribe<DailyRewardSignals::RewardsCollected>(
            this, [this](const DailyRewardSignals::RewardsCollected&) { StartCountdown(); });
        StartCountdown();
    }
    void Dispose() override {
        EndSubscriptions();
        _signalBus->Unsubscribe<DailyRewardSignals::RewardsCollected>(this);
        _countdown->Dispose();
    }

    // The screen is locked from the start only for a calendar that will open: below its level it never does.
    bool CanShowDailyReward() override { return _configService->IsFeatureAvailable() && _service->CanClaimReward(); }

    // The claim check has to come before the signal: it may restart the week. With a saved day
    // index of 4 and a missed day, the signal carries day 1, not 5. The signal goes out before the
    // wait, since that ends only when the popup has closed.
    Task<> TryShowDailyReward() override {
        if (!_configService->IsFeatureAvailable() || !_service->CanClaimReward())
            co_return;
        _signalBus->Fire(DailyRewardSignals::PopupOpened{_progress->GetMonthIndex() + 1, _progress->GetDayIndex() + 1,
                                                         Services::AnalyticsOpenType::ForceOpened});
        co_await _provider->ShowDailyRewardPopup();
    }

private:
    // Ends the running countdown first, so that two of them never raise the shared timer event
    // side by side. A disposed group stops its ticks, hence a new group for each countdown.
    void StartCountdown() {
        _countdown->Dispose();
        _countdown = std::make_shared<DisposableGroup>();
        _service->RunUpdateTimer(_countdown, NextMidnight(NetworkTime::GetLocalTime()));
    }

    // The task is not awaited, so the tick does not wait for the popup.
    void OnTimerUpdated(bool isOver, TimeSpan) {
        if (isOver)
            NewDay();
    }

    /// The calendar comes by itself: it waits for its turn at the gate, after whatever popup is open.
    Task<> NewDay() {
        // During a puzzle no popup is opened; only the next countdown starts. A story is waited
        // out until the main screen is there, and the countdown starts after that, so its midnight
        // is reckoned from the time the wait ended.
        const Ref<Core::FSM::IStateBase> state = _stateMachine->CurrentState();
        if (dynamic_cast<Core::FSM::IMahjongState*>(state.Get())) {
            StartCountdown();
            co_return;
        }
        if (_stateMachine->IsCurrentStateStory())
            co_await WaitUntil([this] { return _viewService->IsCreatedOrShown<Screens::Main::IMainScreenView>(); });
        StartCountdown();
        // `turn` is not used again but has to stay in scope until the popup has closed. The card
        // may have been claimed during the wait, which is why `TryShowDailyReward` checks once
        // more.
        const Core::Solo::SoloControl turn = co_await Core::Solo::AwaitQuietTurn(_soloThread, _viewModel);
        co_await TryShowDailyReward();
    }

    // Moves the last claim back one day, which makes the next card due without restarting the
    // week: at 15:00 on the 6th the claim becomes 15:00 on the 5th, and its next midnight is
    // today's. The level is not checked, and no opening signal is fired.
    Task<> ClaimRewardDebug() {
        _progress->SetLastClaimedDateTimeIndex(NetworkTime::GetLocalTime() - TimeSpan::FromDays(1));
        co_await _provider->ShowDailyRewardPopup();
    }

    Inject<IDailyRewardService> _service;
    Inject<IDailyRewardConfigService> _configService;
    Inject<IDailyRewardProvider> _provider;
    Inject<IDailyRewardDebugService> _debugService;
    Inject<IDailyRewardProgress> _progress;
    Inject<SignalBus> _signalBus;
    Inject<ViewModel> _viewModel;
    Inject<IViewService> _viewService;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<Core::Solo::ISoloThread> _soloThread;
    // Starts as an empty group, so the first `StartCountdown` and an early `Dispose` have
    // something to dispose.
    std::shared_ptr<DisposableGroup> _countdown = std::make_shared<DisposableGroup>();
};

/// Carries the progress of the calendar's first version over, once.
class DailyRewardMigrationRule final : public IInitializable {
public:
    // An old save without a collection day has nothing to carry over. Otherwise a daily index of 2
    // becomes 3 and 6 becomes 0; the saturating sum keeps a huge index from overflowing. Values
    // out of range are left to the next claim check. The completion mark comes last, after all
    // three values are written.
    void Initialize() override {
        if (_oldProgress->NeedMigration() || _oldProgress->GetRewardCollectedDay() == DateTime::MinValue())
            return;
        // The old week counted its last claimed card, so its last card carries over to the first.
        _progress->SetDayIndex(Saturating::Add(_oldProgress->GetDailyIndex(), 1) %
                               IDailyRewardService::WEEK_DAYS_COUNT);
        _progress->SetMonthIndex(_oldProgress->GetMonthlyIndex());
        _progress->SetLastClaimedDateTimeIndex(_oldProgress->GetRewardCollectedDay());
        _oldProgress->SetMigrationCompleted();
    }

private:
    Inject<IDailyRewardProgress> _progress;
    Inject<ProgressSystem::IOldDailyRewardProgress> _oldProgress;
};

class DailyRewardAnalyticsRule final : public Services::FeatureAnalytics, public IInitializable, public IDisposable {
public:
    void Initialize() override {
        _signalBus->Subscribe<DailyRewardSignals::PopupOpened>(this, [this](const DailyRewardSignals::PopupOpened& s) {
            _analyticsService->TrackDailyRewardOpened(s.MonthIndex, s.DayIndex, s.OpenType, GetContext());
        });
        _signalBus->Subscribe<DailyRewardSignals::RewardsCollected>(
            this, [this](const DailyRewardSignals::RewardsCollected& s) {
                // The progress number goes before the day number here, the reverse of the signal's
                // own order; both are integers, so the compiler would not notice a swap.
                _analyticsService->TrackDailyRewardCollected(s.NumberOfProgress, s.DayNumber, RewardText(s.Rewards),
                                                             GetContext());
            });
    }
    void Dispose() override {
        _signalBus->Unsubscribe<DailyRewardSignals::PopupOpened>(this);
        _signalBus->Unsubscribe<DailyRewardSignals::RewardsCollected>(this);
    }

private:
    /// The first reward of a kind names its count.
    static std::string RewardText(const std::vector<ResourceCase>& rewards) {
        // Builds one object for all the rewards. If two of them share a key, with 100 and then 50,
        // the text keeps 100: the counts are not added up. An empty list gives an empty object.
        Json text = Json::Object();
        for (const ResourceCase& reward : rewards) {
            for (const auto& [key, value] : Core::ResourceSystem::ResourceCaseConverter::ToDictionary(reward)) {
                if (!text.Find(key))
                    text.Set(key, value);
            }
        }
        return text.Dump();
    }

    Inject<SignalBus> _signalBus;
};

}

// The classes above live in an unnamed namespace, so other source files cannot name them and
// depend on the interfaces instead.
void DailyRewardInstaller::Install(Container& container) {
    InstallRule<DailyRewardCalendarRule>(container);
    InstallRule<DailyRewardMigrationRule>(container);
    InstallRule<DailyRewardAnalyticsRule>(container);
    InstallSignalSync<DailyRewardSignals::PopupOpened>(container);
    InstallSignalSync<DailyRewardSignals::RewardsCollected>(container);
    InstallService<DailyRewardService>(container);
    InstallService<DailyRewardDebugService>(container);
    InstallService<DailyRewardConfigService>(container);
    InstallService<DailyRewardProvider>(container);
    InstallDailyRewardViews(container);
}

REGISTER_INSTALLER(Features, DailyRewardInstaller);

}
