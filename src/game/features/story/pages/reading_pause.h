/*
 * Declares the two sides of a reading pause, the logic that stops and resumes a cutscene and the
 * overlay that takes the tap. They meet only in IReadingPauseUI: the overlay raises
 * ResumeRequested, and the logic answers by calling Destroy once the cutscene runs again.
 */
#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "kits/bubbles/bubble_track.h"
#include "kits/bubbles/speech.h"
#include "kits/storyteller/pages/cutscene.h"

namespace Pelagrin::Game::Features::Story {

class IStoryViewFactory;
class StoryViews;

/// The tap-to-continue overlay of a reading pause.
class IReadingPauseUI : public virtual Object {
public:
    Event<> ResumeRequested;

    virtual void Destroy() = 0;
};

/// Holds a cutscene at a pause marker until the player taps, or its time has passed.
class PauseToRead final : public Object {
public:
    // The time is in seconds; infinity switches the automatic resume off.
    PauseToRead(Ref<Vantrel::Storyteller::Cutscene::ICutscene> cutscene, Ref<IReadingPauseUI> pauseUI,
                double autoResumeTime)
        : _cutscene(std::move(cutscene)), _pauseUI(std::move(pauseUI)), _autoResumeTime(autoResumeTime) {}

    // Meant to be called once for each object, as a pause that was resumed cannot be resumed
    // again.
    void Pause();
    void Resume();

private:
    Task<> AutoResume();

    // Holds a value only while the timer runs, and stays empty for a pause without a time limit.
    std::optional<CancellationSource> _cancelAutoResume;
    Ref<Vantrel::Storyteller::Cutscene::ICutscene> _cutscene;
    Ref<IReadingPauseUI> _pauseUI;
    double _autoResumeTime;
    // Dropped on the first resume, so that later taps no longer reach this pause.
    Subscription _resume;
    bool _resumed = false;
};

// Starts a reading pause for each pause notification of a cutscene, with the duration the
// notification carries.
class PauseListener final
    : public Vantrel::Storyteller::Cutscene::CutsceneListenerBase<Components::Bubbles::BubblePauseNotification> {
public:
    explicit PauseListener(Ref<StoryViews> viewFactory) : _viewFactory(std::move(viewFactory)) {}

protected:
    void OnNotification(Components::Bubbles::BubblePauseNotification& notification,
                        Vantrel::Storyteller::Cutscene::ICutscene& cutscene, Object* context) override;

private:
    Task<> StartPause(Ref<Vantrel::Storyteller::Cutscene::ICutscene> cutscene, double duration);

    Ref<StoryViews> _viewFactory;
};

/// The overlay over the scene that a tap lets go: of a reading pause, and of a speech bubble that waits.
class ReadingPauseController final : public Component,
                                     public IReadingPauseUI,
                                     public Components::Bubbles::ISpeechInput {
public:
    void Destroy() override;
    // Disposing fades out just as Destroy does, and calling both is harmless because the second
    // returns at once.
    void Dispose() override { Destroy(); }
    Task<> ListenForTap(CancellationToken token, Components::Bubbles::BubbleStatus status) override;
    void SetActive(bool isActive) override { GetNode().SetActive(isActive); }
    void OnResumeClicked();

private:
    void WhenCreated() override;
    void WhenStarted() override;
    Task<> FadeOutAndDestroy();

    Handle<Button> m_resumeButton;
    Handle<CanvasGroup> m_hintGroup;
    // Seconds before the hint begins to fade in; m_updateTime is how long that fade takes.
    float m_hintDelay = 1;
    float m_updateTime = 0.3f;
    Tween _hintTween;
    // Empty until a bubble first listens for a tap; in a plain reading pause a click only raises
    // the event.
    std::optional<CompletionSource<>> _clickSource;
    // Set by the first Destroy, while the node itself lives on until the fade is over.
    bool _destroying = false;

    FIELDS(m_resumeButton, m_hintGroup, m_hintDelay, m_updateTime);
};

}
