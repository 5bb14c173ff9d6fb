/*
 * Holds a cutscene for reading and lets it go on a tap or after a set time. PauseListener turns a
 * pause notification into an overlay and a PauseToRead, which stops the cutscene and waits. The
 * overlay's button raises ResumeRequested, and Resume then restarts the cutscene and fades the
 * overlay out. The same overlay also serves speech bubbles, through ListenForTap.
 */
#include "game/features/story/pages/reading_pause.h"
#include "runtime/format.h"

#include "core/logging/log.h"
#include "game/features/story/story_view_factory.h"
#include "runtime/type_registry.h"

#include <cmath>

namespace Pelagrin::Game::Features::Story {

using Components::Bubbles::BubbleStatus;

REGISTER_TYPE(ReadingPauseController, OPERATION(OnResumeClicked));

void PauseToRead::Pause() {
    _cutscene->Pause();
    _resume = _pauseUI->ResumeRequested.Subscribe(this, &PauseToRead::Resume);
    // An infinite duration means that only a tap ends the pause.
    if (!std::isinf(_autoResumeTime))
        AutoResume();
}

Task<> PauseToRead::AutoResume() {
    _cancelAutoResume.emplace();
    const CancellationToken token = _cancelAutoResume->Token();
    try {
        co_await Delay(static_cast<float>(_autoResumeTime), token);
    } catch (const OperationCancelled&) {
        // Resume cancelled the wait and has already done the work.
        co_return;
    }
    Resume();
}

void PauseToRead::Resume() {
    // A tap and the timer both lead here; the first does the work and the other returns.
    if (_resumed)
        return;
    _resumed = true;
    _resume.Dispose();
    if (_cancelAutoResume)
        _cancelAutoResume->Cancel();
    _cancelAutoResume.reset();
    _cutscene->Resume();
    _pauseUI->Destroy();
}

void PauseListener::OnNotification(Components::Bubbles::BubblePauseNotification& notification,
                                   Vantrel::Storyteller::Cutscene::ICutscene& cutscene, Object*) {
    StartPause(Ref<Vantrel::Storyteller::Cutscene::ICutscene>(&cutscene), notification.pauseDuration);
}

Task<> PauseListener::StartPause(Ref<Vantrel::Storyteller::Cutscene::ICutscene> cutscene, double duration) {
    const Ref<IReadingPauseUI> overlay = co_await _viewFactory->Get()->MakeReadingPauseUI();
    const Ref<PauseToRead> pause = Make<PauseToRead>(cutscene, overlay, duration);
    // The cutscene is paused only once the overlay exists, so it runs on while that is being made.
    pause->Pause();
}

void ReadingPauseController::WhenCreated() {
    if (m_hintGroup)
        m_hintGroup->Alpha = 0;
}

void ReadingPauseController::WhenStarted() {
    if (m_resumeButton)
        m_resumeButton->OnClick.Subscribe(this, &ReadingPauseController::OnResumeClicked);
}

void ReadingPauseController::OnResumeClicked() {
    ResumeRequested.Invoke();
    if (_clickSource)
        _clickSource->TrySet();
}

Task<> ReadingPauseController::ListenForTap(CancellationToken token, BubbleStatus status) {
    // Only a waiting bubble brings up the hint, and a new wait starts it again from invisible.
    if (status == BubbleStatus::Waiting && m_hintGroup) {
        _hintTween.Kill();
        m_hintGroup->Alpha = 0;
        _hintTween = Tweens::Fade(m_hintGroup, 1, m_updateTime).SetDelay(m_hintDelay);
    }
    // A fresh source for each wait, so a tap made earlier does not complete it.
    _clickSource.emplace();
    return WithCancellation(_clickSource->GetTask(), std::move(token));
}

void ReadingPauseController::Destroy() {
    if (_destroying)
        return;
    _destroying = true;
    FadeOutAndDestroy();
}

Task<> ReadingPauseController::FadeOutAndDestroy() {
    _hintTween.Kill();
    // The node is destroyed only after the fade, since the hint group must last until then.
    if (m_hintGroup)
        co_await Tweens::Fade(m_hintGroup, 0, 0.3f);
    GetNode().Destroy();
}

}
