/*
 * Declares the full-screen items of a cutscene, the configs that time them and the timeline clips
 * that create them. A config holds the animations, fades and waits, and computes from them how
 * long the item runs without the tap. FullscreenItem owns the shared flow of fading, holding the
 * director and letting go, while its subclasses supply StartAnimation and EndAnimation for
 * pictures and skeletons. A clip carries just a template; the item inside brings its own config
 * and gets the director through Init before Begin.
 */
#pragma once

#include "core/vibration/vibrate.h"
#include "engine/clips/animation.h"
#include "engine/scene/template.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/text.h"
#include "engine/timeline/playable_asset.h"
#include "engine/timeline/playable_director.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "runtime/inject.h"

namespace Pelagrin::Game {
class IStoryHelperService;
}
namespace Pelagrin::Game::Features::InGameDebug {
class IAutoPlayer;
}

namespace Pelagrin::Game::Features::Story {

/// How an item's background dims the scene, and the waits around its animations.
class FullscreenItemFadeConfig : public virtual Object {
public:
    Color BackgroundColor() const { return _backgroundColor; }
    float FadeInDuration() const { return _fadeInDuration; }
    float FadeOutDuration() const { return _fadeOutDuration; }
    float ShowAnimationDelay() const { return _showAnimationDelay; }
    float DelayBeforeFadeOut() const { return _delayBeforeFadeOut; }
    float IdleAnimationDuration() const { return _idleAnimationDuration; }
    /// How long the item's clip runs, the wait for the tap aside; 0 without a show or a hide animation.
    virtual float GetDuration() const = 0;

protected:
    // Both fades and both waits around the animations; with the defaults 0.5 + 0 + 0 + 0.5 = 1 s.
    float Fades() const { return _fadeInDuration + _showAnimationDelay + _delayBeforeFadeOut + _fadeOutDuration; }

    // Black at 80 percent opacity by default, so the scene stays faintly visible behind the item.
    Color _backgroundColor{0, 0, 0, 0.8f};
    float _fadeInDuration = 0.5f;
    float _fadeOutDuration = 0.5f;
    float _showAnimationDelay = 0;
    float _delayBeforeFadeOut = 0;
    // Seconds of idle before the cutscene is held, used when there is an idle animation; the hold
    // itself has no time limit.
    float _idleAnimationDuration = 0.1f;

    FIELDS(_backgroundColor, _fadeInDuration, _fadeOutDuration, _showAnimationDelay, _delayBeforeFadeOut,
           _idleAnimationDuration);
};

class ImageFullscreenConfig final : public FullscreenItemFadeConfig {
public:
    AnimationClip ShowAnimation() const { return _showAnimation; }
    AnimationClip HideAnimation() const { return _hideAnimation; }
    AnimationClip IdleAnimation() const { return _idleAnimation; }
    float GetDuration() const override;

private:
    // Without a show or a hide the duration is 0; a missing idle merely drops that step.
    AnimationClip _showAnimation;
    AnimationClip _hideAnimation;
    AnimationClip _idleAnimation;

    FIELDS_AFTER(FullscreenItemFadeConfig, _showAnimation, _hideAnimation, _idleAnimation);
};

/// An animation of a skeleton by name, with its length.
struct SkeletonAnimationReference {
    std::string Name;
    float Length = 0;

    // The name alone decides. A reference with a name and a Length of 0 still counts as an
    // animation, and an empty name means there is none, whatever the Length.
    explicit operator bool() const { return !Name.empty(); }
    FIELDS(Name, Length);
};

class SkeletonFullscreenConfig final : public FullscreenItemFadeConfig {
public:
    const SkeletonAnimationReference& ShowAnimation() const { return _showAnimation; }
    const SkeletonAnimationReference& HideAnimation() const { return _hideAnimation; }
    const SkeletonAnimationReference& IdleAnimation() const { return _idleAnimation; }
    float GetDuration() const override;

private:
    SkeletonAnimationReference _showAnimation;
    SkeletonAnimationReference _hideAnimation;
    SkeletonAnimationReference _idleAnimation;

    FIELDS_AFTER(FullscreenItemFadeConfig, _showAnimation, _hideAnimation, _idleAnimation);
};

/// A picture or an animation over the dimmed scene that holds the cutscene until the player taps.
class FullscreenItem : public Component {
public:
    Handle<Image> Background;
    Handle<Node> Text;
    Handle<Button> Button;

    void Init(Handle<PlayableDirector> director) { _director = std::move(director); }
    /// Fades in, shows the item and waits for the tap.
    void Begin() { StartAnimation(); }
    void DestroySceneObject() { GetNode().Destroy(); }
    virtual float GetDuration() const = 0;

protected:
    // Ends in Stop in each subclass here; without that call the timeline would run on past the
    // item.
    virtual Task<> StartAnimation() = 0;
    // Awaited once, from Resume. It must end by destroying the node, since Resume does not.
    virtual Task<> EndAnimation() = 0;
    void WhenStarted() override;
    Task<> FadeIn(Ref<FullscreenItemFadeConfig> config);
    Task<> FadeOut(Ref<FullscreenItemFadeConfig> config);
    /// Holds the cutscene and waits for the tap.
    void Stop();
    // Pauses without starting the wait for the tap, for an item that still has something to show
    // first.
    void PauseGraph();
    void ConnectResume();
    // Takes effect once, whether it comes from a tap or from AutoPress; later calls return at
    // once.
    Task<> Resume();
    Task<> AutoPress();
    void SetWaiting(bool waiting);

    Inject<Core::Vibration::IVibrate> _vibrate;
    // This service and the next may be absent, so their uses are guarded; the vibration above is
    // used without a check.
    InjectOptional<InGameDebug::IAutoPlayer> _autoPlayer;
    InjectOptional<IStoryHelperService> _storyHelperService;
    Handle<PlayableDirector> _director;
    // A member, so that a subclass can drop the subscription made by the base and attach its own
    // later.
    Subscription _resume;
    // Goes from false to true once and never back. Stop and AutoPress read it to learn that the
    // item has been let go.
    bool _resumed = false;

    FIELDS(Background, Text, Button);
};

class ImageFullscreenItem final : public FullscreenItem {
public:
    // WhenStarted adds the clips under these names and the animation steps play them by the same
    // names.
    static constexpr const char* SHOW_ANIMATION_NAME = "Show";
    static constexpr const char* HIDE_ANIMATION_NAME = "Hide";
    static constexpr const char* IDLE_ANIMATION_NAME = "Idle";

    float GetDuration() const override { return _config ? _config->GetDuration() : 0; }

private:
    void WhenStarted() override;
    Task<> StartAnimation() override;
    Task<> EndAnimation() override;

    // _image may be empty, but _animation and _config must be set by the time StartAnimation runs.
    Handle<Animation> _animation;
    Handle<Image> _image;
    Ref<ImageFullscreenConfig> _config;

    FIELDS_AFTER(FullscreenItem, _animation, _image, _config);
};

class SkeletonFullscreenItem : public FullscreenItem {
public:
    Handle<SkeletonAnimation> SkeletonView;
    Ref<SkeletonFullscreenConfig> Config;

    float GetDuration() const override { return Config ? Config->GetDuration() : 0; }

protected:
    void WhenStarted() override;
    Task<> StartAnimation() override;
    Task<> EndAnimation() override;
    // The part shared with the item with texts: the fade-in, the show animation and the start of
    // the looping idle. It does not hold the cutscene; its callers do.
    Task<> Show();

    FIELDS_AFTER(FullscreenItem, SkeletonView, Config);
};

/// A skeleton item with texts that type themselves; a tap completes the text being typed.
class SkeletonFullscreenItemWithTexts final : public SkeletonFullscreenItem {
private:
    void WhenStarted() override;
    Task<> StartAnimation() override;
    Task<> Typewriter();
    Task<> Reveal(Handle<Pelagrin::Text> text, CancellationToken token);
    void TurnOffTextCases();
    void CancelTyping();

    // Typed one after another in this order unless _syncTyping is set; empty handles are skipped.
    std::vector<Handle<Pelagrin::Text>> _textCases;
    // Milliseconds per character: the default of 5 gives a wait of 0.005 s after each.
    int _typeSpeed = 5;
    bool _syncTyping = false;
    // Seconds between the finished texts and the hold; a press in that time has no effect, as
    // neither subscription is active.
    float _delayAfterAllTexts = 1;
    // Empty until the typing begins, which is why CancelTyping checks it first.
    std::optional<CancellationSource> _typing;
    Subscription _typingTap;

    FIELDS_AFTER(SkeletonFullscreenItem, _textCases, _typeSpeed, _syncTyping, _delayAfterAllTexts);
};

/// Makes its item when the time first plays into it; the item holds the cutscene until a tap.
class FullscreenItemClip : public PlayableAsset {
public:
    // Must hold a FullscreenItem in its node tree; otherwise the new node is destroyed and nothing
    // holds the cutscene.
    Pelagrin::Template Template;

    Ref<Playable> CreatePlayable(PlayableGraph& graph, PlayableDirector& director, const TimelineClip& clip) override;
    std::optional<float> NaturalDuration() const override;
    ClipCaps Caps() const override { return ClipCaps::None; }

    FIELDS(Template);
};

// These two differ from the base in type alone: what appears is decided by Template.
class ImageFullscreenItemClip final : public FullscreenItemClip {};
class SkeletonFullscreenItemClip final : public FullscreenItemClip {};

/// The track of full-screen items; it binds nothing.
class FullscreenItemTrack final : public TimelineTrack {};

}
