/*
 * Tells the player the level's time, waits for a tap or a cancellation, and passes the clock icon
 * on to the countdown. The controller fills the view, awaits its input, runs the fade and the
 * icon's flight together, and disposes of the view last.
 */
#include "puzzle/ui/timers/timer_start_screen.h"

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/views/popup_animator.h"
#include "engine/clips/animation.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "puzzle/ui/timers/timer_view.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(TimerStartScreenView);

void TimerStartScreenView::Initialize(float time) {
    const int seconds = FloorToInt(time);
    // 125.7 seconds are floored to 125 and read 02:05.
    const std::string clock = Format("{0:D2}:{1:D2}", seconds / 60 % 60, seconds % 60);
    _description->SetText(Format(_localization->Localize("ui/newelement/15"), clock));
    _continueText->SetText(_localization->Localize("ui/button/10"));
}

Task<Handle<Node>> TimerStartScreenView::AwaitPlayerInput(CancellationToken ct) {
    const CompletionSource<> input;
    // The tap and the cancellation finish the same wait, so the clean-up below runs in both cases.
    _continueButton->OnClick.Subscribe(this, [this, input] {
        PlayTapFeedback();
        input.TrySet();
    });
    ct.Register(this, [input] { input.TrySet(); });
    co_await input;
    _continueButton->OnClick.Clear();
    // The idle animator and the animation stop before the scale is set, as they could otherwise
    // write over it.
    _animatorWithIdle->StopTasks();
    GetComponent<Animation>()->SetEnabled(false);
    // An early tap catches the clock while it is still growing.
    _iconImage->SetLocalScale(1);
    co_return _iconImage;
}

Task<> TimerStartScreenView::HideScreen() {
    return Tweens::Fade(Group(), 0, _duration).SetEase(Ease::Linear).Wait();
}

void TimerStartScreenView::WhenCreated() {
    _animatorWithIdle->Show();
}

Task<> TimerStartScreenController::AwaitInput(float time, CancellationToken ct) {
    _view->Initialize(time);
    _soundService->PlaySound(UISoundType::PopupSwoosh);
    const Handle<Node> icon = co_await _view->AwaitPlayerInput(ct);
    // A cancelled wait skips the exit moves. If the cancellation comes during the moves, it is
    // swallowed here, so that the disposal below still runs.
    if (!ct.IsCancelled())
        co_await SuppressCancellation(
            WithCancellation(WhenAll(_view->HideScreen(), _timer->AnimateStartLevel(icon)), ct));
    if (_view)
        _view->Dispose();
}

}
