#pragma once

#include "core/data/remote/event_calendar_config.h"
#include "game/features/events/competition_event_debug_service.h"
#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"
#include "game/features/in_game_debug/enum_dropdown.h"
#include "game/features/in_game_debug/in_game_debug_service.h"

namespace Pelagrin::Game::Features::Events {
class ICompetitionEventConfigService;
class ISoloBasicEventDebugService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class ICompetitionEventProgress;
}
namespace Pelagrin::Core::FSM {
class IStateMachine;
}
namespace Pelagrin::Game::Features::StarBox {
class IStarBoxDebugService;
}

namespace Pelagrin::Game::Features::InGameDebug {

class CompetitionEventDropdown final : public EnumDropdown<Events::CompetitionEventTypesData> {};
class SoloBasicEventDropdown final : public EnumDropdown<Core::Data::EventId> {};

/// The competition's debug steps act on the competition that the game tracks; without one, or where the competition's
/// rule does not run, they say so on the console instead of doing nothing.
class CompetitionEventAction final : public IDebugAction {
public:
    void Invoke() override {}
    Events::CompetitionEventTypesData CurrentEvent() const { return _debugService->GetCurrentEvent(); }
    void SetCurrentEvent(Events::CompetitionEventTypesData value);
    void CloseEvent();
    void LeaderboardStage();

    /// Why no competition can run for this player; empty when one can.
    std::string WhyUnavailable() const;
    /// Why the two steps cannot run now; empty when they can.
    std::string WhyNotNow() const;

private:
    Inject<Events::ICompetitionEventDebugService> _debugService;
    Inject<ProgressSystem::ICompetitionEventProgress> _progress;
    Inject<Events::ICompetitionEventConfigService> _config;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<InGameDebugViewFactory> _viewFactory;
};

class SoloBasicEventAction final : public IDebugAction {
public:
    /// Raised with the count of every stage that the give-out page adds.
    Event<int> OnStageUpdated;

    /// Passes the debug service's added stages on to `OnStageUpdated`.
    void Invoke() override;
    Core::Data::EventId CurrentEvent() const;
    void SetCurrentEvent(Core::Data::EventId value);
    /// The id of the solo occurrence that the calendar found last.
    std::string EventId() const;
    void ResetProgress();
    int GetCurrentStage() const;

private:
    Inject<Events::ISoloBasicEventDebugService> _debugService;
    bool _forwarding = false;
};

/// The competition's two steps.
class CompetitionEventDebugTool final : public DebugToolBase<CompetitionEventAction> {
private:
    void OnAwake() override;

    Handle<Button> _leaderboardStage;
    Handle<Button> _closeEvent;

    FIELDS(_leaderboardStage, _closeEvent);
};

/// The competition to run: a choice is stored and starts it.
class CompetitionEventSelectTool final : public DebugToolBase<CompetitionEventAction> {
private:
    void WhenStarted() override;
    void WhenEnabled() override;
    void WhenDisabled() override { _listening.Clear(); }

    Handle<CompetitionEventDropdown> _dropdown;
    DisposableGroup _listening;

    FIELDS(_dropdown);
};

/// The solo event's stage and id, and a reset of its progress.
class SoloBasicEventTool final : public DebugToolBase<SoloBasicEventAction> {
public:
    /// "Current Stage: 1" at the first stage.
    static std::string StageTitle(int stageIndex);

private:
    void WhenEnabled() override;
    void WhenDisabled() override { _listening.Clear(); }
    void UpdateTitle();

    Handle<Button> _resetProgress;
    Handle<Text> _currentStageTitle;
    Handle<Text> _eventIdText;
    DisposableGroup _listening;

    FIELDS(_resetProgress, _currentStageTitle, _eventIdText);
};

/// The solo event to run: a choice is stored, and the calendar offers it the next time it is asked.
class SoloBasicSelectEventTool final : public DebugToolBase<SoloBasicEventAction> {
private:
    void WhenStarted() override;
    void WhenEnabled() override;
    void WhenDisabled() override { _listening.Clear(); }

    Handle<SoloBasicEventDropdown> _dropdown;
    DisposableGroup _listening;

    FIELDS(_dropdown);
};

class StarBoxDebugAction final : public IDebugAction {
public:
    /// Starts the box afresh.
    void Invoke() override;
    /// Leaves the box one star short of its goal.
    void AddScore();

private:
    Inject<StarBox::IStarBoxDebugService> _starBoxDebugService;
};

class StarBoxDebugTool final : public DebugButtonTool<StarBoxDebugAction> {
private:
    void OnAwake() override;

    Handle<Button> _preFinished;
    Handle<Button> _restart;

    FIELDS_AFTER(DebugButtonTool<StarBoxDebugAction>, _preFinished, _restart);
};

}
