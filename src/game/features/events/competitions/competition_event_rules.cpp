/*
 * Drives a competition on the main screen from the calendar's report to its end, and supplies the
 * views, texts, board tiles and analytics that go with it. The lifecycle rule compares the
 * calendar's event with the saved one, starts a countdown and asks the view provider for the
 * button and popups. When the countdown ends, a competition below its goal lapses, while one that
 * reached it keeps its data for the result and the prize. The signal that the prize is settled
 * leads back to the start, where the next competition is taken up. The saved progress is the
 * shared state, and because many steps suspend, conditions are tested again after waits.
 */
#include "core/extensions/container_extensions.h"
#include "core/fsm/states.h"
#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "core/resource_system/resource_case_converter.h"
#include "core/services/localization.h"
#include "core/solo/quiet_turn.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "engine/assets/assets.h"
#include "game/features/events/competition_event_debug_service.h"
#include "game/features/events/competition_event_hooks.h"
#include "game/features/events/competition_event_rule.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/competition_event_signals.h"
#include "game/features/events/competition_kinds.h"
#include "game/features/events/competitions/competition_views.h"
#include "game/features/progress_system/event_progress.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/main/main_screen_view.h"
#include "game/services/analytics/feature_analytics.h"
#include "puzzle/api/chip_types.h"
#include "puzzle/api/progress.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/signal_bus.h"
#include "runtime/type_registry.h"

#include "game/installers/installer_registry.h"
#include <set>

namespace Pelagrin::Game::Features::Events {

using namespace CompetitionEventSignals;
using Core::Data::EventId;
using Core::Data::EventResponse;
using Core::Network::NetworkTime;
using Core::ResourceSystem::ResourceCase;

namespace {

// Asks for the state's interface, not a concrete class, so any state that implements it counts. A
// null current state gives false.
bool IsPuzzleState(const Core::FSM::IStateMachine& states) {
    return dynamic_cast<const Core::FSM::IMahjongState*>(states.CurrentState().Get()) != nullptr;
}
bool IsStoryState(const Core::FSM::IStateMachine& states) {
    return dynamic_cast<const Core::FSM::IStoryState*>(states.CurrentState().Get()) != nullptr;
}

/// Shows the views of the tracked competition. A show under way counts as open, so that two quick taps open one
/// popup.
class CompetitionEventProvider final : public ICompetitionEventProvider {
public:
    Task<> ClearAllButtons() override { co_await _viewService->HideView<ICompetitionEventButtonView>(); }

    Task<> ShowEventButton(EventId eventId) override {
        if (IsCompetition(eventId))
            co_await ShowOnce(TypeId::Of<ICompetitionEventButtonView>());
    }

    Handle<ICompetitionEventButtonView> GetButtonView() override {
        return _viewModel->GetView<ICompetitionEventButtonView>();
    }

    Task<> ShowEventStartedPopup(EventId eventId) override {
        if (IsCompetition(eventId))
            co_await ShowOnce(TypeId::Of<ICompetitionStartedPopupView>());
    }

    Task<> ShowEventLeaderboardScreen(EventId eventId) override {
        if (IsCompetition(eventId))
            co_await ShowOnce(TypeId::Of<ICompetitionLeaderboardView>());
    }

private:
    // The kind only decides whether a view may be shown. It is not handed on to the view, which
    // gets a null argument, so the tracked progress should be up to date before a show is asked
    // for.
    bool IsCompetition(EventId kind) const {
        if (_kinds->Find(kind))
            return true;
        Log::Event::Error("Incorrect EventId {0}", kind);
        return false;
    }

    // A second caller returns at once and does not wait for the first one's show to finish.
    Task<> ShowOnce(TypeId type) {
        // The view's own state covers one that is already made; the set covers the gap between the
        // request and the moment that state changes.
        const ViewState state = _viewService->StateOf(type);
        if (state == ViewState::Created || state == ViewState::Shown || _showing.contains(type))
            co_return;
        _showing.insert(type);
        // Erases on every exit, an exception included. A type left in the set could not be shown
        // again.
        const Finally done([this, type] { _showing.erase(type); });
        co_await _viewService->Show(type, nullptr);
    }

    std::set<TypeId> _showing;
    Inject<ViewModel> _viewModel;
    Inject<IViewService> _viewService;
    Inject<CompetitionKinds> _kinds;
};

// Texts follow the tracked competition, not the calendar: each call looks the kind up again, so a
// switch to another competition needs no refresh here.
class CompetitionEventLocalizationProvider final : public ICompetitionEventLocalizationProvider {
public:
    std::string GetLeaderboardHeaderTitle() override { return Text(&CompetitionKind::Title); }
    std::string GetStartedPopupHeaderTitle() override { return GetLeaderboardHeaderTitle(); }
    std::string GetStartedPopupDescription() override {
        // The goal fills the placeholder of the localized text, so a goal of 50 puts 50 into the
        // description.
        return Format(Text(&CompetitionKind::StartedDescription), _configService->GetPrepareConfig().GoalCount);
    }
    std::string GetInfoBlockEventDescription() override { return Text(&CompetitionKind::InfoDescription); }

private:
    // The member pointer chooses which of the kind's localization keys to use, which keeps lookup
    // and error handling in one place. With no known kind tracked it logs an error and returns
    // empty text instead of failing.
    std::string Text(std::string CompetitionKind::* key) const {
        if (const CompetitionKind* kind = _kinds->Find(_competitionEventProgress->GetEventType()))
            return _localization->Localize(kind->*key);
        Log::Event::Error("Incorrect EventId {0}", _competitionEventProgress->GetEventType());
        return {};
    }

    Inject<CompetitionKinds> _kinds;
    Inject<Core::Services::ILocalization> _localization;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
    Inject<ICompetitionEventConfigService> _configService;
};

}

/// A tile type that a running competition of the kind adds to every level.
struct Chips {
    EventId EventType() const { return _eventType; }
    Ref<::Mahjong::API::ChipTypeSO> ChipType() const { return _chipTypeConfig; }

    FIELDS(_eventType, _chipTypeConfig);

private:
    EventId _eventType{};
    Ref<::Mahjong::API::ChipTypeSO> _chipTypeConfig;
};

/// The tile types of the competitions.
class OverridableTypesConfig final : public Object {
public:
    static constexpr std::string_view AssetPath = "events/competitions/overridable_types";

    const std::vector<Events::Chips>& Chips() const { return _chipsList; }

    FIELDS(_chipsList);

private:
    std::vector<Events::Chips> _chipsList;
};

REGISTER_TYPE(OverridableTypesConfig);

namespace {

/// A competition with tiles of its own puts them on the board of every level while it runs and is tracked.
class CompetitionEventChipsProvider final : public ICompetitionEventChipsProvider {
public:
    // Returns one tile type at most, and an empty list whenever a condition fails.
    std::vector<Ref<::Mahjong::API::ChipTypeSO>> GetOverridableTypes() const override {
        // The level number is raised by one before the comparison. With an unlock level of 10,
        // number 8 gives 9 and no tiles, while number 9 gives 10 and passes.
        if (!_configService->IsEnabledFeature() ||
            _mahjongProgress->LevelNumber() + 1 < _configService->UnlockAfterLevel())
            return {};
        // The calendar's competition must also be the tracked kind. Between the end of one and the
        // tracking of a different one, no special tiles appear.
        const EventResponse current = _competitionEventService->GetAvailableEvent();
        if (!current.Available || current.EventType != _competitionEventProgress->GetEventType())
            return {};
        // The first entry of the kind with a tile set wins; entries without a tile are passed
        // over, and later ones for the same kind have no effect.
        for (const Chips& chips : _overridableTypesConfig->Chips())
            if (chips.EventType() == current.EventType && chips.ChipType())
                return {chips.ChipType()};
        return {};
    }

private:
    // Loaded once, when the provider is built, and kept for its lifetime, so the level queries do
    // not load the asset again.
    const Ref<OverridableTypesConfig> _overridableTypesConfig =
        Assets::Load<OverridableTypesConfig>(OverridableTypesConfig::AssetPath);
    Inject<::Mahjong::API::IMahjongLevelProgress> _mahjongProgress;
    Inject<ICompetitionEventService> _competitionEventService;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
    Inject<ICompetitionEventConfigService> _configService;
};

// Turns the competition signals into analytics calls. Start and activation read the id from the
// progress when they are handled, so the competition must be tracked by then.
class CompetitionEventAnalyticsRule final : public Services::FeatureAnalytics,
                                            public IInitializable,
                                            public IDisposable {
public:
    void Initialize() override {
        _signalBus->Subscribe<CompetitionStarted>(
            this, [this] { _analyticsService->TrackCompetitionStarted(0, _progress->GetEventId(), GetContext()); });
        _signalBus->Subscribe<CompetitionActivated>(
            this, [this] { _analyticsService->TrackCompetitionActivated(0, _progress->GetEventId(), GetContext()); });
        // The id comes with the signal but the place is read from the progress, so this signal has
        // to be fired while the old data is still there.
        _signalBus->Subscribe<CompetitionEnded>(this, [this](const CompetitionEnded& ended) {
            _analyticsService->TrackCompetitionEnded(0, _progress->GetLeaderboardPosition(), ended.CompetitionId,
                                                     GetContext());
        });
        // Everything specific to the prize comes from the signal itself, which keeps the report
        // independent of the progress that is cleared right after. The items are flattened into
        // one JSON object of keys and values.
        _signalBus->Subscribe<CompetitionReward>(this, [this](const CompetitionReward& reward) {
            Json text = Json::Object();
            for (const ResourceCase& item : reward.ResourceCases)
                for (const auto& [key, value] : Core::ResourceSystem::ResourceCaseConverter::ToDictionary(item))
                    text.Set(key, value);
            _analyticsService->TrackCompetitionReward(reward.CompetitionId, 0, reward.LeaderboardPlace, text.Dump(),
                                                      GetContext());
        });
    }
    void Dispose() override { EndSubscriptions(); }

private:
    Inject<SignalBus> _signalBus;
    Inject<ProgressSystem::ICompetitionEventProgress> _progress;
};

/// Runs the life of a competition on the main screen: tracking what the calendar reports, its countdown and button,
/// the started popup, the lapse of one that missed its goal, and the result screen.
class CompetitionEventLifecycleRule final : public CompetitionEventRule,
                                            public Screens::Core::IMainScreenPartsFactory,
                                            public IInitializable,
                                            public IDisposable {
public:
    void Initialize() override {
        // The countdown started in TryStartEvent reports back through this event.
        _competitionEventService->OnTimerUpdated.Subscribe(this, &CompetitionEventLifecycleRule::OnTimerUpdated);
        _competitionEventDebugService->OnAddPoints.Subscribe(this, &CompetitionEventLifecycleRule::OnAddPointsDebug);
        _competitionEventDebugService->OnEventChanged.Subscribe(this, &CompetitionEventLifecycleRule::OnEventChanged);
        _competitionEventDebugService->OnCloseEvent.Subscribe(this, &CompetitionEventLifecycleRule::OnCloseEventDebug);
        _competitionEventDebugService->OnLeaderboardStage.Subscribe(
            this, &CompetitionEventLifecycleRule::OnLeaderboardStageDebug);
        // Fired by the reward code when a prize call ends, on its early exits too. This closes the
        // circle: the next competition is looked for as soon as the last is settled.
        _signalBus->Subscribe<EventClosed>(this, [this] { OnEventClosed(); });
    }
    void Dispose() override {
        EndSubscriptions();
        _csTimer->Dispose();
    }

    Task<> MainScreenCreated(bool) override { return TryStartEvent(); }

    bool CanGiveStartReward() override { return _competitionEventService->CanGiveStartReward(); }

    // Brings the bar straight to the saved points, for the case where no flight of points does it.
    // Without a button there is nothing to update.
    void UpdateButtonProgressBarAfterSkip() override {
        if (!_configService->IsFeatureAvailable() || _competitionEventProgress->GetEventType() == EventId::None)
            return;
        if (const Handle<ICompetitionEventButtonView> button = _competitionEventProvider->GetButtonView())
            button->AnimateProgressBar(_competitionEventProgress->GetLeaderboardData()->PointsCount,
                                       _configService->GetPrepareConfig().GoalCount);
    }

    // Shows the started popup once per tracked competition. It may wait for long, first for the
    // main screen when called in a story, then for other popups to close.
    Task<> TryShowEvent() override {
        if (!_configService->IsFeatureAvailable())
            co_return;
        if (IsStoryState(*_stateMachine))
            co_await WaitUntil([this] { return _viewService->IsCreatedOrShown<Screens::Main::IMainScreenView>(); });
        // Tested after the wait for the main screen, since the player may have entered a level
        // meanwhile. The call then gives up and the popup stays due.
        if (IsPuzzleState(*_stateMachine))
            co_return;
        co_await WaitWhile([this] { return !_viewModel->GetAllPopupActiveViews(ViewType::Popup).empty(); });
        // These tests come last because the competition can end or be cleared during the waits.
        // The first value of the pair means active, the second that a result is pending.
        if (!_competitionEventService->GetEventAvailable().first || _competitionEventProgress->IsStartedPopupShown() ||
            _competitionEventProgress->GetEventType() == EventId::None)
            co_return;
        _signalBus->Fire(CompetitionStarted{});
        co_await _competitionEventProvider->ShowEventStartedPopup(_competitionEventProgress->GetEventType());
        // Marked after the popup call has returned, so a quit before that leaves the popup due at
        // the next call.
        _competitionEventProgress->SetStartedPopupShown(true);
    }

    // The attempt is counted before it is tested. From 0, the first call gives 1 and shows
    // nothing; the second gives 2 and opens the leaderboard. A countdown that ends outside stories
    // and levels adds one as well, so the next call then opens it directly.
    Task<> TryShowResult() override {
        if (!_configService->IsFeatureAvailable() || !_competitionEventService->GetEventAvailable().second)
            co_return;
        _competitionEventProgress->AddResultScreenShownAttempts(1);
        if (_competitionEventProgress->GetResultScreenShownAttempts() > 1)
            co_await _competitionEventProvider->ShowEventLeaderboardScreen(_competitionEventProgress->GetEventType());
    }

private:
    // Can be called again at any time: it stops the old countdown, drops a kind without settings,
    // brings the tracked competition into line with the calendar and shows the button.
    Task<> TryStartEvent() {
        if (!_configService->IsFeatureAvailable() || IsPuzzleState(*_stateMachine))
            co_return;
        // Done before the availability tests, so an old countdown stops even when nothing new
        // begins, and two never run side by side.
        CreateAndStopTimers();
        ForgetUnknownKind();
        const EventResponse current = _competitionEventService->GetAvailableEvent();
        const auto [active, pending] = _competitionEventService->GetEventAvailable();
        if (!active && !pending)
            co_return;
        // Only an active competition is tracked and counted down. A pending one skips this block
        // and just gets its button, from which the result can still be reached.
        if (active) {
            if (!current.Available)
                co_return;
            // A competition tracked under another id has been overtaken. With 30 of 50 points it
            // lapses here, and its data is cleared before the new id is written, so the new one
            // does not inherit it.
            if (_competitionEventProgress->GetEventType() != EventId::None &&
                _competitionEventProgress->GetEventId() != current.EventID && !GoalReached())
                Lapse();
            // Id and type are written only when the id changes; a return to the main screen during
            // the same competition leaves them untouched.
            if (_competitionEventProgress->GetEventId() != current.EventID) {
                _competitionEventProgress->SetEventId(current.EventID);
                _competitionEventProgress->SetEventType(current.EventType);
            }
            _competitionEventService->KeepTrackedEnd();
            // The countdown belongs to the group made above, so disposing that group is what stops
            // it.
            _competitionEventService->RunUpdateTimer(_csTimer, current.StartDate, current.EndDate);
        }
        // Shared by the active and the pending case. The type is read again because the steps
        // above may have set or cleared it.
        if (_competitionEventProgress->GetEventType() != EventId::None)
            co_await _competitionEventProvider->ShowEventButton(_competitionEventProgress->GetEventType());
    }

    /// A save that tracks a kind which is no competition (written by another version), or one that the settings
    /// no longer hold, starts afresh.
    void ForgetUnknownKind() {
        const EventId kind = _competitionEventProgress->GetEventType();
        if (kind == EventId::None || _configService->HasSettings(kind))
            return;
        Log::Event::Warn("The saved competition is of the kind {0}, which is none; it is dropped", kind);
        _competitionEventProgress->ClearData();
    }

    // The group is replaced after it is disposed, so that the next countdown has a live one to
    // join.
    void CreateAndStopTimers() {
        _csTimer->Dispose();
        _csTimer = std::make_shared<DisposableGroup>();
    }

    // The goal itself counts as reached: with a goal of 50, 50 points pass and 49 do not.
    bool GoalReached() const {
        return _competitionEventProgress->GetLeaderboardData()->PointsCount >=
               _configService->GetPrepareConfig().GoalCount;
    }

    /// The competition ends without a result.
    void Lapse() {
        // The signal must come before the clearing: the analytics handler still reads the
        // leaderboard place from the progress, and the id is copied into the signal from there.
        _signalBus->Fire(CompetitionEnded{_competitionEventProgress->GetEventId()});
        _competitionEventProgress->ClearData();
    }

    // Ticks before the end are ignored, and so is an end with nothing tracked, for instance after
    // the competition has already lapsed.
    void OnTimerUpdated(bool isOver, TimeSpan) {
        if (!isOver || _competitionEventProgress->GetEventType() == EventId::None)
            return;
        // Counts as the first result attempt, so the next TryShowResult goes from 1 to 2 and opens
        // the leaderboard. It stands before the lapse, which clears the progress.
        if (!IsStoryState(*_stateMachine) && !IsPuzzleState(*_stateMachine))
            _competitionEventProgress->AddResultScreenShownAttempts(1);
        // When the goal was reached the data is kept, because the result screen and the prize are
        // worked out from it.
        if (!GoalReached())
            Lapse();
        // Not awaited, so the tick handler returns without waiting for the next button or popup.
        OnCountdownEnded();
    }

    // The buttons hear the same tick after this rule; the next competition's button comes a frame later, so that it
    // does not take the old one's end for its own. Its popup comes by itself, so it waits its turn at the gate. In a
    // story it waits for the main screen without the turn: the story's repairs and its tutorial wait for the gate, and
    // a stage that lets the player go nowhere but to its mark would never end.
    Task<> OnCountdownEnded() {
        co_await NextFrame();
        co_await TryStartEvent();
        // Each round waits for a suitable screen, takes a turn and tests the screen again, because
        // waiting in line can take long enough for a story to begin.
        while (true) {
            if (!CanShowStartedPopup())
                co_await WaitUntil([this] { return CanShowStartedPopup(); });
            // The turn lives as long as this variable. It is held while the popup is shown and
            // handed back at the end of the round or on return.
            const Core::Solo::SoloControl turn = co_await Core::Solo::AwaitQuietTurn(_soloThread, _viewModel);
            // A story entered while it waited in line: the turn goes back, and the popup waits on.
            if (CanShowStartedPopup()) {
                co_await TryShowEvent();
                co_return;
            }
        }
    }

    /// Outside a story, or in one with the main screen still made beneath it, where the started popup shows at once.
    bool CanShowStartedPopup() {
        return !IsStoryState(*_stateMachine) || _viewService->IsCreatedOrShown<Screens::Main::IMainScreenView>();
    }

    // The order matters: the popup call shows nothing unless the next competition is already
    // tracked.
    Task<> OnEventClosed() {
        co_await TryStartEvent();
        co_await TryShowEvent();
    }

    void OnAddPointsDebug(int value) {
        if (_competitionEventProgress->GetEventType() == EventId::None)
            return;
        _scoreRule->ImplementScore(value);
        _signalBus->Fire(AddPointDebug{});
    }

    // The old button is hidden first because the provider skips a view that is already shown; left
    // up, it would stay in place of the new competition's button.
    Task<> OnEventChanged() {
        co_await _competitionEventProvider->ClearAllButtons();
        _competitionEventProgress->ClearData();
        co_await TryStartEvent();
        co_await TryShowEvent();
    }

    Task<> OnCloseEventDebug() {
        if (_competitionEventProgress->GetEventType() == EventId::None)
            co_return;
        // Below the goal there is no result to show, so the competition is dropped and the next
        // one is started at once.
        if (!GoalReached()) {
            _signalBus->Fire(CloseEventDebug{});
            _competitionEventProgress->ClearData();
            co_await TryStartEvent();
            co_await TryShowEvent();
            co_return;
        }
        // The close signal is sent when the leaderboard reports that it has opened. The
        // subscription lasts only for this one show, so that later openings do not close anything.
        _signalBus->Subscribe<LeaderboardOpened>(this, [this] { _signalBus->Fire(CloseEventDebug{}); });
        co_await _competitionEventProvider->ShowEventLeaderboardScreen(_competitionEventProgress->GetEventType());
        _signalBus->Unsubscribe<LeaderboardOpened>(this);
        // Cleared only after the leaderboard call, since the screen is shown for the competition
        // still tracked.
        _competitionEventProgress->ClearData();
        co_await _competitionEventProvider->ClearAllButtons();
    }

    // Scores the full goal count in one go and then runs the usual start reward with its panel and
    // leaderboard; the stage signal follows once all of that has returned.
    Task<> OnLeaderboardStageDebug() {
        if (_competitionEventProgress->GetEventType() == EventId::None)
            co_return;
        _scoreRule->ImplementScore(_configService->GetPrepareConfig().GoalCount);
        co_await _competitionEventRewardRule->TryGiveStartReward();
        _signalBus->Fire(LeaderboardStageDebug{});
    }

    // Starts as an empty group instead of null, so the first call that disposes it needs no test.
    std::shared_ptr<DisposableGroup> _csTimer = std::make_shared<DisposableGroup>();
    Inject<SignalBus> _signalBus;
    Inject<ViewModel> _viewModel;
    Inject<IViewService> _viewService;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<Core::Solo::ISoloThread> _soloThread;
    Inject<ICompetitionEventConfigService> _configService;
    Inject<ICompetitionEventService> _competitionEventService;
    Inject<ICompetitionEventProvider> _competitionEventProvider;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
    Inject<CompetitionEventRewardRule> _competitionEventRewardRule;
    Inject<ICompetitionEventDebugService> _competitionEventDebugService;
    Inject<CompetitionEventScoreRule> _scoreRule;
};

}

// Declared here because their definitions are in other source files. The signatures and the
// namespace must match those definitions, or linking fails.
void InstallCompetitionEventViews(Container& container);
void InstallCompetitionEventRewards(Container& container);

void CompetitionEventInstaller::Install(Container& container) {
    InstallService<CompetitionEventChipsProvider>(container);
    InstallService<CompetitionEventProvider>(container);
    InstallService<CompetitionEventLocalizationProvider>(container);
    InstallCompetitionEventRewards(container);
    InstallRule<CompetitionEventLifecycleRule>(container);
    InstallRule<CompetitionEventAnalyticsRule>(container);
    InstallCompetitionEventViews(container);
}

REGISTER_INSTALLER(Features, CompetitionEventInstaller, CompetitionEventServicesInstaller);

}
