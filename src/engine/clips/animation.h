#pragma once

#include "engine/clips/clip_player.h"
#include "engine/scene/component.h"

#include <deque>

namespace Pelagrin {

/// Clips by name, in the order they were given. A template that overrides them adds to and replaces the inherited ones.
struct ClipLibrary {
    std::vector<std::pair<std::string, AnimationClip>> Entries;

    AnimationClip Find(std::string_view name) const;
    void Set(std::string name, AnimationClip clip);
};

DECLARE_JSON_CONVERTER(ClipLibrary);

/// Plays named clips on its node and the nodes under it; see docs/animation.md. It stops when it is disabled.
/// An unknown name throws.
class Animation : public Component {
public:
    /// What `Play()` plays; without one, the first clip.
    std::string DefaultClip;
    /// Plays `DefaultClip`, if there is one, whenever it is enabled.
    bool PlayOnAwake = true;
    float Speed = 1;

    Event<const AnimationEvent&> OnEvent;

    /// From the start, showing the first frame at once, in place of whatever plays or is queued.
    void Play(std::string_view name);
    void Play();
    /// Adds the clip under its own name first, if there is none of that name.
    void Play(const AnimationClip& clip);
    void CrossFade(std::string_view name, float seconds);
    /// Plays it when those before it have ended; after a loop, when that next comes round.
    void PlayQueued(std::string_view name);
    /// Ends after one pass, or when the clip is stopped or replaced. The token ends the wait, not the clip.
    Task<> PlayAsync(std::string_view name, CancellationToken token = {});
    /// Leaves everything where it is.
    void Stop();
    /// Shows a moment of the clip.
    void Sample(std::string_view name, float time);

    bool IsPlaying() const { return _player.IsPlaying(); }
    bool IsPlaying(std::string_view name) const { return IsPlaying() && _playing == name; }
    float Length(std::string_view name) const { return RequireClip(name).Length(); }

    bool HasClip(std::string_view name) const { return static_cast<bool>(GetClip(name)); }
    /// Empty for an unknown name.
    AnimationClip GetClip(std::string_view name) const { return _clips.Find(name); }
    void AddClip(const AnimationClip& clip, std::string name = {});
    std::vector<std::string> ClipNames() const;

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void Update() override;

    AnimationClip RequireClip(std::string_view name) const;
    void Begin(std::string name, float fade, std::optional<CompletionSource<>> wait = {});
    void ReleaseWaitSoon();

    ClipLibrary _clips;
    ClipPlayer _player;
    std::string _playing;
    std::deque<std::string> _queue;
    std::optional<CompletionSource<>> _wait;

    FIELDS(_clips, Named("default", DefaultClip), PlayOnAwake, Speed);
};

}
