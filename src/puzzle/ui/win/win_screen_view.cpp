/*
 * Plays the win screen in a fixed order: reset counters, opening clip, progress step, then the
 * wait for the button. The opening clip calls back into the view to vibrate and to start the
 * counters, which run up to the amounts `Setup` stored. A granted bonus is handed to a separate
 * animation that flies coins to the same counter.
 */
#include "puzzle/ui/win/win_screen_view.h"

#include "core/extensions/animation_extensions.h"
#include "core/services/energy_service.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "engine/clips/animation.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "puzzle/api/mahjong_const.h"
#include "puzzle/api/remote_config.h"
#include "puzzle/ui/win/ad_button_view.h"
#include "puzzle/ui/win/progress_bar_view.h"
#include "puzzle/ui/win/reward_coin_animation.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(WinScreenView, OPERATION(OnAnimationStarDrop), OPERATION(OnAnimateCounters));

using Core::Extensions::DoCounterMahjong;

namespace {

constexpr float CountingTime = 0.35f;

// The index picks an entry of `_animationStarBasedConfigs`, so the order there must match; a
// difficulty not named here uses the first entry.
size_t AnimationIndexOf(LevelDifficulty difficulty) {
    switch (difficulty) {
    case LevelDifficulty::normal:
        return 1;
    case LevelDifficulty::heavy:
        return 2;
    default:
        return 0;
    }
}

}

AdButtonView& WinScreenView::AdButtonView() const {
    return *_adButtonView;
}

Task<MahjongExitType> WinScreenView::Setup(Ref<SessionResult> sessionResult,
                                           std::optional<MechanicTutorialResult> tutorial, bool isStartLevelsNotOver,
                                           CancellationToken ct) {
    const int level = sessionResult->Payload->GlobalIndex + 1;
    // Both amounts must be stored before the opening plays, because `OnAnimateCounters` reads them
    // in the middle of the clip.
    _coinsCount = sessionResult->GetEntity(MahjongConst::Rewards::MONEY);
    _energyCount = sessionResult->GetEntity(MahjongConst::Rewards::ENERGY);
    _coinsCounter->SetText("0");
    _energyCounter->SetText("0");
    _energyObject->SetActive(_energyService->IsEnabled());

    // Configuration version "A" goes without the progress bar, even when an element is near.
    const bool showsProgress = tutorial && _configService->VersionKey() != "A";
    // Hidden first, since `Initialize` is what activates the node again.
    _winScreenProgressBar->GetNode().SetActive(false);
    if (showsProgress)
        _winScreenProgressBar->Initialize(level, *tutorial);
    co_await PlayOpening(sessionResult->Payload->LevelDifficulty(), ct);
    if (showsProgress)
        _winScreenProgressBar->UpdateCounter(level, *tutorial);

    // The wait begins only after the opening, so a tap during the clip does not close the screen.
    co_await WaitFor(_backToMainScreenButton->OnClick, ct);
    PlayTapFeedback();
    co_return isStartLevelsNotOver ? MahjongExitType::Continue : MahjongExitType::Exit;
}

void WinScreenView::RewardAdditionalCoinsGranted(int rewardCoins, int currentCount) {
    // A new controller for each bonus, because each one runs the text counter only once.
    New<RewardCoinAnimationController>(&_adButtonView->GetNode(), _coinsIcon, _coinsCounter)
        ->RewardAdditionalCoinsGranted(rewardCoins, currentCount);
}

void WinScreenView::OnAnimationStarDrop() {
    _vibrate->VibrateLight();
}

void WinScreenView::OnAnimateCounters() {
    DoCounterMahjong(_coinsCounter, 0, _coinsCount, CountingTime);
    DoCounterMahjong(_energyCounter, 0, _energyCount, CountingTime);
}

Task<> WinScreenView::PlayOpening(LevelDifficulty difficulty, CancellationToken ct) {
    // `at` throws if the template lists too few entries for this difficulty.
    const AnimationsConfig& clips = _animationStarBasedConfigs.at(AnimationIndexOf(difficulty));
    _soundService->PlaySound(UISoundType::WinScreen);
    // The idle clip must wait for this one, which also carries the calls that start the counters.
    co_await _animations->PlayAsync(clips.AppearanceAnimation, ct);
    _animations->Play(clips.IdleAnimation);
}

}
