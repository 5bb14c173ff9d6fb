#pragma once

#include "core/vibration/vibrate.h"
#include "engine/text/text.h"
#include "engine/timeline/playable_director.h"
#include "runtime/inject.h"

namespace Pelagrin::Game {
class IStoryHelperService;
}
namespace Pelagrin::Game::Features::InGameDebug {
class IAutoPlayer;
}

namespace Pelagrin::Game::Features::Story {

ENUM(LetterState, None = 0, Typing = 1, Reading = 2, Paused = 3, Skip = 4);

/// Shows a text letter by letter, a paragraph (up to a blank line) at a time.
class TypewriterEffect final : public Component {
public:
    /// Types up to the end of the next paragraph; a cancel shows it whole at once.
    Task<> RunWithTextFromLabel(CancellationToken ct);
    /// Types the rest quickly.
    Task<> RunTypingSkipRule(CancellationToken ct);
    Task<> TypeEffect(int stopIndex, CancellationToken ct, bool skipRuleActive);
    float GetPauseDurationForSkip() const;
    int VisibleCount() const;
    int Length() const;

private:
    void WhenStarted() override;

    Handle<Text> _text;
    int _typeSpeed = 100;

    FIELDS(_text, _typeSpeed);
};

/// Holds the timeline of its node, for a time or until it is let go.
class StoppableTimelineDirector final : public Component {
public:
    void PauseDirector();
    /// Holds the timeline until the time has passed or `cts` is cancelled.
    Task<> PauseDirectorFor(CancellationSource cts, std::optional<float> resumeTime);
    void PauseWithText();
    void PauseWithoutResume();
    Task<> AutoResume(CancellationToken ct, std::optional<float> resumeTime);
    void Resume();

private:
    void WhenStarted() override;
    Task<> RunPauseWithText();
    Task<> RunPauseDirector();
    Handle<PlayableDirector> Director();

    float autoResumeTime = 2;
    Handle<Node> hintLabel;
    Handle<PlayableDirector> _director;
    std::optional<CancellationSource> _cancellationToken;
    std::optional<CompletionSource<>> _showTextTask;

    FIELDS(autoResumeTime, hintLabel);
};

/// The prologue's letter: the timeline's signals type its paragraphs and hold the scene, and taps read on.
class LetterController final : public Component {
public:
    /// Types the next paragraph and holds the timeline for a while.
    void PauseAutoResume();
    /// Types the next paragraph and holds the timeline until a tap; the paragraph once whole shows the hint to tap.
    void Pause();
    void PlayerInput();
    LetterState State() const { return _currentState; }

private:
    void WhenCreated() override;
    void WhenDisabled() override;
    Task<> RunTypewriter(LetterState stateAfter);
    Task<> RunDirectorPause(std::optional<float> resumeTime);
    void StartSkipTyping();
    void Finish();
    bool AutoPlays() const;

    Handle<TypewriterEffect> _typewriterEffect;
    Handle<StoppableTimelineDirector> _director;
    std::optional<CancellationSource> _ctsTypewriter;
    std::optional<CancellationSource> _ctsDirector;
    LetterState _currentState = LetterState::None;
    Inject<Core::Vibration::IVibrate> _vibrate;
    InjectOptional<InGameDebug::IAutoPlayer> _autoPlayer;
    InjectOptional<IStoryHelperService> _storyHelperService;
    bool _stateSet = false;

    FIELDS(_typewriterEffect, _director);
};

}
