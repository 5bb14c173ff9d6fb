#pragma once

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/sprite.h"
#include "runtime/event.h"
#include "runtime/loop.h"
#include "runtime/math.h"

#include <chrono>
#include <list>
#include <unordered_map>

namespace Pelagrin::Game::Components::Bubbles {

/// Keeps a speaker's talking animation running until it is dropped.
using SpeakingScope = std::shared_ptr<void>;

/// Someone who talks: a mouth to move and a head that bubbles point at.
class ISpeaker : public virtual Object {
public:
    virtual SpeakingScope Speak(float speedMultiplier) = 0;
    /// The head's place in the world.
    virtual Vec3 Head() = 0;
    /// The head's radius in world units.
    virtual float HeadSize() = 0;
};

/// One line to say.
struct Speech {
    bool IsInteractable = true;
    bool IsVisible = true;
    /// The key of the line's text, and the line's identity.
    std::string lineId;
    AudioClip audioClip;
    Pelagrin::Sprite image;
    /// What the author wrote, shown when the strings have nothing for the line.
    std::string devText;
    Ref<ISpeaker> speaker;
    /// Divides the time it takes and speeds up the speaker's mouth. Must be above 0.
    float speed = 1;
    bool instantText = false;
};

struct SpeechSetup {
    bool IsVisible = true;
    bool IsInteractable = true;
    std::string LineId;
    std::string Line;
    Pelagrin::Sprite Image;
    std::chrono::duration<double> SpeakingTime{0};
    Ref<ISpeaker> Speaker;
    float AnimationSpeed = 1;
    bool InstantText = false;
};

ENUM(BubbleStatus, Appearing = 0, Speaking = 1, Waiting = 2, Disappearing = 3, Done = 4);

/// A bubble's place in the registries: the caller's track id and the line.
struct BubbleKey {
    std::string BubbleId;
    std::string LineId;
    bool operator==(const BubbleKey&) const = default;
};

struct BubbleKeyHash {
    size_t operator()(const BubbleKey& key) const;
};

/// The number of characters (code points) of a text, as the bubble's letters are counted.
int CountCharacters(std::string_view text);
/// The number of UTF-16 units of a text, as speaking time is counted.
int CountUtf16Units(std::string_view text);

/// How long a line takes to appear: 0.03 s a UTF-16 unit of its text, or 1 s for a picture, divided by its speed.
class TimingCalculator {
public:
    static constexpr float TIME_PER_CHARACTER = 0.03f;
    /// Throws `std::overflow_error` for a speed of 0 or less.
    static std::chrono::duration<double> Calculate(const Speech& speech, const Core::Services::ILocalization* strings);
};

class ISpeechView : public virtual Object {
public:
    virtual Task<> Appear(CancellationToken token) = 0;
    virtual Task<> Disappear(CancellationToken token) = 0;
    virtual void SetContent(const std::string& text) = 0;
    virtual void SetContent(const Pelagrin::Sprite& image) = 0;
    virtual float VisiblePercentage() const = 0;
    virtual void SetVisiblePercentage(float value) = 0;
    virtual Ref<ISpeaker> Speaker() const = 0;
    virtual void SetSpeaker(Ref<ISpeaker> speaker) = 0;
    virtual void SetActive(bool active) = 0;
    virtual void Dispose() = 0;
};

class ISpeechInput : public virtual Object {
public:
    /// Ends at the next tap; the status says which phase listens.
    virtual Task<> ListenForTap(CancellationToken token, BubbleStatus status) = 0;
    virtual void SetActive(bool active) = 0;
    virtual void Dispose() = 0;
};

class IBubbleViewFactory : public virtual Object {
public:
    virtual Ref<ISpeechView> MakeSpeechView() = 0;
    virtual Task<Ref<ISpeechInput>> MakeSpeechInput() = 0;
};

class ISpeechBubble : public virtual Object {
public:
    virtual const std::string& LineId() const = 0;
    virtual BubbleStatus Status() const = 0;
    /// Ends the phase that runs now.
    virtual void CancelSpeech() = 0;
    virtual Task<> WaitUntil(BubbleStatus status) = 0;
    /// Ends every remaining speaking and waiting phase: the bubble shows its line whole and goes.
    virtual void Halt() = 0;
    virtual void Dispose() = 0;
};

class ISpeechVoice : public virtual Object {
public:
    virtual const std::string& LineId() const = 0;
    virtual void SetLineId(std::string lineId) = 0;
    /// Silences it at once.
    virtual void ForceStop() = 0;
    /// Fades it out.
    virtual void Dispose() = 0;
};

using SkipHandler = std::function<void(const std::vector<Ref<ISpeechBubble>>&, const std::vector<Ref<ISpeechVoice>>&)>;

class ISpeechSystem : public virtual Object {
public:
    virtual const SkipHandler& SkipRequested() const = 0;
    virtual void SetSkipRequested(SkipHandler handler) = 0;
    virtual bool AutomaticSkipping() const = 0;
    virtual void SetAutomaticSkipping(bool value) = 0;
    virtual bool AllowSkip() const = 0;
    virtual void SetAllowSkip(bool value) = 0;
    /// The line of the bubble shown last, if any.
    virtual std::optional<std::string> CurrentSpeechBubbleId() const = 0;
    virtual Task<Ref<ISpeechBubble>> Say(Speech speech, std::string trackId, CancellationToken token) = 0;
    virtual Task<> AwaitTimer(Ref<ISpeechBubble> bubble) = 0;
    virtual std::vector<Ref<ISpeechBubble>> GetAllActiveBubbles() const = 0;
    virtual Ref<ISpeechBubble> GetBubbleByLine(const std::string& lineId, const std::string& bubbleId) const = 0;
};

/// One completion source for each status after Appearing, made when first asked for.
class BubbleTasks {
public:
    /// Null for Appearing. Throws `std::out_of_range` naming "status" for any other value out of range.
    CompletionSource<>* Get(BubbleStatus status);
    CompletionSource<>* Find(BubbleStatus status) const;

private:
    static size_t IndexOf(BubbleStatus status);

    std::array<std::optional<CompletionSource<>>, 4> _sources;
};

/// A spoken line on the screen: it appears, reveals its text while the speaker talks, waits to be read and goes.
/// A tap while it speaks shows the whole line; a tap while it waits closes it.
class SpeechBubble final : public ISpeechBubble {
public:
    SpeechBubble(const SpeechSetup& setup, Ref<ISpeechView> view, Ref<ISpeechInput> input, bool animateSpeech);

    /// With the tapped line id.
    Event<const std::string&> OnScreenTapped;

    const std::string& LineId() const override { return _lineId; }
    BubbleStatus Status() const override { return _status; }
    void CancelSpeech() override;
    Task<> WaitUntil(BubbleStatus status) override;
    void Halt() override { _haltSource.TrySet(); }
    void Dispose() override;

    Task<> Play(CancellationToken token);

private:
    void SetStatus(BubbleStatus status);
    Task<> Speak(CancellationToken token);
    Task<> AnimateText(CancellationToken token);
    Task<bool> ListenForTap(CancellationToken token, BubbleStatus status);
    Task<> RunSpeaking(CancellationToken token);
    Task<> RunWaiting(CancellationToken token);

    std::string _lineId;
    BubbleStatus _status = BubbleStatus::Appearing;
    Ref<ISpeechView> _view;
    Ref<ISpeechInput> _input;
    Ref<ISpeaker> _speaker;
    bool _animateSpeech;
    bool _animateText;
    float _animationSpeed;
    std::chrono::duration<double> _speakingTime;
    CompletionSource<> _speechCompletionSource;
    CompletionSource<> _haltSource;
    BubbleTasks _tasks;
};

/// The recorded voice of a line. It lets go of its sound controller when the sound ends or is stopped, so that a
/// later stop never reaches a sound that reuses the pooled controller.
class SpeechVoice final : public ISpeechVoice {
public:
    SpeechVoice(std::string lineId, Ref<Core::SoundSystem::ISoundService> sounds);

    /// Raised once, when the sound has ended or was stopped.
    Event<> Finished;

    const std::string& LineId() const override { return _lineId; }
    void SetLineId(std::string lineId) override { _lineId = std::move(lineId); }
    bool IsPlaying() const { return static_cast<bool>(_soundController); }
    void ForceStop() override;
    void Dispose() override;

    Task<> Play(AudioClip audioClip, float speechSpeed, Ref<ISpeaker> speaker, CancellationToken token);

private:
    void Release();

    std::string _lineId;
    Ref<Core::SoundSystem::ISoundService> _sounds;
    Handle<Core::SoundSystem::ISoundController> _soundController;
    bool _finished = false;
};

/// A wait in real time that a new start or the disposal cancels. It never fails: errors go to the log.
class Timer final : public Object {
public:
    Task<> Start(float seconds);
    void Dispose() { _cancellationTokenSource.Cancel(); }

private:
    CancellationSource _cancellationTokenSource;
};

/// Enumerates in insertion order, except that an entry added after removals takes the place of the most recently
/// removed one.
template <class T>
class SlotMap {
public:
    bool Contains(const BubbleKey& key) const { return _index.contains(key); }
    const T* Find(const BubbleKey& key) const {
        const auto found = _index.find(key);
        return found == _index.end() ? nullptr : &_slots[found->second]->second;
    }
    /// Throws `std::invalid_argument` when the key is there already.
    void Add(const BubbleKey& key, T value);
    bool Remove(const BubbleKey& key);
    void Clear() {
        _slots.clear();
        _free.clear();
        _index.clear();
    }
    bool Empty() const { return _index.empty(); }
    /// In enumeration order.
    std::vector<std::pair<BubbleKey, T>> Entries() const;

private:
    std::vector<std::optional<std::pair<BubbleKey, T>>> _slots;
    std::vector<size_t> _free;
    std::unordered_map<BubbleKey, size_t, BubbleKeyHash> _index;
};

/// Shows what story characters say, one bubble a line, with their voices.
class SpeechSystem final : public ISpeechSystem {
public:
    SpeechSystem(Ref<IBubbleViewFactory> viewFactory, Ref<Core::Services::ILocalization> localization,
                 Ref<Core::SoundSystem::ISoundService> soundService);

    const SkipHandler& SkipRequested() const override { return _skipRequested; }
    void SetSkipRequested(SkipHandler handler) override { _skipRequested = std::move(handler); }
    bool AutomaticSkipping() const override { return _automaticSkipping; }
    void SetAutomaticSkipping(bool value) override;
    bool AllowSkip() const override { return _allowSkip; }
    void SetAllowSkip(bool value) override { _allowSkip = value; }
    std::optional<std::string> CurrentSpeechBubbleId() const override;
    Task<Ref<ISpeechBubble>> Say(Speech speech, std::string trackId, CancellationToken token) override;
    Task<> AwaitTimer(Ref<ISpeechBubble> bubble) override;
    std::vector<Ref<ISpeechBubble>> GetAllActiveBubbles() const override;
    Ref<ISpeechBubble> GetBubbleByLine(const std::string& lineId, const std::string& bubbleId) const override;
    std::vector<Ref<ISpeechVoice>> GetAllActiveVoices() const;
    void Dispose();

private:
    Task<> RegisterBubble(Ref<SpeechBubble> bubble, std::string bubbleId);
    void SkipDuplicateBubble(const std::string& lineId);
    void DropVoice(const BubbleKey& key, const SpeechVoice* voice);

    SlotMap<Ref<ISpeechBubble>> _activeBubbles;
    SlotMap<Ref<SpeechVoice>> _activeVoices;
    Ref<IBubbleViewFactory> _viewFactory;
    Ref<Core::Services::ILocalization> _localization;
    Ref<Core::SoundSystem::ISoundService> _soundService;
    bool _allowSkip = false;
    bool _automaticSkipping = false;
    int _tappedCount = 0;
    Ref<SpeechVoice> _speechVoice;
    SkipHandler _skipRequested;
};

template <class T>
void SlotMap<T>::Add(const BubbleKey& key, T value) {
    if (_index.contains(key))
        throw std::invalid_argument("An item with the same key has already been added: " + key.BubbleId + "/" +
                                    key.LineId);
    size_t slot = _slots.size();
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
        _slots[slot].emplace(key, std::move(value));
    } else {
        _slots.emplace_back(std::in_place, key, std::move(value));
    }
    _index.emplace(key, slot);
}

template <class T>
bool SlotMap<T>::Remove(const BubbleKey& key) {
    const auto found = _index.find(key);
    if (found == _index.end())
        return false;
    _slots[found->second].reset();
    _free.push_back(found->second);
    _index.erase(found);
    return true;
}

template <class T>
std::vector<std::pair<BubbleKey, T>> SlotMap<T>::Entries() const {
    std::vector<std::pair<BubbleKey, T>> entries;
    for (const auto& slot : _slots)
        if (slot)
            entries.push_back(*slot);
    return entries;
}

}
