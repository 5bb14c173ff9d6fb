/*
 * Turns a line of speech into a bubble on the screen and, when it is recorded, a voice beside it.
 * `SpeechSystem::Say` works out the speaking time, builds the bubble, files bubble and voice under
 * track id and line id, and starts both without awaiting them. The bubble then walks its statuses
 * in order from Appearing to Done, and whoever calls `WaitUntil` resumes as a status is reached.
 * Taps, `CancelSpeech` and `Halt` only end the phase that listens for them, and the registries let
 * go of bubble and voice by identity, because a newer one may hold the same key by then.
 */
#include "kits/bubbles/speech.h"

#include "core/logging/log.h"

#include <cmath>
#include <limits>

namespace Pelagrin::Game::Components::Bubbles {

size_t BubbleKeyHash::operator()(const BubbleKey& key) const {
    const size_t line = std::hash<std::string>()(key.LineId);
    // The shifts and the constant make the result depend on order, so swapped ids do not collide
    // as they would under a plain xor.
    return line ^ (std::hash<std::string>()(key.BubbleId) + 0x9e3779b97f4a7c15ull + (line << 6) + (line >> 2));
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: the first byte
// counts, the second does not, so the result is 1.
int CountCharacters(std::string_view text) {
    int count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

int CountUtf16Units(std::string_view text) {
    int count = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A lead byte from F0 up starts a four-byte sequence, a code point beyond U+FFFF, which
        // UTF-16 writes as two units. Shorter sequences make one unit each.
        if ((byte & 0xC0) != 0x80)
            count += byte >= 0xF0 ? 2 : 1;
    }
    return count;
}

// "Hello" at speed 2 takes 5 * 0.03 / 2 = 0.075 s. A picture ignores the text and takes 1 / speed.
std::chrono::duration<double> TimingCalculator::Calculate(const Speech& speech,
                                                          const Core::Services::ILocalization* strings) {
    float base = 0;
    if (speech.image) {
        base = 1;
    } else {
        std::string text = strings ? strings->Localize(speech.lineId) : std::string();
        if (text.empty())
            text = speech.devText;
        base = static_cast<float>(CountUtf16Units(text)) * TIME_PER_CHARACTER;
    }
    const double seconds = static_cast<double>(base) / speech.speed;
    // Written as a negation so that a NaN speed is refused too. Dividing first does no harm: in
    // floating point a zero speed gives infinity or NaN.
    if (!(speech.speed > 0) || !std::isfinite(seconds))
        throw std::overflow_error("The speech \"" + speech.lineId + "\" has a speed of " +
                                  std::to_string(speech.speed) + "; speeds must be above 0");
    return std::chrono::duration<double>(seconds);
}

// Maps Speaking..Done (1..4) to slots 0..3. Appearing passes the range check but would wrap around
// at the subtraction, so callers must sort it out beforehand, as `Get` and `Find` do.
size_t BubbleTasks::IndexOf(BubbleStatus status) {
    const int value = static_cast<int>(status);
    if (value < 0 || value > static_cast<int>(BubbleStatus::Done))
        throw std::out_of_range("status");
    return static_cast<size_t>(value - 1);
}

CompletionSource<>* BubbleTasks::Get(BubbleStatus status) {
    if (status == BubbleStatus::Appearing)
        return nullptr;
    auto& source = _sources[IndexOf(status)];
    if (!source)
        source.emplace();
    return &*source;
}

// Unlike `Get`, never makes a source, so passing a status that nobody waits for costs nothing.
CompletionSource<>* BubbleTasks::Find(BubbleStatus status) const {
    if (status == BubbleStatus::Appearing)
        return nullptr;
    auto& source = const_cast<std::optional<CompletionSource<>>&>(_sources[IndexOf(status)]);
    return source ? &*source : nullptr;
}

// The view must exist, while the input may be null. A picture wins over the text, and text that is
// not animated is visible whole from the start.
SpeechBubble::SpeechBubble(const SpeechSetup& setup, Ref<ISpeechView> view, Ref<ISpeechInput> input, bool animateSpeech)
    : _lineId(setup.LineId), _view(std::move(view)), _input(std::move(input)), _speaker(setup.Speaker),
      _animateSpeech(animateSpeech), _animateText(!setup.InstantText), _animationSpeed(setup.AnimationSpeed),
      _speakingTime(setup.SpeakingTime) {
    _view->SetActive(setup.IsVisible);
    if (_input)
        _input->SetActive(setup.IsInteractable);
    if (setup.Image)
        _view->SetContent(setup.Image);
    else
        _view->SetContent(setup.Line);
    _view->SetVisiblePercentage(_animateText ? 0.0f : 1.0f);
    _view->SetSpeaker(_speaker);
}

// The fresh source goes in before the old one completes: completing can run the bubble straight
// into its next phase, which would end at once if it found the finished source. So one call ends
// one phase at most, and does nothing while the bubble appears or disappears. `Halt` never renews
// its source and therefore ends both phases.
void SpeechBubble::CancelSpeech() {
    CompletionSource<> finished = _speechCompletionSource;
    _speechCompletionSource = {};
    finished.TrySet();
}

Task<> SpeechBubble::WaitUntil(BubbleStatus status) {
    // Statuses only rise during a play, so one that is reached or passed needs no wait.
    if (static_cast<int>(_status) >= static_cast<int>(status))
        return {};
    return _tasks.Get(status)->GetTask();
}

void SpeechBubble::SetStatus(BubbleStatus status) {
    // Stored before the waiters are released, so that they read the new status.
    _status = status;
    if (CompletionSource<>* source = _tasks.Find(status))
        source->TrySet();
}

// The null view doubles as the mark of disposal. A second call returns early, and a flow still
// running checks the view before it uses it.
void SpeechBubble::Dispose() {
    if (!_view)
        return;
    _view->Dispose();
    if (_input)
        _input->Dispose();
    _view = nullptr;
}

// Each status is announced before its phase starts. A waiter that halts the bubble on Waiting is
// therefore still in time: the wait finds the halt done and ends at once.
Task<> SpeechBubble::Play(CancellationToken token) {
    SetStatus(BubbleStatus::Appearing);
    if (_view)
        co_await _view->Appear(token);
    SetStatus(BubbleStatus::Speaking);
    co_await RunSpeaking(token);
    SetStatus(BubbleStatus::Waiting);
    co_await RunWaiting(token);
    SetStatus(BubbleStatus::Disappearing);
    if (_view)
        co_await _view->Disappear(token);
    SetStatus(BubbleStatus::Done);
}

Task<bool> SpeechBubble::ListenForTap(CancellationToken token, BubbleStatus status) {
    // Answers whether the tap came; without an input no tap ever does.
    if (!_input) {
        // Returning at once would win the race in the speaking or waiting phase and end it, so
        // this holds out until the phase is over.
        co_await WhenCancelled(token);
        co_return false;
    }
    co_return !co_await SuppressCancellation(_input->ListenForTap(token, status));
}

Task<> SpeechBubble::RunSpeaking(CancellationToken token) {
    const CancellationSource linked(token);
    const Task<bool> tap = ListenForTap(linked.Token(), BubbleStatus::Speaking);
    // The winner's number follows the argument order: 0 the speech ran out, 1 the tap, 2
    // `CancelSpeech`, 3 `Halt`.
    const int winner = co_await WhenAny(SuppressCancellation(Speak(linked.Token())), tap,
                                        _speechCompletionSource.GetTask(), _haltSource.GetTask());
    // Stops the losers, so that the mouth rests and this listener does not linger into the waiting
    // phase.
    linked.Cancel();
    // The tap task also ends when the outer token is cancelled, with false, and that must not
    // count as a tap.
    if (winner == 1 && tap.IsDone() && tap.Result())
        OnScreenTapped.Invoke(_lineId);
    if (_view)
        _view->SetVisiblePercentage(1);
}

Task<> SpeechBubble::RunWaiting(CancellationToken token) {
    const CancellationSource linked(token);
    const Task<bool> tap = ListenForTap(linked.Token(), BubbleStatus::Waiting);
    // No time limit takes part here, and the tap is number 0, not 1 as in `RunSpeaking`.
    const int winner = co_await WhenAny(tap, _speechCompletionSource.GetTask(), _haltSource.GetTask());
    linked.Cancel();
    if (winner == 0 && tap.IsDone() && tap.Result())
        OnScreenTapped.Invoke(_lineId);
}

Task<> SpeechBubble::Speak(CancellationToken token) {
    // Lives as long as this coroutine, so the mouth moves until the time is up or the phase is
    // cancelled. Instant text still takes its speaking time.
    SpeakingScope talking;
    if (_animateSpeech && _speaker)
        talking = _speaker->Speak(_animationSpeed);
    if (_animateText)
        co_await AnimateText(token);
    else
        co_await Delay(static_cast<float>(_speakingTime.count()), token);
}

// The share shown comes from the time elapsed, not from counted frames: 0.5 s into a 2 s line it
// is 0.25. The loop may stop short of 1; `RunSpeaking` shows the rest.
Task<> SpeechBubble::AnimateText(CancellationToken token) {
    const double start = FrameTime::Now();
    const double end = start + _speakingTime.count();
    while (FrameTime::Now() < end && !token.IsCancelled() && _view) {
        const double now = FrameTime::Now();
        _view->SetVisiblePercentage(
            end > start ? static_cast<float>(std::clamp((now - start) / (end - start), 0.0, 1.0)) : 0.0f);
        co_await NextFrame(token);
    }
}

SpeechVoice::SpeechVoice(std::string lineId, Ref<Core::SoundSystem::ISoundService> sounds)
    : _lineId(std::move(lineId)), _sounds(std::move(sounds)) {}

void SpeechVoice::Release() {
    _soundController = nullptr;
    // The flag is set before the event goes out, so a listener that comes back here cannot raise
    // it twice.
    if (!std::exchange(_finished, true))
        Finished.Invoke();
}

void SpeechVoice::ForceStop() {
    // A local copy, because `Release` clears the field before the sound is stopped.
    if (const Handle<Core::SoundSystem::ISoundController> controller = _soundController) {
        Release();
        controller->DestroyAfterTime(0);
    }
}

void SpeechVoice::Dispose() {
    if (const Handle<Core::SoundSystem::ISoundController> controller = _soundController) {
        Release();
        controller->SoftStop();
    }
}

Task<> SpeechVoice::Play(AudioClip audioClip, float speechSpeed, Ref<ISpeaker> speaker, CancellationToken token) {
    SpeakingScope talking;
    if (speaker)
        talking = speaker->Speak(speechSpeed);
    _soundController = _sounds->PlayVoice(audioClip, speechSpeed);
    if (!_soundController) {
        // Without a sound the voice still reports its end, so that the system drops it from the
        // registry.
        Release();
        co_return;
    }
    const Subscription stop = token.Register(this, [this] { ForceStop(); });
    const Task<> end = _soundController->SoundEnd();
    // `ForceStop` and `Dispose` give up the controller but raise `Finished`, which ends this wait
    // as well.
    co_await SuppressCancellation(WhenAny(end, WaitFor(Finished)));
    // The controller goes back to its pool with the sound's end: whatever it plays next is not this voice.
    Release();
}

Task<> Timer::Start(float seconds) {
    _cancellationTokenSource.Cancel();
    _cancellationTokenSource = CancellationSource();
    try {
        co_await Delay(seconds, _cancellationTokenSource.Token(), TimeKind::Real);
    } catch (const std::exception& error) {
        // The task still ends normally, so a caller such as `AwaitTimer` carries on.
        Log::Story::Info("[StopWatch] {0}", error.what());
    }
}

SpeechSystem::SpeechSystem(Ref<IBubbleViewFactory> viewFactory, Ref<Core::Services::ILocalization> localization,
                           Ref<Core::SoundSystem::ISoundService> soundService)
    : _viewFactory(std::move(viewFactory)), _localization(std::move(localization)),
      _soundService(std::move(soundService)) {}

// Returns while the bubble is still playing, unless skipping is allowed: then it returns once the
// line has been spoken and the bubble and its voice are told to stop.
Task<Ref<ISpeechBubble>> SpeechSystem::Say(Speech speech, std::string trackId, CancellationToken token) {
    _tappedCount = 0;
    // A line that the strings lack shows as it comes, empty: the content test catches it.
    const std::string line = _localization ? _localization->Localize(speech.lineId) : speech.devText;
    if (line.empty() && !speech.image)
        Log::Story::Error("The line \"{0}\" has no text", speech.lineId);
    // Throws on a bad speed before a view or an input has been made.
    const std::chrono::duration<double> time = TimingCalculator::Calculate(speech, _localization.Get());
    const SpeechSetup setup{.IsVisible = speech.IsVisible,
                            .IsInteractable = speech.IsInteractable,
                            .LineId = speech.lineId,
                            .Line = line,
                            .Image = speech.image,
                            .SpeakingTime = time,
                            .Speaker = speech.speaker,
                            .AnimationSpeed = speech.speed,
                            .InstantText = speech.instantText};
    Ref<ISpeechView> view = _viewFactory->MakeSpeechView();
    Ref<ISpeechInput> input = co_await _viewFactory->MakeSpeechInput();
    // A recorded voice moves the speaker's mouth itself, so the bubble does so only without one.
    auto bubble = Make<SpeechBubble>(setup, view, input, !speech.audioClip);
    bubble->OnScreenTapped.Subscribe(this, [this](const std::string& lineId) { SkipDuplicateBubble(lineId); });

    // Taps on a line without a voice must not stop the voice of the line before.
    _speechVoice = nullptr;
    if (speech.audioClip) {
        const BubbleKey key{trackId, speech.lineId};
        // A new voice for the pair replaces the one before, which may still be talking.
        if (const Ref<SpeechVoice>* old = _activeVoices.Find(key)) {
            // `old` points into the slot that `Remove` empties, so the voice is held here until it
            // has been stopped.
            const Ref<SpeechVoice> previous = *old;
            _activeVoices.Remove(key);
            previous->ForceStop();
        }
        auto voice = Make<SpeechVoice>(speech.lineId, _soundService);
        _speechVoice = voice;
        // Registered and subscribed before it plays: a sound that fails to start finishes inside
        // `Play`, and `DropVoice` must find the entry then.
        _activeVoices.Add(key, voice);
        voice->Finished.Subscribe(this, [this, key, raw = voice.Get()] { DropVoice(key, raw); });
        voice->Play(speech.audioClip, FrameTime::Scale(), speech.speaker, token);
    }
    RegisterBubble(bubble, trackId);
    bubble->Play(token);
    if (_allowSkip) {
        co_await bubble->WaitUntil(BubbleStatus::Waiting);
        bubble->Halt();
        if (_speechVoice)
            _speechVoice->ForceStop();
    }
    co_return bubble;
}

void SpeechSystem::DropVoice(const BubbleKey& key, const SpeechVoice* voice) {
    const Ref<SpeechVoice>* current = _activeVoices.Find(key);
    // The key may already belong to a newer voice, which the end of an older one must not remove.
    if (current && current->Get() == voice)
        _activeVoices.Remove(key);
    if (_speechVoice.Get() == voice)
        _speechVoice = nullptr;
}

Task<> SpeechSystem::RegisterBubble(Ref<SpeechBubble> bubble, std::string bubbleId) {
    const BubbleKey key{std::move(bubbleId), bubble->LineId()};
    if (_activeBubbles.Contains(key)) {
        // The pair shows a bubble already: the newer takes its place, and the older goes.
        if (const Ref<ISpeechBubble>* older = _activeBubbles.Find(key))
            (*older)->Halt();
        // `Add` throws on a key that is present. The newer bubble also inherits the freed slot,
        // and with it the older one's place in the enumeration.
        _activeBubbles.Remove(key);
    }
    _activeBubbles.Add(key, bubble);
    co_await bubble->WaitUntil(BubbleStatus::Done);
    const Ref<ISpeechBubble>* registered = _activeBubbles.Find(key);
    if (registered && registered->Get() == bubble.Get())
        _activeBubbles.Remove(key);
    // Reached by replaced bubbles too, which are no longer in the registry but still have a view
    // to give up.
    bubble->Dispose();
}

void SpeechSystem::SkipDuplicateBubble(const std::string& lineId) {
    // The first tap after a `Say` leaves the voice talking, the second stops it and starts the
    // count again.
    if (++_tappedCount > 1) {
        _tappedCount = 0;
        if (_speechVoice)
            _speechVoice->ForceStop();
    }
    std::vector<Ref<ISpeechBubble>> same;
    for (const auto& [key, bubble] : _activeBubbles.Entries())
        if (key.LineId == lineId && bubble)
            same.push_back(bubble);
    // Several tracks can show the same line, and a tap on one moves them all on. A bubble alone
    // has already been moved on by its own tap.
    if (same.size() >= 2)
        for (const Ref<ISpeechBubble>& bubble : same)
            bubble->CancelSpeech();
}

// Switching on hands the handler what is active at this moment, once. The handler does the
// skipping, and bubbles said later do not reach it from here.
void SpeechSystem::SetAutomaticSkipping(bool value) {
    _automaticSkipping = value;
    if (!value)
        return;
    const std::vector<Ref<ISpeechBubble>> bubbles = GetAllActiveBubbles();
    const std::vector<Ref<ISpeechVoice>> voices = GetAllActiveVoices();
    if (!bubbles.empty() && _skipRequested)
        _skipRequested(bubbles, voices);
}

std::optional<std::string> SpeechSystem::CurrentSpeechBubbleId() const {
    const auto entries = _activeBubbles.Entries();
    if (entries.empty())
        return std::nullopt;
    // The line half of the key, not the track id.
    return entries.back().first.LineId;
}

Task<> SpeechSystem::AwaitTimer(Ref<ISpeechBubble> bubble) {
    auto timer = Make<Timer>();
    co_await timer->Start(2);
    // Ends whichever of speaking or waiting the bubble is in, and has no effect on one that is
    // done.
    bubble->Halt();
}

std::vector<Ref<ISpeechBubble>> SpeechSystem::GetAllActiveBubbles() const {
    std::vector<Ref<ISpeechBubble>> bubbles;
    for (const auto& [key, bubble] : _activeBubbles.Entries())
        if (bubble)
            bubbles.push_back(bubble);
    return bubbles;
}

std::vector<Ref<ISpeechVoice>> SpeechSystem::GetAllActiveVoices() const {
    std::vector<Ref<ISpeechVoice>> voices;
    for (const auto& [key, voice] : _activeVoices.Entries())
        if (voice)
            voices.push_back(voice);
    return voices;
}

Ref<ISpeechBubble> SpeechSystem::GetBubbleByLine(const std::string& lineId, const std::string& bubbleId) const {
    // The key takes the track id first, the reverse of the parameters. Both are strings, so a swap
    // would compile and find nothing.
    const Ref<ISpeechBubble>* bubble = _activeBubbles.Find({bubbleId, lineId});
    return bubble ? *bubble : nullptr;
}

void SpeechSystem::Dispose() {
    // Halting can resume a bubble's flow inline, which changes the map: walk a copy.
    for (const auto& [key, bubble] : _activeBubbles.Entries()) {
        if (!bubble)
            continue;
        bubble->Halt();
        bubble->Dispose();
    }
    _activeBubbles.Clear();
    // Disposing a voice raises `Finished`, and `DropVoice` then edits the map, so this loop needs
    // its copy too.
    for (const auto& [key, voice] : _activeVoices.Entries())
        if (voice)
            voice->Dispose();
    _activeVoices.Clear();
    _speechVoice = nullptr;
}

}
