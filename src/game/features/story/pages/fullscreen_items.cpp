/*
 * Runs the full-screen items of a cutscene: a clip instantiates its template on first playback,
 * and the item fades in, plays its show animation, pauses the director and waits for a press.
 * FullscreenItemBehaviour finds the FullscreenItem in the new node and calls Init before Begin,
 * because the later steps steer the director given there. Stop and Resume are the two ends of the
 * hold and share _resumed, which makes an early press final. Resume lets the timeline run on and
 * then awaits EndAnimation, which hides the item and destroys its node, so the hide plays over the
 * continuing cutscene.
 */
#include "game/features/story/pages/fullscreen_items.h"

#include "engine/timeline/playable_graph.h"
#include "engine/timeline/timeline_clip.h"
#include "engine/tween/tween.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/story/story_helper_service.h"
#include "game/launch.h"
#include "runtime/container.h"
#include "runtime/loop.h"
#include "runtime/scope.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(ImageFullscreenConfig);
REGISTER_TYPE(SkeletonFullscreenConfig);
REGISTER_TYPE(ImageFullscreenItem);
REGISTER_TYPE(SkeletonFullscreenItem);
REGISTER_TYPE(SkeletonFullscreenItemWithTexts);
REGISTER_TYPE(ImageFullscreenItemClip);
REGISTER_TYPE(SkeletonFullscreenItemClip);
REGISTER_TYPE(FullscreenItemTrack);

namespace {

/// The debug auto-player presses an item's button this long after it starts.
constexpr float AutoPressSeconds = 3;

}

// The idle counts for its configured time, not for the length of its clip, because the item holds
// the cutscene once that time is up. With the default fades, a show of 1 s, an idle and a hide of
// 0.5 s, the sum is 1 + 0.1 + 0.5 + 1 = 2.6 s.
float ImageFullscreenConfig::GetDuration() const {
    if (!_showAnimation || !_hideAnimation)
        return 0;
    return _showAnimation.Length() + (_idleAnimation ? _idleAnimationDuration : 0) + _hideAnimation.Length() + Fades();
}

float SkeletonFullscreenConfig::GetDuration() const {
    if (!_showAnimation || !_hideAnimation)
        return 0;
    return _showAnimation.Length + (_idleAnimation ? _idleAnimation.Length : 0) + _hideAnimation.Length + Fades();
}

// Subclasses call this first and then adjust what it sets up. The state set here is given back by
// SetPreviousState at the end of Resume. The button starts out not interactable, and Stop turns it
// on when the item is ready for the tap.
void FullscreenItem::WhenStarted() {
    if (_storyHelperService)
        _storyHelperService->SetCurrentState(CurrentStoryState::WaitingSpecialInput);
    ConnectResume();
    SetWaiting(false);
    if (_autoPlayer && _autoPlayer->IsAutoPlayer())
        AutoPress();
}

void FullscreenItem::ConnectResume() {
    if (Button)
        _resume = Button->OnClick.Subscribe(this, [this] { Resume(); });
}

void FullscreenItem::SetWaiting(bool waiting) {
    if (Button)
        Button->Interactable = waiting;
    if (Text)
        Text->SetActive(waiting);
}

// It presses as a player would, until the item lets the cutscene go: an item that still types its lines takes a press
// for them, and holds the cutscene again once they stand, for the next press.
Task<> FullscreenItem::AutoPress() {
    while (!_resumed) {
        co_await Delay(AutoPressSeconds, DestroyToken());
        // Without a button there is no click to send, so the item is let go directly.
        if (Button)
            Button->OnClick.Invoke();
        else
            Resume();
    }
}

Task<> FullscreenItem::FadeIn(Ref<FullscreenItemFadeConfig> config) {
    if (Background)
        co_await Tweens::Tint(Background.Get(), config->BackgroundColor(), config->FadeInDuration());
    // The delay applies without a background too; just the tint is skipped.
    co_await Delay(config->ShowAnimationDelay(), DestroyToken());
}

Task<> FullscreenItem::FadeOut(Ref<FullscreenItemFadeConfig> config) {
    co_await Delay(config->DelayBeforeFadeOut(), DestroyToken());
    if (Background)
        co_await Tweens::Fade(Background.Get(), 0, config->FadeOutDuration());
}

// A director that is already paused or stopped is left alone, so an item may pause early and still
// call Stop later.
void FullscreenItem::PauseGraph() {
    if (_director && _director->State() == PlayState::Playing)
        _director->Pause();
}

void FullscreenItem::Stop() {
    // Let go already (the auto-player presses on its own clock): holding the cutscene now would hold it for ever.
    if (_resumed)
        return;
    PauseGraph();
    SetWaiting(true);
}

Task<> FullscreenItem::Resume() {
    if (_resumed)
        co_return;
    // Set before the first wait, so a second press during the hide animation returns above and
    // EndAnimation runs once.
    _resumed = true;
    _vibrate->VibrateLight();
    // A press that comes before the hold finds the director still playing, and then there is
    // nothing to resume.
    if (_director && _director->State() == PlayState::Paused)
        _director->Resume();
    SetWaiting(false);
    co_await EndAnimation();
    if (_storyHelperService)
        _storyHelperService->SetPreviousState();
}

void ImageFullscreenItem::WhenStarted() {
    FullscreenItem::WhenStarted();
    if (_animation && _config) {
        _animation->AddClip(_config->ShowAnimation(), SHOW_ANIMATION_NAME);
        _animation->AddClip(_config->HideAnimation(), HIDE_ANIMATION_NAME);
        if (_config->IdleAnimation())
            _animation->AddClip(_config->IdleAnimation(), IDLE_ANIMATION_NAME);
    }
    // The picture stays hidden through the fade-in and appears as the show animation starts.
    if (_image)
        _image->SetEnabled(false);
}

Task<> ImageFullscreenItem::StartAnimation() {
    // Begin is called in the same OnPlay that instantiates the item; waiting a frame moves the
    // rest out of that call.
    co_await NextFrame(DestroyToken());
    co_await FadeIn(_config);
    _animation->Play(SHOW_ANIMATION_NAME);
    if (_image)
        _image->SetEnabled(true);
    co_await Delay(_config->ShowAnimation().Length(), DestroyToken());
    if (_config->IdleAnimation()) {
        _animation->Play(IDLE_ANIMATION_NAME);
        co_await Delay(_config->IdleAnimationDuration(), DestroyToken());
    }
    Stop();
}

Task<> ImageFullscreenItem::EndAnimation() {
    _animation->Play(HIDE_ANIMATION_NAME);
    co_await Delay(_config->HideAnimation().Length(), DestroyToken());
    co_await FadeOut(_config);
    DestroySceneObject();
}

void SkeletonFullscreenItem::WhenStarted() {
    FullscreenItem::WhenStarted();
    if (SkeletonView)
        SkeletonView->SetEnabled(false);
}

Task<> SkeletonFullscreenItem::Show() {
    co_await NextFrame(DestroyToken());
    co_await FadeIn(Config);
    const Ref<TrackEntry> show = SkeletonView->State().SetAnimation(0, Config->ShowAnimation().Name, false);
    // No blend from an earlier pose: the show starts on its own first frame.
    show->MixDuration = 0;
    // Enabled after the animation is set, so the pose from before is not drawn.
    SkeletonView->SetEnabled(true);
    // A configured Length of 0 falls back to the track entry's duration: for an animation of 1.2 s
    // the wait is then 1.2 s.
    co_await Delay(Config->ShowAnimation().Length > 0 ? Config->ShowAnimation().Length : show->Duration(),
                   DestroyToken());
    // The idle loops on while the item waits for the tap, until EndAnimation replaces it on track
    // 0.
    if (Config->IdleAnimation())
        SkeletonView->State().SetAnimation(0, Config->IdleAnimation().Name, true);
}

Task<> SkeletonFullscreenItem::StartAnimation() {
    co_await Show();
    if (Config->IdleAnimation())
        co_await Delay(Config->IdleAnimationDuration(), DestroyToken());
    Stop();
}

Task<> SkeletonFullscreenItem::EndAnimation() {
    const Ref<TrackEntry> hide = SkeletonView->State().SetAnimation(0, Config->HideAnimation().Name, false);
    // Waits for the track entry itself to complete, so the configured Length of the hide plays no
    // part here.
    co_await hide->WaitCompleted(DestroyToken());
    co_await FadeOut(Config);
    DestroySceneObject();
}

void SkeletonFullscreenItemWithTexts::WhenStarted() {
    SkeletonFullscreenItem::WhenStarted();
    // The button first completes the texts; it lets the item go only once they are all shown.
    _resume.Dispose();
    // The base start has just switched the button off through SetWaiting; here it must take taps
    // early, so that they can reach CancelTyping.
    if (Button)
        Button->Interactable = true;
    if (Text)
        Text->SetActive(false);
    for (const Handle<Pelagrin::Text>& text : _textCases)
        if (text)
            text->MaxVisibleCharacters = 0;
}

void SkeletonFullscreenItemWithTexts::CancelTyping() {
    if (_typing)
        _typing->Cancel();
}

Task<> SkeletonFullscreenItemWithTexts::Reveal(Handle<Pelagrin::Text> text, CancellationToken token) {
    if (!text)
        co_return;
    const int length = static_cast<int>(text->GetText().size());
    // An unset MaxVisibleCharacters means that the whole text shows, so it counts as length and
    // the loop ends at once.
    while (text && text->MaxVisibleCharacters.value_or(length) < length && !token.IsCancelled()) {
        text->MaxVisibleCharacters = text->MaxVisibleCharacters.value_or(0) + 1;
        try {
            co_await Delay(_typeSpeed / 1000.0f, token);
        } catch (const OperationCancelled&) {
            // A tap during the wait lands here; leaving the loop leads to the assignment below,
            // which shows the text whole.
            break;
        }
    }
    if (text)
        text->MaxVisibleCharacters = std::nullopt;
}

Task<> SkeletonFullscreenItemWithTexts::Typewriter() {
    if (_syncTyping) {
        // One source and one subscription serve the whole set: the texts type side by side, and a
        // single press completes them together.
        _typing.emplace();
        if (Button)
            _typingTap = Button->OnClick.Subscribe(this, &SkeletonFullscreenItemWithTexts::CancelTyping);
        std::vector<Task<>> reveals;
        for (const Handle<Pelagrin::Text>& text : _textCases)
            reveals.push_back(Reveal(text, _typing->Token()));
        co_await WhenAll(std::move(reveals));
        _typingTap.Dispose();
        co_return;
    }
    for (const Handle<Pelagrin::Text>& text : _textCases) {
        // A cancelled source stays cancelled, so each text gets a fresh one. A press completes the
        // current text, and the next still types itself.
        _typing.emplace();
        if (Button)
            _typingTap = Button->OnClick.Subscribe(this, &SkeletonFullscreenItemWithTexts::CancelTyping);
        co_await Reveal(text, _typing->Token());
        _typingTap.Dispose();
    }
}

void SkeletonFullscreenItemWithTexts::TurnOffTextCases() {
    for (const Handle<Pelagrin::Text>& text : _textCases)
        if (text)
            text->SetEnabled(false);
}

Task<> SkeletonFullscreenItemWithTexts::StartAnimation() {
    co_await Show();
    // Paused before the typing, so the timeline does not move on however long the texts take; Stop
    // adds the waiting state later.
    PauseGraph();
    co_await Typewriter();
    if (Config->IdleAnimation())
        co_await Delay(Config->IdleAnimationDuration(), DestroyToken());
    co_await Delay(_delayAfterAllTexts, DestroyToken());
    Stop();
    // Subscribed after the typing and the delays, so a press meant to complete a text cannot let
    // the item go.
    if (Button)
        _resume = Button->OnClick.Subscribe(this, [this] {
            // The texts go first, so they do not stand over the hide animation.
            TurnOffTextCases();
            Resume();
        });
}

namespace {

/// Makes the item once, when the timeline first plays into the clip, and destroys it with the graph.
class FullscreenItemBehaviour final : public Playable {
public:
    FullscreenItemBehaviour(Pelagrin::Template itemTemplate, Handle<PlayableDirector> director)
        : _template(std::move(itemTemplate)), _director(std::move(director)) {}

private:
    void OnPlay(const FrameData& frame) override {
        // A frame that is not playback leaves the flag unset, so later playback still makes the
        // item. Once the flag is set, a further OnPlay does nothing.
        if (_initialized || !frame.IsPlayback())
            return;
        _initialized = true;
        // The container that made the cutscene's scene makes its items too.
        Container* container = _director ? _director->GetNode().GetScope().GetContainer() : nullptr;
        const Handle<Node> node =
            _template.Instantiate(nullptr, container ? Ref<Container>(container) : InnermostContainer());
        _view = node->GetComponentInChildren<FullscreenItem>(Search::All);
        // Without a FullscreenItem inside, nothing would ever remove the new node, so it goes at
        // once.
        if (!_view) {
            node->Destroy();
            return;
        }
        _view->Init(_director);
        _view->Begin();
    }
    void OnGraphStop() override {
        // The item pauses the director itself, so a graph stop ends the item only when the
        // director is Stopped. _view is checked because the item may already have destroyed its
        // node in EndAnimation.
        if (_view && _director && _director->State() == PlayState::Stopped)
            _view->DestroySceneObject();
    }

    Pelagrin::Template _template;
    Handle<PlayableDirector> _director;
    Handle<FullscreenItem> _view;
    bool _initialized = false;
};

}

Ref<Playable> FullscreenItemClip::CreatePlayable(PlayableGraph&, PlayableDirector& director, const TimelineClip&) {
    return Make<FullscreenItemBehaviour>(Template, Handle<PlayableDirector>(&director));
}

std::optional<float> FullscreenItemClip::NaturalDuration() const {
    // The clip's length comes from the timeline, which gives each item its length.
    return std::nullopt;
}

}
