/*
 * Carries out the events page's commands: choosing a competition or a solo event, pushing a
 * competition on, resetting solo progress, and restarting or nearly filling the star box. Tools
 * own the widgets and pass clicks to their DevelopmentAction, which calls a debug service. The
 * competition action also checks the configuration, the tracked event and the current game state,
 * and shows a notice when a step cannot take effect. Tools that subscribe in WhenEnabled collect
 * the subscriptions in a group that is cleared on disabling; the others subscribe once in OnAwake.
 */
#include "game/features/in_game_debug/pages/events_page.h"

#include "core/fsm/states.h"
#include "engine/text/text.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/solo_basic_event_debug_service.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/star_box/star_box.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

// The dropdowns and tools are registered, the action classes are not. A new tool on this page
// needs its own line here.
REGISTER_TYPE(CompetitionEventDropdown);
REGISTER_TYPE(SoloBasicEventDropdown);
REGISTER_TYPE(CompetitionEventDebugTool);
REGISTER_TYPE(CompetitionEventSelectTool);
REGISTER_TYPE(SoloBasicEventTool);
REGISTER_TYPE(SoloBasicSelectEventTool);
REGISTER_TYPE(StarBoxDebugTool);

namespace {

// A dynamic_cast of a null pointer gives null, so having no current state counts as being outside
// a level, just like a state of another kind.
bool InPuzzle(const Core::FSM::IStateMachine& states) {
    return dynamic_cast<const Core::FSM::IMahjongState*>(states.CurrentState().Get()) != nullptr;
}

}

// The switch is tested before the level, because naming a level to reach would mislead while the
// whole feature is off. With an unlock level of 20 the second text reads "Competitions open after
// level 20."
std::string CompetitionEventAction::WhyUnavailable() const {
    if (!_config->IsEnabledFeature())
        return "Competitions are switched off in the remote configuration.";
    if (!_config->IsFeatureAvailable())
        return Format("Competitions open after level {0}.", _config->UnlockAfterLevel());
    return {};
}

// Asks WhyUnavailable first: the advice to choose a competition is of no use to a player for whom
// none can run.
std::string CompetitionEventAction::WhyNotNow() const {
    if (std::string why = WhyUnavailable(); !why.empty())
        return why;
    if (_progress->GetEventType() == Core::Data::EventId::None)
        return "No competition runs now: choose one above, or move the date into one.";
    return {};
}

void CompetitionEventAction::SetCurrentEvent(Events::CompetitionEventTypesData value) {
    // The choice is stored before any check, so it is kept even when a notice follows. The notices
    // explain a delay or an obstacle; they do not refuse the choice.
    _debugService->SetCurrentEvent(static_cast<int>(value));
    // Choosing None leaves nothing to start, so neither notice applies.
    if (value == Events::CompetitionEventTypesData::None)
        return;
    if (const std::string why = WhyUnavailable(); !why.empty())
        _viewFactory->ShowNotice(why);
    // The competition's rule starts a competition only outside a level.
    else if (InPuzzle(*_stateMachine))
        _viewFactory->ShowNotice(Format("{0} is chosen: it starts once the level is left.", ToString(value)));
}

// Stops at the first reason and calls the service only when there is none. Returning the notice
// call compiles because both functions return void.
void CompetitionEventAction::CloseEvent() {
    if (const std::string why = WhyNotNow(); !why.empty())
        return _viewFactory->ShowNotice(why);
    _debugService->CloseEvent();
}

void CompetitionEventAction::LeaderboardStage() {
    if (const std::string why = WhyNotNow(); !why.empty())
        return _viewFactory->ShowNotice(why);
    _debugService->SkipFirstPart();
}

// The exchange returns the old flag: false on the first call, which subscribes, and true on later
// ones, which leave. SoloBasicEventTool calls this on every enabling, so without the flag each
// added stage would be reported several times.
void SoloBasicEventAction::Invoke() {
    if (std::exchange(_forwarding, true))
        return;
    _debugService->OnAddStages.Subscribe(this, [this](int count) { OnStageUpdated.Invoke(count); });
}

Core::Data::EventId SoloBasicEventAction::CurrentEvent() const {
    return _debugService->GetCurrentEvent();
}

void SoloBasicEventAction::SetCurrentEvent(Core::Data::EventId value) {
    _debugService->SetCurrentEvent(value);
}

std::string SoloBasicEventAction::EventId() const {
    return _debugService->GetSoloEventId();
}

void SoloBasicEventAction::ResetProgress() {
    _debugService->ResetProgress();
}

int SoloBasicEventAction::GetCurrentStage() const {
    return _debugService->GetCurrentStage();
}

// Each button is optional, so a layout that has only one of them still works.
void CompetitionEventDebugTool::OnAwake() {
    DebugToolBase::OnAwake();
    if (_leaderboardStage)
        _leaderboardStage->OnClick.Subscribe(this, [this] { DevelopmentAction->LeaderboardStage(); });
    if (_closeEvent)
        _closeEvent->OnClick.Subscribe(this, [this] { DevelopmentAction->CloseEvent(); });
}

// Shows the choice that the service already holds. Later choices travel the other way, through the
// handler set in WhenEnabled.
void CompetitionEventSelectTool::WhenStarted() {
    if (_dropdown && DevelopmentAction)
        _dropdown->SetValue(DevelopmentAction->CurrentEvent(), false);
}

// Clearing first means that two enablings in a row still leave one handler, so a choice is not
// applied twice.
void CompetitionEventSelectTool::WhenEnabled() {
    _listening.Clear();
    if (_dropdown)
        _listening.Add(_dropdown->OnClick.Subscribe(this, [this](Events::CompetitionEventTypesData value) {
            if (DevelopmentAction)
                DevelopmentAction->SetCurrentEvent(value);
        }));
}

// Stages count from zero in the data and from one on screen: index 4 gives "Current Stage: 5".
std::string SoloBasicEventTool::StageTitle(int stageIndex) {
    return Format("Current Stage: {0}", stageIndex + 1);
}

void SoloBasicEventTool::WhenEnabled() {
    _listening.Clear();
    if (!DevelopmentAction)
        return;
    // Starts the forwarding, without which OnStageUpdated would not be raised and the title would
    // stay as it was.
    DevelopmentAction->Invoke();
    // The count is ignored because UpdateTitle reads the stage afresh from the service.
    _listening.Add(DevelopmentAction->OnStageUpdated.Subscribe(this, [this](int) { UpdateTitle(); }));
    if (_resetProgress)
        _listening.Add(_resetProgress->OnClick.Subscribe(this, [this] { DevelopmentAction->ResetProgress(); }));
    if (_eventIdText) {
        const std::string eventId = DevelopmentAction->EventId();
        _eventIdText->SetText(eventId);
        // No blank line while the calendar has found no solo event.
        _eventIdText->GetNode().SetActive(!eventId.empty());
    }
    // Catches up with stages added while the tool was disabled and not listening.
    UpdateTitle();
}

void SoloBasicEventTool::UpdateTitle() {
    if (_currentStageTitle && DevelopmentAction)
        _currentStageTitle->SetText(StageTitle(DevelopmentAction->GetCurrentStage()));
}

void SoloBasicSelectEventTool::WhenStarted() {
    if (_dropdown && DevelopmentAction)
        _dropdown->SetValue(DevelopmentAction->CurrentEvent(), false);
}

void SoloBasicSelectEventTool::WhenEnabled() {
    _listening.Clear();
    if (_dropdown)
        _listening.Add(_dropdown->OnClick.Subscribe(this, [this](Core::Data::EventId value) {
            if (DevelopmentAction)
                DevelopmentAction->SetCurrentEvent(value);
        }));
}

void StarBoxDebugAction::Invoke() {
    _starBoxDebugService->RestartBoxProgress();
}

void StarBoxDebugAction::AddScore() {
    _starBoxDebugService->AddStarsToFinish();
}

// Adds two buttons to what the base sets up, so the base call has to stay.
void StarBoxDebugTool::OnAwake() {
    DebugButtonTool::OnAwake();
    if (_preFinished)
        _preFinished->OnClick.Subscribe(this, [this] { DevelopmentAction->AddScore(); });
    if (_restart)
        _restart->OnClick.Subscribe(this, [this] { DevelopmentAction->Invoke(); });
}

}
