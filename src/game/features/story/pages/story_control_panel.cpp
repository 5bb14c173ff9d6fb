/*
 * Runs the panel with rewind, skip and home over a playing story. StoryControlService turns story
 * states into one flag, whether the panel may show. StoryControlPanelController answers that flag
 * and the view's clicks by changing the time scale, speech skipping, the rewind effect and the
 * hide timer. StoryControlPanelRule makes the controller, starts it and stops it; StartFlow has to
 * come before WaitForSkip. StopFlow leaves the controller in place, so the next StartFlow sets up
 * the same one again, with its memory of the player's rewind choice.
 */
#include "game/features/story/pages/story_control_panel.h"

#include "core/data/roadmap.h"
#include "core/fsm/states.h"
#include "core/services/story_config_service.h"
#include "engine/tween/tween.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/pages/skip_effect.h"
#include "game/features/story/story_view_factory.h"
#include "game/fsm/state_machine.h"
#include "game/screens/story/story_screen.h"
#include "game/services/analytics/journey_analytic_service.h"
#include "kits/bubbles/speech.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(StoryControlPanelView, OPERATION(OnScreenTap));
REGISTER_TYPE(StoryControlPanelHomeRescale);

void StoryControlService::Initialize() {
    _storyHelperService->OnStateChanged.Subscribe(this, &StoryControlService::StateChanged);
}

void StoryControlService::StateChanged(CurrentStoryState state) {
    // The event goes out on each state change, even when the flag stays true, as from
    // PlayingCinematic to PlayingRepair, so listeners must cope with repeats.
    _canShowPanel = state == CurrentStoryState::PlayingCinematic || state == CurrentStoryState::PlayingRepair;
    OnCanShowPanelChanged.Invoke(_canShowPanel);
}

bool StoryControlService::NeedSkipBubble() {
    if (!_speechSystem)
        return false;
    const std::optional<std::string> current = _speechSystem->CurrentSpeechBubbleId();
    if (!current)
        return false;
    // Asking uses up the answer: bubble ids a, a, b give true, false, true. While no bubble shows,
    // the last id is kept, so the same bubble coming back isn't new.
    const bool isNew = current != _lastSpeechBubbleId;
    _lastSpeechBubbleId = current;
    return isNew;
}

std::optional<std::pair<int, std::string>> StoryControlService::CinematicMoment() const {
    // The analytics service is checked here for both senders below, which use it unchecked once
    // they hold a moment.
    if (CurrentState() != CurrentStoryState::PlayingCinematic || !_journeyAnalyticService)
        return std::nullopt;
    const int seconds = static_cast<int>(_storyHelperService->CurrentCinematicElapsedTime().count());
    const Ref<Core::Data::Stage> stage =
        _storyRoadmapProgressProvider ? _storyRoadmapProgressProvider->GetActiveStage() : nullptr;
    return std::pair{seconds, stage ? stage->Id : std::string()};
}

void StoryControlService::TrySendRewindAnalytics() {
    if (const auto moment = CinematicMoment())
        _journeyAnalyticService->SendCinematicRewindEvent(moment->first, moment->second);
}

void StoryControlService::TrySendGoHomeAnalytics() {
    if (const auto moment = CinematicMoment())
        _journeyAnalyticService->SendGoHomeEvent(moment->first, moment->second);
}

StoryControlPanelController::StoryControlPanelController(
    Ref<SignalBus> signalBus, Ref<Components::Bubbles::ISpeechSystem> speechSystem,
    Ref<Core::FSM::IStateMachine> stateMachine, Ref<StoryViews> viewFactory, Ref<IStoryControlService> controlService,
    Ref<ProgressSystem::IStoryRoadmapProgressProvider> roadmapProgressProvider, int rewindTimeScale,
    int defaultTimeScale)
    : _rewindTimeScale(rewindTimeScale), _defaultTimeScale(defaultTimeScale), _signalBus(std::move(signalBus)),
      _speechSystem(std::move(speechSystem)), _stateMachine(std::move(stateMachine)),
      _viewFactory(std::move(viewFactory)), _controlService(std::move(controlService)),
      _roadmapProgressProvider(std::move(roadmapProgressProvider)) {}

Task<> StoryControlPanelController::Setup(bool lastRewindState) {
    if (_isInitialized)
        co_return;
    // Set before the await, so that a second Setup returns at once. A Dispose in the meantime
    // clears it, and the check after the await then drops the view that arrives too late.
    _isInitialized = true;
    _view = co_await _viewFactory->Get()->MakePlayerStoryControlPanel();
    if (!_view || !_isInitialized) {
        if (_view)
            _view->Dispose();
        _view = nullptr;
        co_return;
    }
    _needStartWithRewind = lastRewindState;
    _subscriptions.Add(
        _controlService->OnCanShowPanelChanged.Subscribe(this, &StoryControlPanelController::OnCanShowChanged));
    _subscriptions.Add(_view->OnScreenClicked.Subscribe(this, &StoryControlPanelController::OnScreenClicked));
    _subscriptions.Add(_view->OnRewindClicked.Subscribe(this, &StoryControlPanelController::OnRewindClicked));
    _subscriptions.Add(_view->OnSkipClicked.Subscribe(this, &StoryControlPanelController::OnSkipClicked));
    _subscriptions.Add(_view->OnHomeClicked.Subscribe(this, &StoryControlPanelController::OnHomeClicked));
    // A stage that is already playing when its panel arrives may show it at once.
    if (_controlService->CanShowPanel())
        OnCanShowChanged(true);
}

bool StoryControlPanelController::InStoryState() const {
    return !_stateMachine || _stateMachine->IsCurrentStateStory();
}

void StoryControlPanelController::SetSkipAvailable(bool isAvailable) {
    if (_view)
        _view->SetActiveSkip(isAvailable);
}

void StoryControlPanelController::SetAppearTimer() {
    // A new tap starts the countdown afresh; the old run is cancelled first, or it would hide the
    // panel early.
    if (_timer)
        _timer->Cancel();
    _timer.emplace();
    RunHideTimer(_timer->Token());
}

Task<> StoryControlPanelController::RunHideTimer(CancellationToken token) {
    try {
        co_await Delay(HIDE_SECONDS, token, TimeKind::Real);
    } catch (const OperationCancelled&) {
        // A cancelled run must not reach the reset below, which could drop the timer that replaced
        // it.
        co_return;
    }
    _timer.reset();
    // While rewinding, the panel stays up; a click that switches rewind off restarts the timer,
    // which then hides it.
    if (!_isRewinding && _view)
        _view->ShowPanel(false, true);
}

void StoryControlPanelController::OnScreenClicked() {
    if (!InStoryState()) {
        TryDisableScaleAndPanel(true);
        return;
    }
    if (!_isInputEnabled || !_view)
        return;
    // The first tap on a new bubble brings up no panel. NeedSkipBubble stands first and so notes
    // the bubble's id even while the panel shows.
    if (_controlService->NeedSkipBubble() && !_view->IsPanelActive())
        return;
    SetAppearTimer();
    _view->ShowPanel(true, true);
}

void StoryControlPanelController::OnRewindClicked() {
    RewindClicked(true);
    _controlService->TrySendRewindAnalytics();
}

void StoryControlPanelController::RewindClicked(bool fromClick) {
    if (!_controlService->CanShowPanel()) {
        // Where the panel may not show, rewind goes off whatever it was. fromClick is false here,
        // so the player's own choice in _previousRewindState survives a QTE or an input wait and
        // can be resumed.
        ChangeRewindState(false, false);
        return;
    }
    SetAppearTimer();
    ChangeRewindState(!_isRewinding, fromClick);
}

void StoryControlPanelController::ChangeRewindState(bool enable, bool fromClick) {
    _latestRewindState = enable;
    if (enable) {
        ShowEffect();
    } else {
        ++_effectRequests;
        if (_skipOverlay)
            _skipOverlay->Dispose();
        _skipOverlay = nullptr;
    }
    FrameTime::SetScale(static_cast<float>(enable ? _rewindTimeScale : _defaultTimeScale));
    if (_speechSystem)
        _speechSystem->SetAutomaticSkipping(enable);
    if (fromClick)
        _previousRewindState = enable;
    _isRewinding = enable;
    if (_view)
        _view->SetRewindActive(enable);
}

Task<> StoryControlPanelController::ShowEffect() {
    // Numbers the requests, and switching off counts too: on, off, on gives 1, 2, 3, so the effect
    // made for request 1 finds 3 and is thrown away.
    const int request = ++_effectRequests;
    const Ref<ISkipEffectView> effect = co_await _viewFactory->Get()->MakeSkipOverlay();
    if (!effect)
        co_return;
    // Rewind went off, or on again, while this one was on its way: it has nothing left to show.
    if (request != _effectRequests || !_latestRewindState) {
        effect->Dispose();
        co_return;
    }
    if (_skipOverlay)
        _skipOverlay->Dispose();
    // Stored before Show is awaited, so that switching rewind off during the fade-in can dispose
    // it.
    _skipOverlay = effect;
    co_await effect->Show();
}

void StoryControlPanelController::OnCanShowChanged(bool canShow) {
    _isInputEnabled = canShow;
    if (!_view)
        return;
    // Going from one playing state to another leaves a shown panel and its rewind as they are.
    if (_view->IsPanelActive() && canShow)
        return;
    if (!canShow) {
        TryDisableScaleAndPanel(true);
        return;
    }
    const CurrentStoryState previous = _controlService->PreviousState();
    const bool wasWaiting =
        previous == CurrentStoryState::PlayingQte || previous == CurrentStoryState::WaitingDecorInput ||
        previous == CurrentStoryState::WaitingSpecialInput || previous == CurrentStoryState::WaitingChapterInput;
    // Rewind comes back by itself after a wait: a player rewinding into a QTE has it switched off,
    // then on again when PreviousState is PlayingQte. _needStartWithRewind carries the state
    // handed to Setup and holds until it has been used once.
    const bool resume = (wasWaiting && _previousRewindState) || _needStartWithRewind;
    // RewindClicked toggles, so it may run here just when rewind is off. It precedes ShowPanel
    // because SetRewindActive stops the rewind image's tweens and would cut the fade-in short.
    if (resume && !_isRewinding) {
        RewindClicked(false);
        SetAppearTimer();
        _view->ShowPanel(true, true);
        _needStartWithRewind = false;
    }
}

void StoryControlPanelController::TryDisableScaleAndPanel(bool withAnimation) {
    if (!_view)
        return;
    // Toggles rewind off. When the panel may still show, this also starts the hide timer, so
    // Dispose has to cancel the timer afterwards.
    if (_isRewinding)
        RewindClicked(false);
    // Idle forgets the player's choice, so a wait in a later story doesn't bring rewind back on
    // its account.
    if (_controlService->CurrentState() == CurrentStoryState::Idle)
        _previousRewindState = false;
    _view->ShowPanel(false, withAnimation);
    _isInputEnabled = false;
}

void StoryControlPanelController::ChangeSkipState(bool enable) {
    _latestSkipState = enable;
    if (_speechSystem)
        _speechSystem->SetAutomaticSkipping(enable);
    if (enable)
        OnSkipRequested.Invoke();
}

void StoryControlPanelController::OnSkipClicked() {
    ChangeSkipState(_controlService->CanShowPanel());
}

void StoryControlPanelController::OnHomeClicked() {
    if (!_controlService->CanShowPanel())
        return;
    // Sent while the cinematic still plays, since CinematicMoment yields nothing in other states.
    _controlService->TrySendGoHomeAnalytics();
    const bool outside = !InStoryState();
    TryDisableScaleAndPanel(true);
    if (outside)
        return;
    OnGoHomeRequested.Invoke();
    _signalBus->Fire(Screens::QuestSignals::UIBlocking{.IsBlocked = false});
    const Ref<Core::Data::Stage> stage =
        _roadmapProgressProvider ? _roadmapProgressProvider->GetActiveStage() : nullptr;
    const bool cinematic = stage && stage->Type == Core::Data::StageType::Cinematic;
    if (_stateMachine)
        FSM::GoGame(_stateMachine, {.PreviewState = cinematic ? FSM::StateName::StoryStateCinematic
                                                              : FSM::StateName::StoryStateBuilding});
}

Task<> StoryControlPanelController::TryUpdateRewindView() {
    if (!_isRewinding || !_skipOverlay)
        co_return;
    // The effect is made anew rather than moved: SkipEffectView ties itself to the main camera of
    // the moment when it is created and shown.
    _skipOverlay->Dispose();
    _skipOverlay = nullptr;
    co_await ShowEffect();
}

void StoryControlPanelController::Dispose() {
    // Order matters: the cleared flag tells a Setup in progress to drop its view, and speed and
    // panel are put back while _view is still set, since TryDisableScaleAndPanel does nothing
    // without it.
    _isInitialized = false;
    TryDisableScaleAndPanel(false);
    _subscriptions.Clear();
    if (_timer)
        _timer->Cancel();
    _timer.reset();
    if (_view)
        _view->Dispose();
    _view = nullptr;
}

Task<> StoryControlPanelRule::StartFlow(bool lastRewindState) {
    if (!_controller) {
        // Made once and then reused. Without a config service rewind runs at scale 2 and normal
        // play at 1.
        _controller = Make<StoryControlPanelController>(
            _signalBus.Get(), _speechSystem.Get(), _stateMachine.Get(), _viewFactory.Get(), _storyControlService.Get(),
            _storyRoadmapProgressProvider.Get(), _storyConfigService ? _storyConfigService->RewindTimeScale() : 2,
            _storyConfigService ? _storyConfigService->DefaultTimeScale() : 1);
    }
    // Drops the earlier subscription, so that a repeated StartFlow doesn't report one press twice.
    _home.Dispose();
    _home = _controller->OnGoHomeRequested.Subscribe(this, &StoryControlPanelRule::GoHomeRequested);
    co_await _controller->Setup(lastRewindState);
    _isInitialized = true;
}

void StoryControlPanelRule::StopFlow() {
    _isInitialized = false;
    _home.Dispose();
    if (auto* system = dynamic_cast<Components::Bubbles::SpeechSystem*>(_speechSystem.Get()))
        system->Dispose();
    if (_controller)
        _controller->Dispose();
}

void StoryControlPanelRule::SetSkipAvailable(bool isAvailable) {
    if (_controller)
        _controller->SetSkipAvailable(isAvailable);
}

Task<> StoryControlPanelRule::TryUpdateRewindView() {
    if (_controller)
        co_await _controller->TryUpdateRewindView();
}

// Needs the controller that StartFlow makes. A skip requested before the wait begins doesn't
// count. The subscription goes when the coroutine ends, whether by a skip or by cancellation.
Task<> StoryControlPanelRule::WaitForSkip(CancellationToken token) {
    CompletionSource<> skipped;
    Subscription subscription = _controller->OnSkipRequested.Subscribe(this, [skipped] { skipped.TrySet(); });
    const Finally unsubscribe([subscription]() mutable { subscription.Dispose(); });
    co_await WithCancellation(skipped.GetTask(), std::move(token));
}

// Passing true does more than set a state: it raises OnSkipRequested and so ends a pending
// WaitForSkip.
void StoryControlPanelRule::SetLastSkipState(bool value) {
    if (_controller)
        _controller->ChangeSkipState(value);
}

void StoryControlPanelHomeRescale::ChangeButtonSize(bool skipActive) {
    if (_icon) {
        // Taken before the first SetSize; later on, the small 90 by 69 could pass for the native
        // size.
        if (!_iconNativeSize)
            _iconNativeSize = _icon->GetNode().Size();
        _icon->GetNode().SetSize(skipActive ? Vec2(90, 69) : *_iconNativeSize);
    }
    if (_text) {
        _text->FontSize = skipActive ? FONT_SIZE_SMALL : FONT_SIZE_BIG;
        _text->GetNode().SetLocalPosition(Vec2(0, skipActive ? -4 : -6));
    }
    if (_background)
        _background->GetNode().SetSize(skipActive ? Vec2(188, 152) : Vec2(264, 182));
}

void StoryControlPanelView::WhenCreated() {
    ShowPanel(false, false);
    if (_tapListener)
        _tapListener->Clicked.Subscribe(this, [this] { OnScreenClicked.Invoke(); });
    if (_rewindButton)
        _rewindButton->OnClick.Subscribe(this, [this] { Press(OnRewindClicked); });
    if (_skipButton)
        _skipButton->OnClick.Subscribe(this, [this] { Press(OnSkipClicked); });
    if (_homeButton)
        _homeButton->OnClick.Subscribe(this, [this] { Press(OnHomeClicked); });
    if (_speedUpText)
        _speedUpText->SetKey("ui/text/53");
    if (_backText)
        _backText->SetKey("ui/text/76");
    if (_skipText)
        _skipText->SetKey("ui/text/78");
}

void StoryControlPanelView::Press(Event<>& event) {
    _vibration->VibrateLight();
    _soundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
    event.Invoke();
}

void StoryControlPanelView::Fade(Handle<Graphic> graphic, float alpha, bool withAnimation, Handle<Button> button,
                                 bool interactable) {
    if (!graphic)
        return;
    // Ends the fade under way, so that two don't pull at one alpha. With animation the button
    // stays off until the new fade completes, so a half-faded button can't be pressed.
    Tweens::KillAll(graphic.Get());
    if (button)
        button->Interactable = false;
    if (!withAnimation) {
        graphic->Color.A = alpha;
        if (button)
            button->Interactable = interactable;
        return;
    }
    const Handle<Button> target = button;
    Tweens::Fade(graphic.Get(), alpha, FADE_DURATION).OnComplete(Callback<>(this, [target, interactable] {
        if (target)
            target->Interactable = interactable;
    }));
}

void StoryControlPanelView::ShowPanel(bool isActive, bool withAnimation) {
    // Showing a shown panel again would restart the fades and lock its buttons for their length.
    // Hiding has no such check, so a repeated hide runs in full.
    if (_isPanelActive && isActive)
        return;
    _isPanelActive = isActive;
    Fade(_backgroundImage, isActive ? BACKGROUND_FADE : 0, withAnimation, nullptr, false);
    Fade(_rewindImage, isActive ? (_isRewindActive ? 1 : BUTTON_FADE) : 0, withAnimation, _rewindButton, isActive);
    Fade(_skipImage, isActive ? BUTTON_FADE : 0, withAnimation, _skipButton, isActive);
    Fade(_homeImage, isActive ? BUTTON_FADE : 0, withAnimation, _homeButton, isActive);
    for (const Handle<Image>& image : _buttonImages)
        Fade(image, isActive ? 1 : 0, withAnimation, nullptr, false);
    for (const Handle<Text>& text : _buttonTexts)
        Fade(text, isActive ? 1 : 0, withAnimation, nullptr, false);
}

void StoryControlPanelView::SetRewindActive(bool value) {
    _isRewindActive = value;
    if (!_rewindImage)
        return;
    Tweens::KillAll(_rewindImage.Get());
    const bool lit = _isPanelActive && value;
    // Jumps straight to the alpha, so that a rewind press shows at once; while the panel is hidden
    // the image stays at 0.
    _rewindImage->Color.A = _isPanelActive ? (value ? 1 : BUTTON_FADE) : 0;
    if (!_isPanelActive)
        _rewindImage->Color.A = 0;
    if (const Sprite& sprite = lit ? _activeButtonSprite : _inactiveButtonSprite)
        _rewindImage->Sprite = sprite;
}

void StoryControlPanelView::SetActiveSkip(bool value) {
    if (_skipButton)
        _skipButton->GetNode().SetActive(value);
    if (_homeButtonRescale)
        _homeButtonRescale->ChangeButtonSize(value);
    if (_horizontalLayoutGroupButtons)
        _horizontalLayoutGroupButtons->Spacing = Vec2(value ? 45 : 140, 0);
}

void StoryControlPanelView::Dispose() {
    GetNode().Destroy();
}

}
