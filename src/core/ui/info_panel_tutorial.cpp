/*
 * Brings in a tutorial panel piece by piece. Creation hides the steps, header, caption and
 * background; `Show` then runs the lead-in, awaits each step's growth in list order, and ends with
 * the caption, which goes on pulsing. All waits share the destroy token and throw on cancellation,
 * so nothing after a cancelled wait runs.
 */
#include "core/ui/info_panel_tutorial.h"

#include "core/utilities/idle_motion.h"

namespace Pelagrin::Core::UiKit {

REGISTER_TYPE(InfoPanelTutorialStep);
REGISTER_TYPE(InfoPanelTutorialView);

namespace {

constexpr float BackgroundAlpha = 0.85f;

}

Task<> InfoPanelTutorialStep::PlayAnimation(CancellationToken token, float constTimePerElement) {
    const bool isTimed = constTimePerElement > 0;
    const Sequence steps(GetNode());
    // A time of 0.9 gives 0.9 s of growth and 0.3 s of rest. The kill handler sets full size, so a
    // step cut short is not left half grown.
    steps.Append(Tweens::Scale(GetNode(), 1, isTimed ? constTimePerElement : 0.55f).SetEase(Ease::OutQuart))
        .AppendInterval(isTimed ? constTimePerElement / 3 : 0.2f)
        .OnKill({this, [this] { GetNode().SetLocalScale(1); }});
    return steps.Wait(std::move(token), OnCancel::Throw);
}

void InfoPanelTutorialView::WhenCreated() {
    for (const Handle<InfoPanelTutorialStep>& step : _stepObjects)
        step->GetNode().SetActive(false);
    _continueText->SetLocalScale(0);
    _header->SetLocalScale(0);
    _background->SetAlpha(0);
}

Task<> InfoPanelTutorialView::Show(float constPlayTime, bool hideBackground, bool animateHeader) {
    // The flag is tested and set in one go and never cleared, so a second call returns at once,
    // even during the first.
    if (std::exchange(_isShowing, true))
        co_return;
    const CancellationToken token = DestroyToken();
    const bool isTimed = constPlayTime > 0;
    // In a timed show the lead-in is not awaited, so the first step grows while it still runs.
    const Tween leadIn = PlayLeadIn(isTimed, hideBackground, animateHeader);
    if (!isTimed)
        co_await leadIn.Wait(token, OnCancel::Throw);

    for (const Handle<InfoPanelTutorialStep>& step : _stepObjects) {
        step->GetNode().SetActive(true);
        co_await step->PlayAnimation(token, isTimed ? constPlayTime / static_cast<float>(_stepObjects.size()) : 0);
    }

    co_await Tweens::Scale(_continueText, 1, 0.3f).Wait(token, OnCancel::Throw);
    Game::Utilities::PingPongScale::Pulse(*_continueText);
    _isLastStepPassed = true;
}

Tween InfoPanelTutorialView::PlayLeadIn(bool isBrief, bool hideBackground, bool animateHeader) {
    const float seconds = isBrief ? 0.1f : 0.3f;
    const Sequence leadIn(this);
    // Appended parts run in turn: untimed with everything shown, 0.05 + 0.3 + 0.3 + 0.25 = 0.9 s.
    leadIn.AppendInterval(isBrief ? 0 : 0.05f);
    if (!hideBackground)
        leadIn.Append(Tweens::Fade(_background, BackgroundAlpha, seconds));
    // Creation left the header at scale 0, so it needs its full size even when it is not animated.
    if (animateHeader)
        leadIn.Append(Tweens::Scale(_header, 1, seconds).SetEase(Ease::OutCubic));
    else
        _header->SetLocalScale(1);
    return leadIn.AppendInterval(isBrief ? 0 : 0.25f);
}

}
