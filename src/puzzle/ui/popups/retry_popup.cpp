/*
 * Shows the retry question and returns the answer. The view forwards its two buttons as events,
 * and the controller turns them into true for retry and false for exit, closes the view and
 * removes its root.
 */
#include "puzzle/ui/popups/retry_popup.h"

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "core/views/popup_animator.h"
#include "engine/scene/template.h"
#include "engine/ui/button.h"
#include "puzzle/ui/popups/level_difficulty_view.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(RetryPopupView);

void RetryPopupView::Setup(LevelDifficulty levelDifficulty, const ILocalization& localization) {
    _actionButton->OnClick.Subscribe(this, [this] { Answer(OnRetry); });
    _exitButton->OnClick.Subscribe(this, [this] { Answer(OnExit); });
    _difficultyView->ChooseLevelDifficulty(levelDifficulty, localization, true);
}

Task<> RetryPopupView::Close(CancellationToken ct) {
    // Comes before the animation, so a press during the fading popup gives no second answer.
    EndSubscriptions();
    co_await _animator->Hide(ct);
    // Named through the base, because this class's own Dispose does nothing and would leave the
    // view alive.
    UIView::Dispose();
}

void RetryPopupView::WhenCreated() {
    _soundService->PlaySound(UISoundType::PopupSwoosh);
    _animator->Show();
}

void RetryPopupView::Answer(Event<>& answer) {
    _soundService->PlaySound(UISoundType::TapAnyButton);
    answer.Invoke();
}

Task<bool> RetryPopupController::Request(Ref<SessionResult> sessionResult, CancellationToken ct) {
    // Nobody else can remove the view, and the scene goes on to the next session.
    const Finally leaveNothingBehind([view = _retryPopupView] {
        // After a normal Close the handle may already be empty; this serves the ways out that skip
        // it.
        if (view)
            view->Root().Destroy();
    });
    const MahjongLevel& level = *sessionResult->Payload->MahjongLevel;
    // The money mode is shown as bonus, whatever difficulty the level itself carries.
    const bool isBonus = level.GameMode == GameModeType::MoneyCollecting;
    _inputTask.Reset();
    _retryPopupView->Setup(isBonus ? LevelDifficulty::bonus : level.LevelDifficulty, *_localization);
    _retryPopupView->OnExit.Subscribe(this, [this] { _inputTask.TrySet(false); });
    _retryPopupView->OnRetry.Subscribe(this, [this] { _inputTask.TrySet(true); });
    _soundService->PlaySound(UISoundType::PopupSwoosh);
    // Only a button press ends this wait.
    const bool retries = co_await _inputTask;
    co_await _retryPopupView->Close(ct);
    _vibrate->VibrateLight();
    co_return retries;
}

}
