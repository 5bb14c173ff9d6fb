/*
 * Types a letter paragraph by paragraph while the timeline is held, and turns taps into finishing
 * a paragraph or reading on. LetterController starts the typing and the hold as two separate
 * tasks, each with its own cancellation source, and _currentState tells PlayerInput what a tap
 * means. TypewriterEffect keeps its progress in the text's MaxVisibleCharacters, so each run picks
 * up where the last one ended. StoppableTimelineDirector pauses the director and lets it go after
 * a time, on a cancel or through Resume.
 */
#include "game/features/story/pages/letter.h"

#include "game/features/in_game_debug/debug_services.h"
#include "game/features/story/story_helper_service.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(TypewriterEffect);
REGISTER_TYPE(StoppableTimelineDirector, OPERATION(PauseDirector), OPERATION(PauseWithText),
              OPERATION(PauseWithoutResume), OPERATION(Resume));
REGISTER_TYPE(LetterController, OPERATION(PauseAutoResume), OPERATION(Pause), OPERATION(PlayerInput));

namespace {

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx. For "é", C3 A9, the
// first byte gives C0 and counts, while A9 gives 80 and does not.
bool IsLead(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

/// The byte where the character of that index begins.
size_t ByteOf(const std::string& text, int character) {
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsLead(text[i])) {
            if (seen == character)
                return i;
            ++seen;
        }
    }
    // An index at or past the last character's end gives the end of the text, so a search from
    // there finds nothing.
    return text.size();
}

int CharacterOf(const std::string& text, size_t byte) {
    int count = 0;
    for (size_t i = 0; i < byte && i < text.size(); ++i)
        count += IsLead(text[i]) ? 1 : 0;
    return count;
}

/// Waits without failing: a cancel ends the wait early.
Task<bool> QuietDelay(float seconds, CancellationToken ct) {
    try {
        co_await Delay(seconds, ct);
        co_return true;
    } catch (const OperationCancelled&) {
        co_return false;
    }
}

}

void TypewriterEffect::WhenStarted() {
    if (_text)
        _text->MaxVisibleCharacters = 0;
}

// Counts characters, not bytes, to match MaxVisibleCharacters: "aé" has 3 bytes and a length of 2.
int TypewriterEffect::Length() const {
    return _text ? CharacterOf(_text->GetText(), _text->GetText().size()) : 0;
}

int TypewriterEffect::VisibleCount() const {
    // An unset limit means that the whole text shows.
    return _text ? _text->MaxVisibleCharacters.value_or(Length()) : 0;
}

Task<> TypewriterEffect::RunWithTextFromLabel(CancellationToken ct) {
    if (!_text)
        co_return;
    const std::string& text = _text->GetText();
    size_t at = ByteOf(text, VisibleCount());
    int stop = Length();
    while ((at = text.find("\n\n", at)) != std::string::npos) {
        size_t end = at;
        // The line breaks belong to the paragraph before them, so the next run starts beyond the
        // gap. In "Hi\n\nYou" the first run stops at character 4; the second finds no gap and
        // stops at 7.
        while (end < text.size() && text[end] == '\n')
            ++end;
        stop = CharacterOf(text, end);
        break;
    }
    co_await TypeEffect(stop, ct, false);
}

Task<> TypewriterEffect::RunTypingSkipRule(CancellationToken ct) {
    co_await TypeEffect(Length(), ct, true);
}

Task<> TypewriterEffect::TypeEffect(int stopIndex, CancellationToken ct, bool skipRuleActive) {
    if (!_text)
        co_return;
    const Handle<Text> text = _text;
    // The handle is tested again after each wait, as the text may go away meanwhile. Progress is
    // read afresh too, so a change made by another run is taken into account.
    while (text && VisibleCount() < stopIndex && !ct.IsCancelled()) {
        // The quick run shows 10 characters per 0.001 s wait, the normal one 1 per 0.1 s at the
        // default _typeSpeed.
        text->MaxVisibleCharacters = VisibleCount() + (skipRuleActive ? 10 : 1);
        if (!co_await QuietDelay(skipRuleActive ? 0.001f : _typeSpeed / 1000.0f, ct))
            break;
    }
    if (text)
        text->MaxVisibleCharacters = std::min(stopIndex, Length());
}

float TypewriterEffect::GetPauseDurationForSkip() const {
    // A hundredth of a second per character of the whole text: 300 characters give 3 s.
    return Length() * 0.01f;
}

void StoppableTimelineDirector::WhenStarted() {
    _director = GetComponent<PlayableDirector>();
}

Handle<PlayableDirector> StoppableTimelineDirector::Director() {
    // Looked up on demand, so a call that comes before WhenStarted still finds the director.
    if (!_director)
        _director = GetComponent<PlayableDirector>();
    return _director;
}

Task<> StoppableTimelineDirector::AutoResume(CancellationToken ct, std::optional<float> resumeTime) {
    // A cancel merely shortens this wait; the director resumes either way. Without a resumeTime
    // the wait is autoResumeTime.
    co_await QuietDelay(resumeTime.value_or(autoResumeTime), ct);
    if (const Handle<PlayableDirector> director = Director())
        director->Resume();
}

void StoppableTimelineDirector::PauseDirector() {
    RunPauseDirector();
}

Task<> StoppableTimelineDirector::RunPauseDirector() {
    if (const Handle<PlayableDirector> director = Director())
        director->Pause();
    _cancellationToken.emplace();
    co_await AutoResume(_cancellationToken->Token(), std::nullopt);
}

Task<> StoppableTimelineDirector::PauseDirectorFor(CancellationSource cts, std::optional<float> resumeTime) {
    if (const Handle<PlayableDirector> director = Director())
        director->Pause();
    // The source is a parameter by value and so lives in the coroutine; the wait goes on even if
    // the caller replaces its own source.
    co_await AutoResume(cts.Token(), resumeTime);
}

void StoppableTimelineDirector::PauseWithText() {
    RunPauseWithText();
}

Task<> StoppableTimelineDirector::RunPauseWithText() {
    _showTextTask.emplace();
    // A local copy, because a later call replaces _showTextTask while this one may still be
    // waiting.
    const CompletionSource<> shown = *_showTextTask;
    if (const Handle<PlayableDirector> director = Director())
        director->Pause();
    co_await Delay(1.5f, DestroyToken());
    // The hint comes after 1.5 s, and not at all for a reader who has tapped before then.
    if (hintLabel && !shown.GetTask().IsDone())
        hintLabel->SetActive(true);
    co_await WithCancellation(shown.GetTask(), DestroyToken());
    if (hintLabel)
        hintLabel->SetActive(false);
}

void StoppableTimelineDirector::PauseWithoutResume() {
    if (const Handle<PlayableDirector> director = Director())
        director->Pause();
}

void StoppableTimelineDirector::Resume() {
    const Handle<PlayableDirector> director = Director();
    // Unless the director is paused, a call does nothing and leaves the waiting hint alone.
    if (!director || director->State() != PlayState::Paused)
        return;
    if (_showTextTask)
        _showTextTask->TrySet();
    director->Resume();
}

void LetterController::WhenCreated() {
    if (_storyHelperService) {
        _storyHelperService->SetCurrentState(CurrentStoryState::WaitingSpecialInput);
        _stateSet = true;
    }
}

void LetterController::WhenDisabled() {
    // _stateSet pairs this with the state set in WhenCreated, so a second disable does not step
    // back twice.
    if (_storyHelperService && _stateSet) {
        _stateSet = false;
        _storyHelperService->SetPreviousState();
    }
}

bool LetterController::AutoPlays() const {
    return _autoPlayer && _autoPlayer->IsAutoPlayer();
}

Task<> LetterController::RunTypewriter(LetterState stateAfter) {
    _ctsTypewriter.emplace();
    co_await _typewriterEffect->RunWithTextFromLabel(_ctsTypewriter->Token());
    // A cancel ends the typing like a normal finish, so this point is reached then too. In Skip
    // the state belongs to the quick run and must not be overwritten.
    if (_currentState == LetterState::Skip)
        co_return;
    _currentState = stateAfter;
    // A paragraph that waits for the reader says so once it stands whole, until the tap that reads on.
    if (stateAfter == LetterState::Paused && !AutoPlays() && _director)
        _director->PauseWithText();
}

Task<> LetterController::RunDirectorPause(std::optional<float> resumeTime) {
    _ctsDirector.emplace();
    co_await _director->PauseDirectorFor(*_ctsDirector, resumeTime);
    // The hold may end before the typing does: at the defaults 2 s cover about 20 characters.
    _currentState = LetterState::None;
}

void LetterController::StartSkipTyping() {
    // Set before the cancel, so that RunTypewriter sees Skip when its typing ends and leaves
    // without changing the state.
    _currentState = LetterState::Skip;
    if (_ctsTypewriter)
        _ctsTypewriter->Cancel();
    _typewriterEffect->RunTypingSkipRule(DestroyToken());
}

void LetterController::PauseAutoResume() {
    if (!_typewriterEffect || !_director)
        return;
    if (AutoPlays()) {
        if (_currentState != LetterState::Skip)
            StartSkipTyping();
        return;
    }
    // Set before the tasks start, because RunTypewriter may finish at once when nothing is left to
    // type, and its final state must stand.
    _currentState = LetterState::Typing;
    RunTypewriter(LetterState::Reading);
    RunDirectorPause(std::nullopt);
}

void LetterController::Pause() {
    if (!_typewriterEffect || !_director)
        return;
    if (AutoPlays()) {
        if (_currentState != LetterState::Skip) {
            if (_ctsDirector)
                _ctsDirector->Cancel();
            StartSkipTyping();
        }
        RunDirectorPause(_typewriterEffect->GetPauseDurationForSkip());
    }
    _currentState = LetterState::Typing;
    RunTypewriter(LetterState::Paused);
    // This hold has no timer. The first tap completes a paragraph that is still typing, and a tap
    // in the Paused state resumes the timeline.
    _director->PauseWithoutResume();
}

void LetterController::Finish() {
    // A typewriter source that is already cancelled marks this paragraph as finished, so a
    // repeated tap changes nothing.
    if (!_ctsTypewriter || _ctsTypewriter->IsCancelled())
        return;
    _ctsTypewriter->Cancel();
    // Ends a timed hold early: the paragraph stands whole and the timeline runs on without waiting
    // out the rest.
    if (_ctsDirector && !_ctsDirector->IsCancelled())
        _ctsDirector->Cancel();
}

void LetterController::PlayerInput() {
    switch (_currentState) {
    case LetterState::Typing:
    case LetterState::Reading:
        _vibrate->VibrateLight();
        Finish();
        return;
    case LetterState::Paused:
        _vibrate->VibrateLight();
        if (_director)
            _director->Resume();
        return;
    // The timed hold is over, but a long paragraph may still be typing; a tap then completes it.
    case LetterState::None:
        Finish();
        return;
    // The quick run goes to the end of the text by itself, so taps are ignored.
    case LetterState::Skip:
        return;
    }
}

}
