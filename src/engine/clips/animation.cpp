/*
 * Plays clips from a named library through one `ClipPlayer`. Every start by name ends in `Begin`,
 * which finds the clip, releases whoever waited for the previous one and starts the player.
 * `Update` advances the player, passes on its events and, when a pass has ended, begins the next
 * queued clip and completes the wait of `PlayAsync`.
 */
#include "engine/clips/animation.h"

#include <fmt/format.h>

namespace Pelagrin {

namespace {

/// `Play` is overloaded, and an operation must name one function.
void PlayOperation(Object& target, const Json& name) {
    auto& animation = dynamic_cast<Animation&>(target);
    name.IsNull() ? animation.Play() : animation.Play(name.AsString());
}

}

REGISTER_TYPE(Animation, RegisteredOperation{"Play", PlayOperation}, OPERATION(Stop));

AnimationClip ClipLibrary::Find(std::string_view name) const {
    // The stated return type makes this a view; a deduced one would copy each name.
    const auto found =
        std::ranges::find(Entries, name, [](const auto& entry) -> std::string_view { return entry.first; });
    return found == Entries.end() ? AnimationClip() : found->second;
}

// Replacing in place keeps the order, so the first clip, which `Play()` may fall back on, stays
// first.
void ClipLibrary::Set(std::string name, AnimationClip clip) {
    for (auto& entry : Entries) {
        if (entry.first == name) {
            entry.second = std::move(clip);
            return;
        }
    }
    Entries.emplace_back(std::move(name), std::move(clip));
}

void JsonConverter<ClipLibrary>::Read(ClipLibrary& value, const Json& json, JsonReader& reader) {
    for (const auto& [name, clip] : json.Members()) {
        value.Set(name, reader.Read<AnimationClip>(clip));
    }
}

Json JsonConverter<ClipLibrary>::Write(const ClipLibrary&, JsonWriter&) {
    return TemplateValue();
}

void Animation::Play(std::string_view name) {
    CrossFade(name, 0);
}

// With neither a default nor any clip it does nothing, where a wrong name would throw.
void Animation::Play() {
    if (!DefaultClip.empty() || !_clips.Entries.empty()) {
        Play(DefaultClip.empty() ? _clips.Entries.front().first : DefaultClip);
    }
}

// When the library already has a clip of this name, that one plays and not the one passed in.
void Animation::Play(const AnimationClip& clip) {
    if (!HasClip(clip.Name())) {
        AddClip(clip);
    }
    Play(clip.Name());
}

void Animation::CrossFade(std::string_view name, float seconds) {
    _queue.clear();
    Begin(std::string(name), seconds);
}

void Animation::PlayQueued(std::string_view name) {
    // Throws here, at the caller, and not in a later `Update` when the clip's turn comes.
    RequireClip(name);
    if (IsPlaying()) {
        _queue.emplace_back(name);
    } else {
        Play(name);
    }
}

Task<> Animation::PlayAsync(std::string_view name, CancellationToken token) {
    const CompletionSource<> ended;
    _queue.clear();
    Begin(std::string(name), 0, ended);
    // Nothing advances the clip of an inactive object, and a flow must not hang on that.
    return IsRunning() ? WithCancellation(ended.GetTask(), std::move(token)) : Delay(Length(name), std::move(token));
}

void Animation::Stop() {
    _queue.clear();
    _player.Stop();
    // `Update` returns early once nothing plays, so a waiter left here would never be released.
    ReleaseWaitSoon();
}

void Animation::Sample(std::string_view name, float time) {
    _player.Sample(RequireClip(name), GetNode(), time);
}

void Animation::AddClip(const AnimationClip& clip, std::string name) {
    _clips.Set(name.empty() ? clip.Name() : std::move(name), clip);
}

std::vector<std::string> Animation::ClipNames() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : _clips.Entries) {
        names.push_back(name);
    }
    return names;
}

void Animation::WhenEnabled() {
    // Only a named default starts by itself; the fallback to the first clip is for `Play()`.
    if (PlayOnAwake && !DefaultClip.empty() && !IsPlaying()) {
        Play();
    }
}

void Animation::WhenDisabled() {
    Stop();
}

void Animation::Update() {
    if (!IsPlaying()) {
        return;
    }
    const bool passEnded = _player.Advance(FrameTime::Delta() * Speed, [this](const AnimationEvent& event) {
        OnEvent.Invoke(event);
        CallEventOperation(event, GetNode());
    });
    if (!passEnded) {
        return;
    }
    // Taken out before `Begin`, which would otherwise post its release as for a replaced clip. It
    // is set last, so a waiter that runs inside `TrySet` finds the next clip begun and can store a
    // new wait.
    const auto wait = std::exchange(_wait, std::nullopt);
    if (!_queue.empty()) {
        std::string next = std::move(_queue.front());
        _queue.pop_front();
        Begin(std::move(next), 0);
    }
    if (wait) {
        wait->TrySet();
    }
}

AnimationClip Animation::RequireClip(std::string_view name) const {
    // A clip that was read as null counts as missing too, since the clip is tested and not the
    // name.
    if (AnimationClip clip = GetClip(name)) {
        return clip;
    }
    throw std::invalid_argument(fmt::format("\"{}\" has no clip \"{}\".", GetNode().Path(), name));
}

void Animation::Begin(std::string name, float fade, std::optional<CompletionSource<>> wait) {
    // Comes first, so that an unknown name throws while the current clip and its waiter are
    // untouched.
    const AnimationClip clip = RequireClip(name);
    ReleaseWaitSoon();
    _wait = std::move(wait);
    _playing = std::move(name);
    _player.Start(clip, GetNode(), fade);
}

/// Not at once: the waiter would run inside the call that replaces its clip, or that destroys its object.
void Animation::ReleaseWaitSoon() {
    if (const auto wait = std::exchange(_wait, std::nullopt)) {
        Loop::Post(Phase::Update, {this, [ended = *wait] { ended.TrySet(); }});
    }
}

}
