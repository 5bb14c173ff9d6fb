#include "game/features/in_game_debug/pages/events_page.h"

#include "engine/text/text.h"
#include "game/features/events/solo_basic_event_debug_service.h"
#include "game/features/star_box/star_box.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(EnumChoice);
REGISTER_TYPE(CompetitionEventDebugTool);
REGISTER_TYPE(SoloBasicEventTool);
REGISTER_TYPE(StarBoxDebugTool);

namespace {

template <NamedEnum E>
std::vector<std::pair<std::string, int>> MembersOf() {
    std::vector<std::pair<std::string, int>> members;
    for (const E value : EnumValues<E>())
        members.emplace_back(ToString(value), static_cast<int>(value));
    return members;
}

}

void EnumChoice::WhenCreated() {
    SetValue(_value, false);
}

void EnumChoice::Initialize(const std::vector<std::pair<std::string, int>>& members) {
    if (!_options.empty())
        return;
    for (const auto& [name, value] : members) {
        const Handle<Node> option = _optionTemplate.Instantiate(&GetNode());
        option->SetName(name);
        if (const Handle<Text> label = option->GetComponentInChildren<Text>())
            label->SetText(name);
        option->GetComponent<Button>()->OnClick.Subscribe(this, [this, value = value] { SetValue(value, true); });
        _options.emplace_back(option, value);
    }
    SetValue(_value, false);
}

void EnumChoice::SetValue(int value, bool notify) {
    _value = value;
    for (const auto& [option, optionValue] : _options)
        if (const Handle<Node> selected = option ? option->Find("Selected") : nullptr)
            selected->SetActive(optionValue == value);
    if (notify)
        OnClick.Invoke(value);
}

Core::Data::EventId SoloBasicEventAction::CurrentEvent() const {
    return _debugService->GetCurrentEvent();
}

void SoloBasicEventAction::SetCurrentEvent(Core::Data::EventId value) {
    _debugService->SetCurrentEvent(value);
}

void SoloBasicEventAction::ResetProgress() {
    _debugService->ResetProgress();
}

void CompetitionEventDebugTool::OnAwake() {
    DebugToolBase::OnAwake();
    if (_dropdown) {
        _dropdown->Initialize(MembersOf<Events::CompetitionEventTypesData>());
        _dropdown->OnClick.Subscribe(this, [this](int value) {
            if (DevelopmentAction)
                DevelopmentAction->SetCurrentEvent(static_cast<Events::CompetitionEventTypesData>(value));
        });
    }
    if (_leaderboardStage)
        _leaderboardStage->OnClick.Subscribe(this, [this] { DevelopmentAction->LeaderboardStage(); });
    if (_closeEvent)
        _closeEvent->OnClick.Subscribe(this, [this] { DevelopmentAction->CloseEvent(); });
}

void CompetitionEventDebugTool::WhenStarted() {
    if (_dropdown && DevelopmentAction)
        _dropdown->SetValue(static_cast<int>(DevelopmentAction->CurrentEvent()), false);
}

void SoloBasicEventTool::OnAwake() {
    DebugToolBase::OnAwake();
    if (_dropdown) {
        _dropdown->Initialize(MembersOf<Core::Data::EventId>());
        _dropdown->OnClick.Subscribe(this, [this](int value) {
            if (DevelopmentAction)
                DevelopmentAction->SetCurrentEvent(static_cast<Core::Data::EventId>(value));
        });
    }
    if (_resetProgress)
        _resetProgress->OnClick.Subscribe(this, [this] { DevelopmentAction->ResetProgress(); });
}

void SoloBasicEventTool::WhenStarted() {
    if (_dropdown && DevelopmentAction)
        _dropdown->SetValue(static_cast<int>(DevelopmentAction->CurrentEvent()), false);
}

void StarBoxDebugAction::Invoke() {
    _starBoxDebugService->RestartBoxProgress();
}

void StarBoxDebugAction::AddScore() {
    _starBoxDebugService->AddStarsToFinish();
}

void StarBoxDebugTool::OnAwake() {
    DebugButtonTool::OnAwake();
    if (_preFinished)
        _preFinished->OnClick.Subscribe(this, [this] { DevelopmentAction->AddScore(); });
}

}
