/*
 * Shows a full-screen button and suspends the caller until it is tapped, or until auto-play taps
 * in its place. The button is hidden on creation and again after each wait.
 */
#include "game/components/rewards/tap_prompt.h"

#include "core/utilities/idle_motion.h"
#include "engine/tween/tween.h"
#include "game/features/in_game_debug/debug_services.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

REGISTER_TYPE(TapPrompt);

void TapPrompt::WhenCreated() {
    TurnOffButton();
}

Task<> TapPrompt::AwaitInput(std::string buttonTextKey) {
    _actionButtonText->SetKey(std::move(buttonTextKey));
    TurnOnButton();
    const CompletionSource<> tap;
    // The lambda and AutoSkip hold copies of the source that complete the same task. TrySet lets
    // the later of the two pass without effect.
    _commonButton->OnClick.Subscribe(this, [tap] { tap.TrySet(); });
    if (_autoPlayer && _autoPlayer->IsAutoPlayer())
        AutoSkip(tap);

    // If the prompt is destroyed first, the wait ends as cancelled and the lines below do not run.
    co_await WithCancellation(tap.GetTask(), DestroyToken());
    _commonButton->OnClick.Unsubscribe(this);
    TurnOffButton();
}

Task<> TapPrompt::TurnOnButton() {
    constexpr float Seconds = 0.08f;
    _commonButton->GetNode().SetActive(true);
    Tweens::Scale(_actionButtonText->GetNode(), 1, Seconds);
    co_await Delay(Seconds, DestroyToken());
    _buttonPingPongScale->SetEnabled(true);
    // Taps count only once the text has grown in.
    _commonButton->Interactable = true;
}

void TapPrompt::TurnOffButton() {
    _buttonPingPongScale->SetEnabled(false);
    _actionButtonText->GetNode().SetLocalScale(0);
    _commonButton->Interactable = false;
    _commonButton->GetNode().SetActive(false);
}

Task<> TapPrompt::AutoSkip(CompletionSource<> tap) {
    co_await Delay(2, DestroyToken());
    tap.TrySet();
}

}
