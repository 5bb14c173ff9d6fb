/*
 * Turns the player's taps over a story stage into rewinding, skipping and going home. The view
 * raises bare click events, a controller made for one stage handles them and raises requests of
 * its own, and the rule holds that controller and keeps the home request where the story state can
 * read it. The control service answers whether the panel may show, and reads the story's current
 * and previous state from the helper service. StoryControlPanelFlow puts the rule behind the
 * interface that the story state uses, so the order of calls given at the rule holds for it too.
 */
#pragma once

#include "game/features/story/story_flows.h"

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/features/story/story_helper_service.h"
#include "runtime/container.h"
#include "runtime/inject.h"
#include "runtime/signal_bus.h"

#include <chrono>

namespace Pelagrin::Core::FSM {
// Declared rather than included, because this header just holds such types through Ref, Handle or
// an injection wrapper; code that calls their methods needs their own headers.
class IStateMachine;
}
namespace Pelagrin::Core::Services {
class IStoryConfigService;
}
namespace Pelagrin::Game::Components::Bubbles {
class ISpeechSystem;
}
namespace Pelagrin::Game::Services {
class JourneyAnalyticService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgressProvider;
}

namespace Pelagrin::Game::Features::Story {

class IStoryViewFactory;
class StoryViews;
class ISkipEffectView;
class PassThroughButton;

/// Whether the control panel may show, which follows what the story does.
class IStoryControlService : public virtual Object {
public:
    // Carries the new answer of CanShowPanel, so a listener need not ask again. One that
    // subscribes late has to read CanShowPanel once for the value that already stands.
    Event<bool> OnCanShowPanelChanged;

    virtual CurrentStoryState CurrentState() const = 0;
    virtual CurrentStoryState PreviousState() const = 0;
    virtual bool CanShowPanel() const = 0;
    /// True once for each new speech bubble: the first tap on it belongs to the bubble.
    virtual bool NeedSkipBubble() = 0;
    virtual void TrySendRewindAnalytics() = 0;
    virtual void TrySendGoHomeAnalytics() = 0;
};

// Answers CanShowPanel from a stored flag instead of working it out on each call. The flag starts
// as false, so the panel may not show until the service has found a state that allows it.
class StoryControlService final : public IStoryControlService, public IInitializable {
public:
    void Initialize() override;
    // Both state getters pass straight through to the helper service and keep no copy, so they
    // follow each change there at once. That service is a required injection, which is why it is
    // used without a check.
    CurrentStoryState CurrentState() const override { return _storyHelperService->CurrentState(); }
    CurrentStoryState PreviousState() const override { return _storyHelperService->PreviousState(); }
    bool CanShowPanel() const override { return _canShowPanel; }
    bool NeedSkipBubble() override;
    void TrySendRewindAnalytics() override;
    void TrySendGoHomeAnalytics() override;

private:
    void StateChanged(CurrentStoryState state);
    std::optional<std::pair<int, std::string>> CinematicMoment() const;

    bool _canShowPanel = false;
    // The memory behind NeedSkipBubble, empty before the first bubble. Because that method answers
    // true once for each bubble, asking uses the answer up: a second call for the same tap would
    // get false.
    std::optional<std::string> _lastSpeechBubbleId;
    // Optional, like the analytics and the roadmap progress below: a container may lack them, so
    // test each one before use.
    InjectOptional<Components::Bubbles::ISpeechSystem> _speechSystem;
    Inject<IStoryHelperService> _storyHelperService;
    InjectOptional<Services::JourneyAnalyticService> _journeyAnalyticService;
    InjectOptional<ProgressSystem::IStoryRoadmapProgressProvider> _storyRoadmapProgressProvider;
};

/// The panel of rewind, skip and home over a story stage.
class IStoryControlPanelView : public virtual Object {
public:
    Event<> OnRewindClicked;
    Event<> OnSkipClicked;
    Event<> OnHomeClicked;
    Event<> OnScreenClicked;

    virtual bool IsRewindActive() const = 0;
    virtual void SetRewindActive(bool value) = 0;
    virtual bool IsPanelActive() const = 0;
    virtual void ShowPanel(bool isActive, bool withAnimation) = 0;
    virtual void SetActiveSkip(bool value) = 0;
    virtual void Dispose() = 0;
};

/// The panel's logic for one stage.
class StoryControlPanelController final : public Object {
public:
    static constexpr float HIDE_SECONDS = 3;

    Event<> OnGoHomeRequested;
    Event<> OnSkipRequested;

    // The rule holds the speech system, the state machine and the roadmap provider as optional
    // injections, so code here must allow for a null in those three. Both time scales are whole
    // numbers, and a fractional speed would be cut off on the way in.
    StoryControlPanelController(Ref<SignalBus> signalBus, Ref<Components::Bubbles::ISpeechSystem> speechSystem,
                                Ref<Core::FSM::IStateMachine> stateMachine, Ref<StoryViews> viewFactory,
                                Ref<IStoryControlService> controlService,
                                Ref<ProgressSystem::IStoryRoadmapProgressProvider> roadmapProgressProvider,
                                int rewindTimeScale, int defaultTimeScale);

    // Takes the rewind choice carried over from the stage before, so that a player who was
    // rewinding need not press the button again. Await it before relying on the view.
    Task<> Setup(bool lastRewindState);
    void SetSkipAvailable(bool isAvailable);
    Task<> TryUpdateRewindView();
    // This, and not IsRewinding, is what the rule reports as LastRewindState and what the next
    // stage is started with.
    bool LatestRewindState() const { return _latestRewindState; }
    bool LatestSkipState() const { return _latestSkipState; }
    void ChangeSkipState(bool enable);
    void Dispose();
    bool IsRewinding() const { return _isRewinding; }

private:
    void OnScreenClicked();
    void OnRewindClicked();
    void OnSkipClicked();
    void OnHomeClicked();
    void OnCanShowChanged(bool canShow);
    void RewindClicked(bool fromClick);
    void ChangeRewindState(bool enable, bool fromClick);
    Task<> ShowEffect();
    void TryDisableScaleAndPanel(bool withAnimation);
    void SetAppearTimer();
    // Waits on a token, so a countdown that is under way can be called off and a new one begun
    // when the panel appears again.
    Task<> RunHideTimer(CancellationToken token);
    bool InStoryState() const;

    bool _latestRewindState = false;
    Ref<IStoryControlPanelView> _view;
    Ref<ISkipEffectView> _skipOverlay;
    // Empty while no countdown has been given a token, so check it before cancelling.
    std::optional<CancellationSource> _timer;
    bool _isInitialized = false;
    bool _isInputEnabled = false;
    bool _isRewinding = false;
    bool _latestSkipState = false;
    bool _needStartWithRewind = false;
    bool _previousRewindState = false;
    int _rewindTimeScale;
    int _defaultTimeScale;
    /// Counts the effects asked for, so that one that arrives after rewind went off is let go at once.
    int _effectRequests = 0;
    Ref<SignalBus> _signalBus;
    Ref<Components::Bubbles::ISpeechSystem> _speechSystem;
    Ref<Core::FSM::IStateMachine> _stateMachine;
    Ref<StoryViews> _viewFactory;
    Ref<IStoryControlService> _controlService;
    Ref<ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgressProvider;
    // Declared last and therefore destroyed first, while the references that the handlers use are
    // still held. Keep it at the end when adding members.
    DisposableGroup _subscriptions;
};

/// Owns the control panel across stages. The story state calls, for each stage: `TryUpdateRewindView` once the stage's
/// scene is in; `StartFlow(lastRewindState)` as the stage starts (then `SetSkipAvailable(false)` on a stage that is
/// not a cinematic, and `RequestedGoHome = false`); and, as it ends, `StopFlow`, having kept `LastRewindState` for the
/// next stage unless `RequestedGoHome`. A cinematic stage's player sets the skip button and races `WaitForSkip`.
class StoryControlPanelRule final : public Object {
public:
    // Raised by GoHomeRequested and lowered by the story state after StartFlow. A request left
    // standing from an earlier stage would make the story state drop the rewind choice at the end
    // of the next one.
    bool RequestedGoHome = false;
    bool IsInitialized() const { return _isInitialized; }

    Task<> StartFlow(bool lastRewindState);
    void StopFlow();
    void SetSkipAvailable(bool isAvailable);
    Task<> TryUpdateRewindView();
    /// Ends at the next skip request, or as cancelled with the token; call it after a start.
    Task<> WaitForSkip(CancellationToken token);
    // Gives false when there is no controller, which looks the same as rewind being off. Read it
    // while the stage's controller still exists, and so before StopFlow. LastSkipState works the
    // same way.
    bool LastRewindState() const { return _controller && _controller->LatestRewindState(); }
    bool LastSkipState() const { return _controller && _controller->LatestSkipState(); }
    void SetLastSkipState(bool value);
    // Returns a reference to the member itself, which may be null and changes when the rule takes
    // another controller. Copy the Ref to keep one controller alive.
    const Ref<StoryControlPanelController>& Controller() const { return _controller; }

private:
    // Just leaves a mark: the stage is not ended here, and the story state acts on the flag when
    // it reads it.
    void GoHomeRequested() { RequestedGoHome = true; }

    bool _isInitialized = false;
    Ref<StoryControlPanelController> _controller;
    Subscription _home;
    Inject<SignalBus> _signalBus;
    InjectOptional<Core::FSM::IStateMachine> _stateMachine;
    InjectOptional<Components::Bubbles::ISpeechSystem> _speechSystem;
    Inject<StoryViews> _viewFactory;
    InjectOptional<Core::Services::IStoryConfigService> _storyConfigService;
    Inject<IStoryControlService> _storyControlService;
    InjectOptional<ProgressSystem::IStoryRoadmapProgressProvider> _storyRoadmapProgressProvider;
};

/// Makes the home button small beside skip, and large alone.
class StoryControlPanelHomeRescale final : public Component {
public:
    static constexpr float FONT_SIZE_BIG = 42;
    static constexpr float FONT_SIZE_SMALL = 38;

    // Pass true while skip is shown, which calls for the small text of 38, and false when home
    // stands alone, for 42. Call it whenever skip appears or goes, or the two buttons no longer
    // match.
    void ChangeButtonSize(bool skipActive);

private:
    Handle<Image> _background;
    Handle<Image> _icon;
    Handle<Text> _text;
    std::optional<Vec2> _iconNativeSize;

    FIELDS(_background, _icon, _text);
};

class StoryControlPanelView final : public Component, public IStoryControlPanelView {
public:
    static constexpr float FADE_DURATION = 0.3f;
    static constexpr float BACKGROUND_FADE = 1.0f;
    static constexpr float BUTTON_FADE = 0.3f;

    bool IsRewindActive() const override { return _isRewindActive; }
    void SetRewindActive(bool value) override;
    bool IsPanelActive() const override { return _isPanelActive; }
    void ShowPanel(bool isActive, bool withAnimation) override;
    void SetActiveSkip(bool value) override;
    void Dispose() override;
    // Passes the tap on without judging it; the controller has the handler that decides what a tap
    // on the screen means.
    void OnScreenTap() { OnScreenClicked.Invoke(); }

private:
    void WhenCreated() override;
    void Press(Event<>& event);
    void Fade(Handle<Graphic> graphic, float alpha, bool withAnimation, Handle<Button> button, bool interactable);

    // Starts as true, so the view counts as shown until the first ShowPanel call that hides it,
    // whereas rewind starts as off.
    bool _isPanelActive = true;
    bool _isRewindActive = false;
    Handle<PassThroughButton> _tapListener;
    Handle<Button> _skipButton;
    Handle<Button> _homeButton;
    Handle<Button> _rewindButton;
    Sprite _activeButtonSprite;
    Sprite _inactiveButtonSprite;
    Handle<Image> _rewindImage;
    Handle<Image> _skipImage;
    Handle<Image> _homeImage;
    Handle<Text> _backText;
    Handle<Text> _speedUpText;
    Handle<Text> _skipText;
    Handle<Image> _backgroundImage;
    std::vector<Handle<Image>> _buttonImages;
    std::vector<Handle<Text>> _buttonTexts;
    Handle<StoryControlPanelHomeRescale> _homeButtonRescale;
    Handle<RowLayout> _horizontalLayoutGroupButtons;
    Inject<Core::Vibration::IVibrate> _vibration;
    Inject<Core::SoundSystem::ISoundService> _soundService;

    // Holds each Handle and Sprite member above, and the two lists, but neither the state flags
    // nor the injected services. A new scene reference has to be added here as well as declared.
    FIELDS(_tapListener, _skipButton, _homeButton, _rewindButton, _activeButtonSprite, _inactiveButtonSprite,
           _rewindImage, _skipImage, _homeImage, _backText, _speedUpText, _skipText, _backgroundImage, _buttonImages,
           _buttonTexts, _homeButtonRescale, _horizontalLayoutGroupButtons);
};

/// The panel as the story state drives it.
class StoryControlPanelFlow final : public IStoryControlPanelRule {
public:
    bool IsInitialized() const override { return _rule->IsInitialized(); }
    bool LastSkipState() const override { return _rule->LastSkipState(); }
    void SetLastSkipState(bool skipping) override { _rule->SetLastSkipState(skipping); }
    bool LastRewindState() const override { return _rule->LastRewindState(); }
    bool RequestedGoHome() const override { return _rule->RequestedGoHome; }
    void SetRequestedGoHome(bool requested) override { _rule->RequestedGoHome = requested; }
    Task<> StartFlow(bool lastRewindState) override { return _rule->StartFlow(lastRewindState); }
    // The rule stops synchronously, so the task handed back has nothing left to wait for.
    Task<> StopFlow() override {
        _rule->StopFlow();
        return {};
    }
    void SetSkipAvailable(bool available) override { _rule->SetSkipAvailable(available); }
    // The interface returns nothing, so the rule's task is not awaited: the caller goes on at once
    // and cannot tell from this call when the rewind view has been updated.
    void TryUpdateRewindView() override { _rule->TryUpdateRewindView(); }

private:
    // The flow has no state of its own. Whoever else gets the same rule sees the same flags and
    // controller.
    Inject<StoryControlPanelRule> _rule;
};

}
