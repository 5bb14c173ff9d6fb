#pragma once

#include "core/data/remote/event_calendar_config.h"
#include "game/features/events/competition_event_debug_service.h"
#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"

namespace Pelagrin::Game::Features::Events {
class ISoloBasicEventDebugService;
}
namespace Pelagrin::Game::Features::StarBox {
class IStarBoxDebugService;
}

namespace Pelagrin::Game::Features::InGameDebug {

/// A choice among the members of an enumeration, in declaration order: one button a member, the chosen one green.
class EnumChoice final : public Component {
public:
    Event<int> OnClick;

    /// Makes the buttons once.
    void Initialize(const std::vector<std::pair<std::string, int>>& members);
    /// Shows the value as chosen; with `notify`, raises `OnClick` too, even when it was chosen already.
    void SetValue(int value, bool notify);
    int Value() const { return _value; }

private:
    void WhenCreated() override;

    Template _optionTemplate;
    std::vector<std::pair<Handle<Node>, int>> _options;
    int _value = 0;

    FIELDS(_optionTemplate);
};

class CompetitionEventAction final : public IDebugAction {
public:
    void Invoke() override {}
    Events::CompetitionEventTypesData CurrentEvent() const { return _debugService->GetCurrentEvent(); }
    void SetCurrentEvent(Events::CompetitionEventTypesData value) {
        _debugService->SetCurrentEvent(static_cast<int>(value));
    }
    void CloseEvent() { _debugService->CloseEvent(); }
    void LeaderboardStage() { _debugService->SkipFirstPart(); }

private:
    Inject<Events::ICompetitionEventDebugService> _debugService;
};

class SoloBasicEventAction final : public IDebugAction {
public:
    void Invoke() override {}
    Core::Data::EventId CurrentEvent() const;
    void SetCurrentEvent(Core::Data::EventId value);
    void ResetProgress();

private:
    Inject<Events::ISoloBasicEventDebugService> _debugService;
};

/// The competition to run, and its two steps.
class CompetitionEventDebugTool final : public DebugToolBase<CompetitionEventAction> {
private:
    void OnAwake() override;
    void WhenStarted() override;

    Handle<EnumChoice> _dropdown;
    Handle<Button> _leaderboardStage;
    Handle<Button> _closeEvent;

    FIELDS(_dropdown, _leaderboardStage, _closeEvent);
};

/// The solo event to run.
class SoloBasicEventTool final : public DebugToolBase<SoloBasicEventAction> {
private:
    void OnAwake() override;
    void WhenStarted() override;

    Handle<EnumChoice> _dropdown;
    Handle<Button> _resetProgress;

    FIELDS(_dropdown, _resetProgress);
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

    FIELDS_AFTER(DebugButtonTool<StarBoxDebugAction>, _preFinished);
};

}
