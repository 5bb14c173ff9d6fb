/*
 * Stands in for the player's taps while auto play is on, and lets the running game's speed be
 * chosen. Each start hook asks the auto-play flag once, then presses through button events or
 * pointer calls, either at once or from a task. The speed group works apart from that flag: its
 * buttons store a scale, and its update writes that scale to the frame clock.
 */
#include "game/features/in_game_debug/auto_players.h"

#include "engine/ui/button.h"
#include "game/features/in_game_debug/auto_player_title.h"
#include "game/features/in_game_debug/debug_services.h"
#include "kits/qte/qte_view.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(TitleAutoPlayer);
REGISTER_TYPE(QteAutoPlayer);
REGISTER_TYPE(RateUsAutoPlayer);
REGISTER_TYPE(DecorationAutoPlayer);
REGISTER_TYPE(AutoPlayerRewindGroup);

void TitleAutoPlayer::WhenStarted() {
    // Switching auto play on affects only the views made afterwards.
    if (_autoPlayer->IsAutoPlayer())
        AutoSkipTitle();
}

Task<> TitleAutoPlayer::AutoSkipTitle() {
    co_await Delay(2);
    // The title may have gone in the meantime: then there is nothing left to continue.
    if (IsDestroyed())
        co_return;
    if (const Handle<IAutoPlayerTitle> title = GetComponent<IAutoPlayerTitle>())
        title->PlayerInput();
}

void QteAutoPlayer::WhenStarted() {
    if (_autoPlayer->IsAutoPlayer())
        TapEmulate();
}

Task<> QteAutoPlayer::TapEmulate() {
    const CancellationToken token = DestroyToken();
    // Both conditions are tested again after each wait, so no tap is sent to a view that has gone.
    while (!token.IsCancelled() && _qteView) {
        _qteView->PointerDown({});
        _qteView->PointerUp({});
        co_await Delay(0.2F, token);
    }
}

void DecorationAutoPlayer::WhenStarted() {
    if (_autoPlayer->IsAutoPlayer() && _applyButton)
        _applyButton->OnClick.Invoke();
}

void RateUsAutoPlayer::WhenStarted() {
    if (_autoPlayer->IsAutoPlayer())
        AutoCloseRateUs();
}

Task<> RateUsAutoPlayer::AutoCloseRateUs() {
    co_await Delay(2);
    // The popup may have been closed in the meantime.
    if (IsDestroyed() || !_closeButton)
        co_return;
    _closeButton->OnClick.Invoke();
}

void AutoPlayerRewindGroup::WhenCreated() {
    const Handle<Button> toggles[] = {_x1Toggle, _x2Toggle, _x3Toggle, _x4Toggle, _x5Toggle};
    // Speeds count from 1 and the array from 0, so _x3Toggle at index 2 gives speed 3. The speed
    // is captured by value because the loop variable is gone when a click arrives.
    for (int speed = 1; speed <= 5; ++speed)
        if (const Handle<Button>& toggle = toggles[speed - 1])
            toggle->OnClick.Subscribe(this, [this, speed] { SetupTimeScale(static_cast<float>(speed)); });
    // Marks the starting choice before any button has been pressed.
    SetupTimeScale(_currentTimeScale);
}

// Stores the scale and moves the mark, while Update passes it to the clock. A value between the
// choices, such as 2.5, is kept too but leaves every mark off.
void AutoPlayerRewindGroup::SetupTimeScale(float timeScale) {
    _currentTimeScale = timeScale;
    const Handle<Button> toggles[] = {_x1Toggle, _x2Toggle, _x3Toggle, _x4Toggle, _x5Toggle};
    for (int speed = 1; speed <= 5; ++speed)
        if (const Handle<Node> selected = toggles[speed - 1] ? toggles[speed - 1]->GetNode().Find("Selected") : nullptr)
            selected->SetActive(static_cast<float>(speed) == timeScale);
}

void AutoPlayerRewindGroup::Update() {
    // Over any other setting of the time scale.
    FrameTime::SetScale(_currentTimeScale);
}

void AutoPlayerRewindGroup::WhenDestroyed() {
    // The scale belongs to the clock, not to this object, so it would otherwise outlast the group.
    FrameTime::SetScale(1);
}

}
