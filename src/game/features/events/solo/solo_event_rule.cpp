/*
 * Drives one solo event occurrence from start to end: it compares the calendar's answer with the
 * saved progress record, then starts, resumes or closes that record and keeps the slot mechanic,
 * popup, widget and timer in step with it. ShowSoloEvent is the main path: close what is over,
 * wait for payoffs, start, announce, show the widget, pay leftovers. The timer's end leads back
 * into that path through GoNextEvent, while the reward rule's close request takes a shorter one.
 * `_eventInfo` holds the last calendar answer and the progress record holds the stored id; the two
 * differ while an old occurrence is being closed.
 */
#include "game/features/events/solo/solo_event_rule.h"

#include "core/fsm/states.h"
#include "core/logging/log.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "game/features/events/solo/solo_event_views.h"
#include "game/features/events/solo_basic_event_debug_service.h"
#include "game/features/progress_system/event_progress.h"
#include "game/screens/main/main_screen_view.h"
#include "puzzle/api/game_services.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/signal_bus.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Features::Events {

using ::Mahjong::API::CollectMechanics;
using Signals = SoloBasicEventSignals;

bool SoloBasicEventFlowRule::EventAvailable() const {
    return _soloBasicEventConfigService->IsEventAvailable();
}

// The timer's subscription is not made here: StartTimer and StopTimer add and remove it with each
// run of the timer.
void SoloBasicEventFlowRule::Initialize() {
    _eventRewardRule->OnCloseEventRequested.Subscribe(this, &SoloBasicEventFlowRule::OnCloseEventRequested);
    _soloBasicEventDebugService->OnAddItems.Subscribe(this, &SoloBasicEventFlowRule::OnAddItems);
    _soloBasicEventDebugService->OnAddStages.Subscribe(this, &SoloBasicEventFlowRule::OnAddStages);
    _soloBasicEventDebugService->OnResetProgress.Subscribe(this, &SoloBasicEventFlowRule::OnResetProgress);
}

void SoloBasicEventFlowRule::Dispose() {
    StopTimer();
    EndSubscriptions();
}

std::optional<std::string> SoloBasicEventFlowRule::RunningId() const {
    if (!_eventInfo.Available)
        return std::nullopt;
    return _eventInfo.EventID;
}

// Setting the mechanic that is already current leaves the provider untouched, so callers may
// repeat None, as OnCloseEventRequested does, without checking first.
void SoloBasicEventFlowRule::SetSlotMechanic(CollectMechanics mechanic) {
    if (_slotMechanicsProvider->Current() != mechanic)
        _slotMechanicsProvider->SetCurrent(mechanic);
}

Task<> SoloBasicEventFlowRule::MainScreenCreated(bool) {
    if (!EventAvailable())
        co_return;
    // Reads the calendar just while no occurrence is held. An `_eventInfo` already filled in is
    // kept, and replacing it is left to TryStartEvent and TryCloseEvent.
    if (!_eventInfo.Available)
        _eventInfo = ReadRunningEvent();
    const std::string stored = _soloBasicEventProgress->GetEventId();
    if (IsStoredRunning()) {
        if (!_soloBasicEventProgress->IsStartedPopupShown())
            co_await ShowSoloBasicEventWidget();
        // The special story may have ended in the story: its stages and their rewards may differ.
        else if (_stateMachine->PreviousState().As<Core::FSM::IStoryState>())
            RefreshWidget();
        co_return;
    }
    // The record belongs to an occurrence that no longer runs: it ends once per run, and its creatures with it.
    if (!_eventPosted && !stored.empty()) {
        // Must come before ClearData, because SendEventEnded takes the kind and the id from the
        // stored record.
        SendEventEnded();
        _eventPosted = true;
    }
    // Also reached with an empty stored id, so a first launch leaves here with a blank record and
    // no slot mechanic, and TryStartEvent then sees a new occurrence.
    _soloBasicEventProgress->ClearData();
    _soloBasicEventProgress->SetStartedPopupShown(false);
    SetSlotMechanic(CollectMechanics::None);
}

Task<> SoloBasicEventFlowRule::TryShowSoloEvent(CancellationToken token) {
    return ShowSoloEvent(std::move(token), false);
}

// Does nothing when the event has been started already, unless the player comes from a puzzle.
// That return is where an occurrence that ran out during the level gets closed, since OnTimeOver
// does not act in a puzzle.
Task<> SoloBasicEventFlowRule::ShowSoloEvent(CancellationToken token, bool byItself) {
    if (token.IsCancelled() || !EventAvailable())
        co_return;
    const bool afterPuzzle = static_cast<bool>(_stateMachine->PreviousState().As<Core::FSM::IMahjongState>());
    if (_isEventStarted && !afterPuzzle)
        co_return;
    if (afterPuzzle)
        co_await TryCloseEvent(true);
    // TryStartEvent may clear the record, so a payoff still working on it has to finish first.
    co_await WaitForPayoff();
    TryStartEvent();
    if (_soloBasicEventProgress->IsEventCompleted())
        co_return;
    if (!_soloBasicEventProgress->IsStartedPopupShown()) {
        co_await ShowSoloEventPopup(byItself);
        // Set after the wait, so a popup cut short by the end of the app is announced again at the
        // next start.
        _soloBasicEventProgress->SetStartedPopupShown(true);
    }
    // Checked after the popup because nothing may be running, or the occurrence may have changed
    // while the player was reading.
    if (!_eventInfo.Available)
        co_return;
    co_await ShowSoloBasicEventWidget();
    // Comes after the widget is shown, since a payoff plays into that widget.
    co_await TryGiveLostRewards();
}

// Makes the record match the calendar. A different stored id means a new occurrence: the old one
// is reported as ended, the record is cleared and EventStarted is fired. The same id means a
// resume, which keeps the progress and fires nothing.
void SoloBasicEventFlowRule::TryStartEvent() {
    // Set even when no occurrence runs, so later calls of ShowSoloEvent return early until a
    // puzzle has been played or the event is closed.
    _isEventStarted = true;
    _eventInfo = ReadRunningEvent();
    if (_eventInfo.Available) {
        if (_soloBasicEventProgress->GetEventId() != _eventInfo.EventID) {
            if (!_soloBasicEventProgress->GetEventId().empty())
                SendEventEnded();
            _soloBasicEventProgress->ClearData();
            _soloBasicEventProgress->SetEventId(_eventInfo.EventID);
            _soloBasicEventProgress->SetCurrentEventType(_eventInfo.EventType);
            _signalBus->Fire(Signals::EventStarted{});
        } else {
            _soloBasicEventProgress->SetEventId(_eventInfo.EventID);
            _soloBasicEventProgress->SetCurrentEventType(_eventInfo.EventType);
        }
        // Dates already in the record are kept on a resume; the timer below takes its dates from
        // `_eventInfo` instead.
        if (!_soloBasicEventProgress->GetEventDates())
            _soloBasicEventProgress->SetEventDates(_eventInfo.StartDate, _eventInfo.EndDate);
        // A completed occurrence brings no creatures, also after a restart.
        SetSlotMechanic(_soloBasicEventProgress->IsEventCompleted()
                            ? CollectMechanics::None
                            : _soloBasicEventService->GetCurrentSlotMechanic(_eventInfo.EventType));
    }
    StartTimer();
}

void SoloBasicEventFlowRule::StartTimer() {
    // Ends the ticks of an earlier run before new ones begin, so two timers never report to the
    // rule side by side.
    _compositeDisposable.Dispose();
    _compositeDisposable = DisposableGroup();
    _soloBasicEventService->RunUpdateEventTimer(_compositeDisposable, _eventInfo.StartDate, _eventInfo.EndDate);
    // A restart without StopTimer keeps the existing subscription; a second one would handle the
    // end of the occurrence twice.
    if (!_timerSubscribed) {
        _soloBasicEventService->OnTimerUpdated.Subscribe(this, &SoloBasicEventFlowRule::OnTimerUpdated);
        _timerSubscribed = true;
    }
}

void SoloBasicEventFlowRule::StopTimer() {
    if (_timerSubscribed) {
        _soloBasicEventService->OnTimerUpdated.Unsubscribe(this);
        _timerSubscribed = false;
    }
    _compositeDisposable.Dispose();
}

void SoloBasicEventFlowRule::OnTimerUpdated(bool isOver, TimeSpan) {
    if (isOver)
        OnTimeOver();
}

// In a puzzle the end is left for ShowSoloEvent to handle afterwards. In a story it waits until
// the main screen exists, because the next popup and widget belong there.
Task<> SoloBasicEventFlowRule::OnTimeOver() {
    if (_stateMachine->CurrentState().As<Core::FSM::IMahjongState>())
        co_return;
    if (_stateMachine->IsCurrentStateStory())
        co_await WaitUntil([this] { return _viewService->IsCreatedOrShown<Screens::Main::IMainScreenView>(); });
    co_await GoNextEvent();
}

Task<> SoloBasicEventFlowRule::GoNextEvent() {
    StopTimer();
    co_await TryCloseEvent(false);
    co_await ShowSoloEvent({}, true);
}

// Returns true when the stored occurrence was closed, by this call or by the payoff it waited for,
// and false when nothing was started or the stored one still runs. The argument has no influence:
// both callers get the same steps.
Task<bool> SoloBasicEventFlowRule::TryCloseEvent(bool) {
    if (!EventAvailable() || !_isEventStarted)
        co_return false;
    _eventInfo = ReadRunningEvent();
    if (IsStoredRunning())
        co_return false;
    StopTimer();
    // Cleared before the wait, because a payoff that ends the occurrence may call TryStartEvent
    // and set the flag again; clearing it afterwards would undo that start.
    _isEventStarted = false;
    // The items of the last level, or of any payoff under way, finish in the old occurrence's record first.
    const std::string closing = _soloBasicEventProgress->GetEventId();
    co_await WaitForPayoff();
    // A payoff that paid the last stage has closed the occurrence and started the next one itself.
    if (_soloBasicEventProgress->GetEventId() != closing)
        co_return true;
    // An empty id means that no occurrence was recorded, so there is no end to report.
    if (!_soloBasicEventProgress->GetEventId().empty())
        SendEventEnded();
    _soloBasicEventProgress->ClearData();
    SetSlotMechanic(CollectMechanics::None);
    co_await HideSoloBasicEventWidget();
    co_return true;
}

// Gives back an empty response for an occurrence on the ended list, which callers treat as no
// event running. Forced kinds skip the list, since their repeated id would be refused from the
// second time on.
Core::Data::EventResponse SoloBasicEventFlowRule::ReadRunningEvent() {
    Core::Data::EventResponse running = _soloBasicEventConfigService->GetAvailableEvent();
    // A kind forced from the developer console runs under one id whenever it is forced.
    const bool forced = _soloBasicEventDebugService->GetCurrentEvent() != Core::Data::EventId::None;
    if (!running.Available || forced || !Contains(Split(Preferences::GetString(EndedIdsKey), '|'), running.EventID))
        return running;
    // The clock was set back into an occurrence that has ended: it does not pay again.
    if (running.EventID != _refusedId)
        Log::Event::Warn("Solo event {0} has ended already; the device's clock was set back", running.EventID);
    _refusedId = running.EventID;
    return {};
}

// Keeps the ids in one preference, joined by '|', oldest first, so an id must not contain that
// character. With 16 ids stored, a new one makes 17 and the first is dropped; that occurrence
// could then run again if the clock went back far enough.
void SoloBasicEventFlowRule::RememberEnded(const std::string& eventId) {
    std::vector<std::string> ended = Split(Preferences::GetString(EndedIdsKey), '|', SplitOptions::RemoveEmpty);
    if (eventId.empty() || Contains(ended, eventId))
        return;
    ended.push_back(eventId);
    if (ended.size() > RememberedEndedIds)
        ended.erase(ended.begin());
    Preferences::SetString(EndedIdsKey, Join("|", ended));
}

void SoloBasicEventFlowRule::SendEventEnded() {
    RememberEnded(_soloBasicEventProgress->GetEventId());
    _signalBus->Fire(
        Signals::EventEnded{_soloBasicEventProgress->GetCurrentEventType(), _soloBasicEventProgress->GetEventId()});
}

// Does not put the id on the ended list: a completed occurrence stays on the calendar until its
// end date, and ReadRunningEvent must still return it so that TryStartEvent finds it completed and
// sets no mechanic.
void SoloBasicEventFlowRule::SendEventCompleted() {
    _signalBus->Fire(
        Signals::EventCompleted{_soloBasicEventProgress->GetCurrentEventType(), _soloBasicEventProgress->GetEventId()});
}

Task<> SoloBasicEventFlowRule::ShowSoloEventPopup(bool byItself) {
    // A request while another waits joins it: one answer releases every waiting call.
    if (_popupCompletionSource.IsDone())
        _popupCompletionSource.Reset();
    const CompletionSource<> answer = _popupCompletionSource;
    // The announcement of an occurrence that began while the player looked comes by itself: it waits, besides the popup
    // open, for what the gate runs, where the other popups that come by themselves take their turns.
    const auto busy = [this, byItself] {
        return !_viewModel->GetAllPopupActiveViews(ViewType::Popup).empty() || (byItself && _soloThread->IsBusy());
    };
    if (busy())
        co_await WaitWhile(busy);
    // Reset right before the event, so that a claim made by a handler during Invoke counts for
    // this request. Without a claim nobody would answer, and the wait below would not end.
    _popupClaimed = false;
    OnNeedShowEventPopup.Invoke();
    if (_eventInfo.Available && _popupClaimed)
        co_await answer;
}

void SoloBasicEventFlowRule::SetResultPopupCompletionSource() {
    _popupCompletionSource.TrySet();
}

Task<> SoloBasicEventFlowRule::ShowSoloBasicEventWidget() {
    // A widget already on screen keeps the input it was created with; RefreshWidget is the way to
    // update it.
    if (_viewService->IsCreatedOrShown<ISoloBasicEventWidgetView>())
        co_return;
    co_await _viewService->Show<ISoloBasicEventWidgetView>(Make<SoloBasicEventInput>(_eventInfo));
}

Task<> SoloBasicEventFlowRule::HideSoloBasicEventWidget() {
    if (!_viewService->IsCreatedOrShown<ISoloBasicEventWidgetView>())
        co_return;
    co_await _viewService->HideView<ISoloBasicEventWidgetView>();
    // Score and collected count are zeroed after a widget was really hidden; the early return
    // above leaves them as they are.
    _soloBasicEventProgress->SetScore(0);
    _soloBasicEventProgress->SetCollectedCount(0);
}

Task<> SoloBasicEventFlowRule::TryAnimateResources(CancellationToken) {
    const int collected = _soloBasicEventProgress->GetCollectedCount();
    // Nothing is paid with an empty count, without an available event, or after completion. The
    // token is not used, so a payoff cannot be cancelled through it.
    if (collected >= 1 && EventAvailable() && !_soloBasicEventProgress->IsEventCompleted())
        co_await RunPayoff(collected, false);
}

// A collected count still in the record comes from a level whose payoff did not finish, for
// example because the app was closed.
Task<> SoloBasicEventFlowRule::TryGiveLostRewards() {
    if (_soloBasicEventProgress->GetCollectedCount() >= 1)
        co_await TryAnimateResources({});
}

Task<> SoloBasicEventFlowRule::RunPayoff(int count, bool isDebug) {
    // A counter and not a flag, because a payoff from the debug service can overlap a normal one.
    // The guard lowers it on every way out, an exception included; a count left above zero would
    // block WaitForPayoff for good.
    ++_payoffs;
    const Finally done([this] { --_payoffs; });
    co_await _eventRewardRule->TryAnimateResources(count, {}, isDebug);
}

Task<> SoloBasicEventFlowRule::WaitForPayoff() {
    if (_payoffs > 0)
        co_await WaitWhile([this] { return _payoffs > 0; });
}

// True when the started popup is still due, even with nothing collected; otherwise there must be
// collected items and the reward rule must agree.
bool SoloBasicEventFlowRule::CanGiveEventRewardOrShowPopup() {
    if (EventAvailable() && !_soloBasicEventProgress->IsStartedPopupShown())
        return true;
    if (_soloBasicEventProgress->GetCollectedCount() < 1)
        return false;
    return _eventRewardRule->CanGiveEventReward();
}

void SoloBasicEventFlowRule::UpdateProgressAfterSkip() {
    if (_soloBasicEventProgress->GetCollectedCount() > 0)
        _eventRewardRule->UpdateProgressBarAfterSkip();
}

// Answers the reward rule once the last stage is paid. If the kind is still on the calendar, the
// completed record stays, which keeps the event quiet until its end. If not, the record is cleared
// and the next occurrence starts here, without passing through ShowSoloEvent.
void SoloBasicEventFlowRule::OnCloseEventRequested() {
    StopTimer();
    HideSoloBasicEventWidget();
    _isEventStarted = false;
    SetSlotMechanic(CollectMechanics::None);
    // Reads the kind and id from the record, so it has to run before ClearData further down.
    SendEventCompleted();
    _soloBasicEventProgress->SetEventCompleted(true);
    if (_soloBasicEventService->CheckEventAvailable(_soloBasicEventProgress->GetCurrentEventType()))
        return;
    // It ended while its last stage was paid: the next one starts at once.
    _soloBasicEventProgress->ClearData();
    SetSlotMechanic(CollectMechanics::None);
    TryStartEvent();
    // AnnounceNextEvent shows the popup itself, so the flag is set now to keep ShowSoloEvent from
    // showing it a second time.
    _soloBasicEventProgress->SetStartedPopupShown(true);
    AnnounceNextEvent();
}

Task<> SoloBasicEventFlowRule::AnnounceNextEvent() {
    co_await ShowSoloEventPopup();
    // Looked at again after the popup, which may have stayed open past the end of the occurrence.
    if (_eventInfo.Available && !_soloBasicEventProgress->IsEventCompleted())
        co_await ShowSoloBasicEventWidget();
}

Task<> SoloBasicEventFlowRule::OnAddItems(int count) {
    if (!_viewModel->GetView<ISoloBasicEventWidgetView>())
        co_return;
    // The score grows by the count, while the collected count is replaced by it. A count of zero
    // or less changes the record but starts no payoff.
    _soloBasicEventProgress->AddScore(count);
    _soloBasicEventProgress->SetCollectedCount(count);
    if (count > 0)
        co_await RunPayoff(count, true);
}

void SoloBasicEventFlowRule::OnAddStages(int count) {
    if (!_viewModel->GetView<ISoloBasicEventWidgetView>())
        return;
    const StageList& stages = _soloBasicEventConfigService->GetCurrentEventConfig();
    const int stage = _soloBasicEventProgress->GetStageIndex();
    const int last = static_cast<int>(stages.size()) - 1;
    if (stage > last)
        return;
    // Stops at the last stage: with 10 stages `last` is 9, so from stage 7 a count of 5 adds
    // min(5, 2) = 2. An empty list gives `last` = -1 and has returned above.
    _soloBasicEventProgress->AddStageIndex(std::min(count, last - stage));
    // RefreshWidget draws the bar from this value, so it is brought up to the saved score first.
    _soloBasicEventProgress->SetInitialProgressBarScore(_soloBasicEventProgress->GetScore());
    RefreshWidget();
}

void SoloBasicEventFlowRule::RefreshWidget() {
    const Handle<ISoloBasicEventWidgetView> widget = _viewModel->GetView<ISoloBasicEventWidgetView>();
    const BaseEventBalanceConfig* stage = _soloBasicEventConfigService->GetCurrentStage();
    if (!widget || !stage)
        return;
    // Uses the score the bar started from and not the current one, so items whose payoff has not
    // played yet do not appear early.
    widget->SetupScoreProgress(_soloBasicEventProgress->GetInitialProgressBarScore(), stage->Stage);
    widget->SetupVisual(_soloBasicEventConfigService->GetEventConfig(), _soloBasicEventService->GetRewardSprite(),
                        _soloBasicEventService->GetRewardCountText(),
                        _soloBasicEventService->GetStageRewards().size() > 1);
}

Task<> SoloBasicEventFlowRule::OnResetProgress() {
    _soloBasicEventProgress->ClearData();
    co_await HideSoloBasicEventWidget();
    // The popup comes before TryStartEvent, so it relies on the `_eventInfo` read earlier; the id
    // returns to the record after the answer.
    co_await ShowSoloEventPopup();
    _soloBasicEventProgress->SetStartedPopupShown(true);
    TryStartEvent();
    co_await ShowSoloBasicEventWidget();
}

}
