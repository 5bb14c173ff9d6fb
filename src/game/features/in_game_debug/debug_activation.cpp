/*
 * Connects the console's small controls to the game's services: sounds, the menu, a requested win
 * and an added puzzle piece. The components that depend on the game's state subscribe to the state
 * machine when enabled and apply the current state at once, rather than wait for the next change.
 * They drop their subscriptions when disabled. A separate formatter shortens numbers by a list of
 * rules.
 */
#include "game/features/in_game_debug/debug_activation.h"

#include "core/fsm/states.h"
#include "core/sound/sound_service.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/features/background_system/background_config.h"
#include "game/features/background_system/background_service.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "game/features/mahjong/reward_rule.h"
#include "game/features/progress_system/player_progress.h"
#include "puzzle/game/auto_win_handler.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

#include <cmath>

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(DebugClickSound);
REGISTER_TYPE(DebugButtonActivation);
REGISTER_TYPE(AutoWinActivation);
REGISTER_TYPE(IntFormatter);
REGISTER_TYPE(PuzzleButtonActivation);

void DebugClickSound::WhenCreated() {
    if (const Handle<Button> button = GetComponent<Button>())
        button->OnClick.Subscribe(this, &DebugClickSound::Play);
}

void DebugClickSound::Play() {
    _soundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
}

void DebugButtonActivation::WhenCreated() {
    if (_button)
        _listening.Add(_button->OnClick.Subscribe(this, &DebugButtonActivation::Pressed));
}

void DebugButtonActivation::WhenDestroyed() {
    _listening.Dispose();
}

void DebugButtonActivation::Pressed() {
    // The service is resolved on the first press and then kept, so creating the button does not
    // require it.
    if (!_inGameDebugService)
        _inGameDebugService = _diContainer->Resolve<IInGameDebugService>();
    _inGameDebugService->ShowDebug();
}

void AutoWinActivation::WhenEnabled() {
    // Clearing first keeps a repeated enable from leaving two subscriptions behind.
    _listening.Clear();
    _listening.Add(_stateMachine->OnChangeState.Subscribe(this, [this](const Ref<Core::FSM::IStateBase>& state) {
        // The state is recognised by its type's name as text, so renaming that class would stop
        // the match without any compile error.
        SetRaycastTarget(state && TypeNameOf(*state) == "MahjongState");
    }));
    const Ref<Core::FSM::IStateBase> current = _stateMachine->CurrentState();
    SetRaycastTarget(current && TypeNameOf(*current) == "MahjongState");
}

void AutoWinActivation::WhenDisabled() {
    _listening.Clear();
}

void AutoWinActivation::SetRaycastTarget(bool enabled) {
    if (_raycastImage)
        _raycastImage->BlocksTaps = enabled;
    // The strip takes taps through its own handler too, so outside a level its group lets them pass to what lies
    // below, such as the status bar's counters.
    if (const Handle<CanvasGroup> group = GetComponent<CanvasGroup>())
        group->BlocksTaps = enabled;
}

void AutoWinActivation::PointerClick(const PointerEvent&) {
    const double now = FrameTime::Now(TimeKind::Scaled);
    // With an interval of 0.4, a tap at 10.0 is stored and one at 10.3 is below 10.4, so it counts
    // as the second. A tap at 10.5 would instead start a new pair.
    if (now < _lastClick + _interval) {
        ShowDebugMenu();
        return;
    }
    _lastClick = now;
}

// Opens no menu, whatever its name says: it passes a win request to the handler, and does nothing
// when there is no handler.
void AutoWinActivation::ShowDebugMenu() {
    if (const auto* handler = ::Mahjong::Game::AutoWinHandler::Instance())
        handler->Request();
}

void PuzzleButtonActivation::WhenEnabled() {
    _listening.Clear();
    if (!_button)
        return;
    _button->Interactable = true;
    _listening.Add(_button->OnClick.Subscribe(this, &PuzzleButtonActivation::AddPuzzle));
    _listening.Add(_stateMachine->OnChangeState.Subscribe(this, &PuzzleButtonActivation::ShowIn));
    ShowIn(_stateMachine->CurrentState());
}

void PuzzleButtonActivation::ShowIn(const Ref<Core::FSM::IStateBase>& state) {
    if (_button)
        _button->GetNode().SetActive(state && TypeNameOf(*state) == "GameState");
}

void PuzzleButtonActivation::WhenDisabled() {
    _listening.Clear();
}

void PuzzleButtonActivation::AddPuzzle() {
    FlyPuzzle();
}

Task<> PuzzleButtonActivation::FlyPuzzle() {
    // The indexes are read before ImplementPuzzleIndex is called, so the test further down judges
    // the state at the moment of the press.
    const int backgroundIndex = _backgroundSystemService->GetBackgroundIndex();
    const int heldPieces = _backgroundSystemProgress->GetPuzzleIndex();
    const int backgrounds = static_cast<int>(_backgroundSystemConfigService->Backgrounds().size());
    // Off while the piece flies, so that a second press cannot start another flight. With ten
    // backgrounds and three pieces held, index 8 still flies and turns the button on again, while
    // index 9 returns early and leaves it off.
    _button->Interactable = false;
    _backgroundSystemProgress->ImplementPuzzleIndex();
    // The last piece of the last background has nothing to fly to.
    if (heldPieces > 3 || (heldPieces == 3 && backgroundIndex >= backgrounds - 1))
        co_return;
    co_await _mahjongRewardRule->DebugPuzzle();
    if (_button)
        _button->Interactable = true;
}

std::string IntFormatter::Format(int value) const {
    // Widened before taking the absolute value, because the magnitude of the lowest int does not
    // fit in an int.
    const int64_t magnitude = std::abs(static_cast<int64_t>(value));
    // The first rule reached wins, so larger minimums must be listed first: with 1000 ahead of
    // 1000000, two million would stop at the thousands. A number that reaches no rule is written
    // in plain digits.
    for (const Rule& rule : _rules) {
        if (magnitude < rule.MinValue)
            continue;
        return Pelagrin::Format(rule.Format, static_cast<float>(static_cast<double>(magnitude) / rule.Divider));
    }
    return std::to_string(magnitude);
}

}
