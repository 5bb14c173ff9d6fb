/*
 * Draws and drives a competition's button on the main screen. The view has three looks, for
 * preparing, leaderboard and result, and its subclasses change the place's text or add firefly
 * animations. The controller hears signals and service events, reads the stored progress afresh,
 * picks the look and calls the view. A tap goes the other way, from the view's OnButtonClick
 * through the controller to a popup. Some signals are handled inside the call that fires them and
 * can take the view away, so the controller tests _view again after firing or waiting.
 */
#include "core/extensions/container_extensions.h"
#include "core/fsm/states.h"
#include "core/services/localization.h"
#include "core/utilities/localization_utility.h"
#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/components/rewards/rising_count.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/competition_event_signals.h"
#include "game/features/events/competitions/competition_view_factory.h"
#include "game/features/events/competitions/competition_views.h"
#include "game/features/progress_system/event_progress.h"
#include "game/screens/components/button_feedback.h"
#include "game/screens/core/screen_buttons_order.h"
#include "game/screens/main/main_screen_widget_factory.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/random.h"
#include "runtime/signal_bus.h"
#include "runtime/utf8.h"

namespace Pelagrin::Game::Features::Events {

using namespace CompetitionEventSignals;
using Core::Data::EventId;

namespace {

// Keeps the shown count within the goal: 12 of 10 reads "10/10" and -1 of 10 reads "0/10". The
// inner max is needed because std::clamp is undefined when its upper bound is below its lower one,
// as a negative goal would make it.
std::string ProgressText(int count, int goal) {
    return Format("{0}/{1}", std::clamp(count, 0, std::max(goal, 0)), goal);
}
// 4 of 10 gives 0.4 and 12 of 10 gives 1. A goal of zero or less gives a full bar, which also
// keeps the division from meeting a zero.
float Share(int count, int goal) {
    return goal > 0 ? std::clamp(static_cast<float>(count) / static_cast<float>(goal), 0.f, 1.f) : 1.f;
}

/// The button of a competition: the goal's bar while it prepares, the place and countdown on the leaderboard, and the
/// final place with its claim at the end.
template <class TKind>
class CompetitionEventBaseButtonView : public View<TKind>, public Screens::Core::ISortableScreenElement {
public:
    // The base answers for all its views, so cups and fireflies get the same slot in the screen's
    // order.
    Screens::Core::ScreenButtonType ScreenButtonType() const override {
        return Screens::Core::ScreenButtonType::FireFlyButton;
    }
    Handle<Node> SceneObject() override { return NodeOf(this); }
    Handle<Node> ImageIcon() override { return _icon; }
    Handle<Node> StartResourceFlyPoint() override { return _startResourceFlyPoint; }

    // Leaves the text alone once the time is over: SetResultVisual writes its caption into the
    // same field, and the controller calls it just before this.
    void UpdateTimer(bool isOver, TimeSpan time) override {
        if (!isOver)
            _currentStatusText->SetText(
                Core::Utilities::LocalizationUtility::GetNormalizedTimer(time, _localization.Get()));
    }

    // Hides what the other two looks show, so it can be called from any stage.
    void SetPrepareVisual(int goalCount, int currentCount, int reward) override {
        _timerContainer->SetActive(false);
        _notificationIcon->SetActive(false);
        // With a field image this hides the field, and the next line hides the text even if it
        // lies outside the field. Without one, both lines act on the same node.
        PlaceHolder()->SetActive(false);
        NodeOf(_placeText)->SetActive(false);
        _progressBarHeartContainer->SetActive(true);
        _progressBarFill->FillAmount = Share(currentCount, goalCount);
        _heartProgressText->SetText(ProgressText(currentCount, goalCount));
        // The unit is joined without a space, so a reward of 30 shows as "30" with the localized
        // unit right behind it.
        _heartRewardTimeText->SetText(std::to_string(reward) + _localization->Localize("ui/timer/minutes"));
    }

    // A smaller number is a better place: moving from 5 to 3 picks the raised field, while an
    // unchanged place picks the default one.
    void SetLeaderboardVisual(int currentPos, int previousPos) override {
        NodeOf(_placeText)->SetActive(true);
        _timerContainer->SetActive(true);
        _notificationIcon->SetActive(false);
        PlaceHolder()->SetActive(true);
        _progressBarHeartContainer->SetActive(false);
        // A virtual call, so the cups' bare number is used here as well as on later changes.
        UpdateLeaderboardPosition(currentPos, currentPos < previousPos);
    }

    void UpdateLeaderboardPosition(int position, bool isScoreUp) override {
        _placeText->SetText("#" + std::to_string(position));
        if (_fieldPlace)
            _fieldPlace->Sprite = isScoreUp ? _scoreUpFieldPlace : _defaultFieldPlace;
    }

    // Places from 1 to PrizePlaceCount get the notification icon and the first caption. Any other
    // place, 0 included, gets the second caption and no icon.
    void SetResultVisual(int position) override {
        if (_fieldPlace)
            NodeOf(_fieldPlace)->SetActive(false);
        NodeOf(_placeText)->SetActive(true);
        _placeText->SetText(Format("{0}", position));
        _progressBarHeartContainer->SetActive(false);
        _timerContainer->SetActive(true);
        const bool prize = position >= 1 && position <= ICompetitionEventButtonView::PrizePlaceCount;
        _notificationIcon->SetActive(prize);
        _currentStatusText->SetText(Utf8::ToUpper(_localization->Localize(prize ? "ui/chainoffer/02" : "ui/text/41")));
    }

    // Returns after 0.2 seconds, when the fill is done; the 0.25 second punch may still be running
    // then. The text jumps to the new count at once.
    Task<> AnimateProgressBar(int count, int goalCount) override {
        const Handle<Node> root = NodeOf(this);
        // Finishes a running punch first, so the new one starts from the resting scale. The reset
        // in OnKill keeps a punch that is cut short from leaving the button at an odd size.
        Tweens::CompleteAll(root);
        Tweens::PunchScale(root, Vec3(0.06f), 0.25f, 10, 1)
            .SetEase(Ease::OutQuad)
            .OnKill({this, [this] { NodeOf(this)->SetLocalScale(1); }});
        // Two fills at once would both write FillAmount, so the older one has to go first.
        _fill.Kill();
        _fill = Tweens::FillAmount(_progressBarFill, Share(count, goalCount), 0.2f);
        _heartProgressText->SetText(ProgressText(count, goalCount));
        co_await Delay(0.2f, this->DestroyToken());
    }

    // Works on the icon, not on the root that AnimateProgressBar scales, so the two can overlap.
    Task<> AnimatePunchScale() override {
        Tweens::CompleteAll(_icon);
        Tweens::PunchScale(_icon, Vec3(0.05f), 0.4f, 10, 1);
        co_await Delay(0.4f, this->DestroyToken());
    }

    Task<> ResourceFlyAnimation(int, CancellationToken) override { return {}; }

    FIELDS(_placeText, _button, _icon, _fieldPlace, _progressBarFill, _defaultFieldPlace, _scoreUpFieldPlace,
           _timerContainer, _notificationIcon, _startResourceFlyPoint, _currentStatusText, _heartProgressText,
           _heartRewardTimeText, _progressBarHeartContainer);

protected:
    // A hook for an icon that keeps moving. PlayAnimation starts it without awaiting it, so an
    // override that loops must stop when its token is cancelled.
    virtual Task<> IconAnimation(CancellationToken) { return {}; }

    void WhenCreated() override {
        _button->OnClick.Subscribe(this, [this] { this->OnButtonClick.Invoke(); });
    }
    void WhenEnabled() override { PlayAnimation(); }
    void WhenDisabled() override { StopAnimation(); }

    // Cancels the former loop before starting another, so that two never drive the same icon. The
    // new source is built on the destroy token, which ends the loop with the view too.
    void PlayAnimation() {
        StopAnimation();
        _ctsAnimation = CancellationSource(this->DestroyToken());
        IconAnimation(_ctsAnimation.Token());
    }
    void StopAnimation() { _ctsAnimation.Cancel(); }

    // The node that stands for the place: the field if there is one, otherwise the text, so
    // callers need no null check.
    Handle<Node> PlaceHolder() const { return _fieldPlace ? NodeOf(_fieldPlace) : NodeOf(_placeText); }

    Handle<Text> _placeText;
    Handle<Button> _button;
    Handle<Node> _icon;
    Handle<Image> _fieldPlace;
    Handle<Image> _progressBarFill;
    Sprite _defaultFieldPlace;
    Sprite _scoreUpFieldPlace;
    Handle<Node> _timerContainer;
    Handle<Node> _notificationIcon;
    Handle<Node> _startResourceFlyPoint;
    Handle<Text> _currentStatusText;
    Handle<Text> _heartProgressText;
    Handle<Text> _heartRewardTimeText;
    Handle<Node> _progressBarHeartContainer;
    CancellationSource _ctsAnimation;
    Tween _fill;
    Inject<Core::Services::ILocalization> _localization;
};

using ButtonViewBase = CompetitionEventBaseButtonView<ICompetitionEventButtonView>;

/// The plain look of a competition's button: its place with a hash, on a field that brightens when it rose.
class CompetitionEventButtonView final : public ButtonViewBase {};

/// The cups show their place as a bare number on a field that keeps its look.
class CupButtonView final : public ButtonViewBase {
public:
    // Leaves the sprite alone, so the flag for a risen place has no effect here. The field itself
    // is still shown and hidden by the base.
    void UpdateLeaderboardPosition(int position, bool) override { this->_placeText->SetText(std::to_string(position)); }
};

/// A pile of coins and a firefly that now and then play, and the firefly that brings a won level's catch.
class FireflyEventButtonView final : public ButtonViewBase {
public:
    Task<> ResourceFlyAnimation(int collectableCount, CancellationToken token) override {
        const Handle<Node> flyer = NodeOf(_fireflySkeletonGraphic);
        flyer->SetActive(true);
        // The label is optional; without its template the firefly flies alone. As a child of the
        // flyer, it is shown and hidden with it.
        if (_resourcesCountPrefab) {
            const Handle<Node> label = _resourcesCountPrefab.Instantiate(flyer);
            label->SetLocalPosition(Vec3(-150, 0, 0));
            if (const auto count = label->GetComponent<Components::ResourceCountTextVisual>())
                count->Play(collectableCount, 1, 0.5f, token);
        }
        // The flight comes in from the right, as its animation draws it.
        flyer->SetLocalPosition(Vec3(0));
        _fireflySkeletonGraphic->SetAnimation(0, _fireflyAnimationName);
        // The flyer stays visible for one second, then the sound plays and it disappears.
        co_await Delay(1, DestroyToken());
        _soundService->PlaySound(Core::SoundSystem::UISoundType::FireFly);
        flyer->SetActive(false);
    }

    FIELDS_AFTER(ButtonViewBase, _coinsSkeleton, _fireflySkeleton, _coinsIdleAnimation, _fireflyIdleAnimation,
                 _coinsActionAnimation, _fireflyActionAnimation, _fireflySkeletonGraphic, _resourcesCountPrefab,
                 _fireflyAnimationName);

private:
    // The random ranges are in milliseconds, so 1500 waits 1.5 seconds. The second pause counts
    // from the start of the action and so includes it.
    Task<> IconAnimation(CancellationToken token) override {
        while (!token.IsCancelled()) {
            // Each length becomes the delay of that skeleton's idle. If the coins' action takes
            // 1.2 seconds, their idle starts 1.2 seconds in, whatever the firefly's length is.
            const float coins = _coinsSkeleton->Duration(_coinsActionAnimation);
            const float firefly = _fireflySkeleton->Duration(_fireflyActionAnimation);
            co_await Delay(static_cast<float>(Random::Shared().Range(700, 2000)) / 1000.f, token);
            _coinsSkeleton->SetAnimation(0, _coinsActionAnimation);
            _coinsSkeleton->AddAnimation(0, _coinsIdleAnimation, true, coins);
            _fireflySkeleton->SetAnimation(0, _fireflyActionAnimation);
            _fireflySkeleton->AddAnimation(0, _fireflyIdleAnimation, true, firefly);
            co_await Delay(static_cast<float>(Random::Shared().Range(4000, 7000)) / 1000.f, token);
        }
    }

    Handle<SkeletonAnimation> _coinsSkeleton;
    Handle<SkeletonAnimation> _fireflySkeleton;
    std::string _coinsIdleAnimation = "idle";
    std::string _fireflyIdleAnimation = "idle";
    std::string _coinsActionAnimation = "action";
    std::string _fireflyActionAnimation = "action";
    Handle<SkeletonAnimation> _fireflySkeletonGraphic;
    Template _resourcesCountPrefab;
    std::string _fireflyAnimationName = "fly";
    Inject<Core::SoundSystem::ISoundService> _soundService;
};

/// A firefly on a popup or a list: it hovers on track 0 and now and then plays its action on track 1.
class FireflyIconController final : public Component {
public:
    FIELDS(_idle, _skeletonGraphic, _animation, _delayBetweenAnimations);

private:
    void WhenEnabled() override { PlayAnimation(); }
    void WhenDisabled() override { _cts.Cancel(); }

    void PlayAnimation() {
        _cts.Cancel();
        _cts = CancellationSource(DestroyToken());
        // Set once and looped, so the hover goes on while the loop below touches only track 1.
        _skeletonGraphic->SetAnimation(0, _idle, true);
        IconAnimation(_cts.Token());
    }

    Task<> IconAnimation(CancellationToken token) {
        while (!token.IsCancelled()) {
            _skeletonGraphic->SetAnimation(1, _animation);
            co_await Delay(_skeletonGraphic->Duration(_animation), token);
            // Takes the action off the upper track, so the hover shows alone during the pause.
            _skeletonGraphic->State().ClearTrack(1);
            co_await Delay(_delayBetweenAnimations, token);
        }
    }

    std::string _idle = "idle";
    Handle<SkeletonAnimation> _skeletonGraphic;
    std::string _animation = "loop";
    // Seconds from the end of one action to the start of the next.
    float _delayBetweenAnimations = 2;
    CancellationSource _cts;
};

/// Keeps a competition's button in step with the competition: its stage, countdown and place, the bar after a won
/// level's flight, and the popup that a tap opens. The button leaves when its competition is closed, claimed or ends
/// below its goal.
template <class TKind>
class CompetitionEventBaseButtonController : public ViewController<TKind> {
public:
    // Subscribes first, then draws, then shows, so the button appears in its right look and misses
    // no change that comes while it is being shown.
    Task<> StartFlow() override {
        _signalBus->template Subscribe<EventClosed>(this, [this] { OnEventClosed(); });
        _signalBus->template Subscribe<ClaimClicked>(this, [this] { OnEventClosed(); });
        _signalBus->template Subscribe<EventManualClosed>(this, [this] { OnEventClosed(); });
        _signalBus->template Subscribe<EventResourceFlyCompleted>(this, [this] { OnEventResourceFlyCompleted(); });
        // The returned list is dropped; SetupVisual below takes the place from the progress. This
        // runs before the subscription to place changes, so it can't repaint a view that isn't set
        // up yet.
        if (GoalReached())
            _competitionEventService->GetLeaderboardMembers();
        this->_view->OnButtonClick.Subscribe(this, &CompetitionEventBaseButtonController::OnButtonClicked);
        _competitionEventService->OnTimerUpdated.Subscribe(this, &CompetitionEventBaseButtonController::OnTimerUpdated);
        _competitionEventService->OnChangeLeaderboardPosition.Subscribe(
            this, &CompetitionEventBaseButtonController::OnChangeLeaderboardPosition);
        _signalBus->template Subscribe<AddPointDebug>(this, [this] { SetupVisual(); });
        _signalBus->template Subscribe<CloseEventDebug>(this, [this] {
            if (!GoalReached())
                SetupVisual();
        });
        // Shows the leaderboard look whatever the points are, bypassing the choice in SetupVisual.
        _signalBus->template Subscribe<LeaderboardStageDebug>(this, [this] {
            this->_view->SetLeaderboardVisual(_progress->GetLeaderboardPosition(),
                                              _progress->GetPreviousLeaderboardPosition());
        });
        SetupVisual();
        co_await this->_view->Show();
    }

    // Subscriptions end first; otherwise a signal or timer update during the hide could repaint a
    // view that is on its way out.
    Task<> StopFlow() override {
        this->EndSubscriptions();
        co_await this->_view->Hide();
    }

private:
    // Meeting the goal exactly counts, so 10 of 10 is true. Below the goal, a tap opens the
    // started popup and the end of time closes the button; from the goal on, they bring the
    // leaderboard and the result.
    bool GoalReached() const {
        return _progress->GetLeaderboardData()->PointsCount >= _configService->GetPrepareConfig().GoalCount;
    }

    void SetupVisual() {
        // With no stored competition there is nothing to draw, so the view keeps the look it has.
        if (_progress->GetEventType() == EventId::None)
            return;
        const auto& prepare = _configService->GetPrepareConfig();
        const int points = _progress->GetLeaderboardData()->PointsCount;
        // Tested first, because a finished competition can have its goal reached and would then
        // pass for a running leaderboard. Otherwise, with a goal of 10, 4 points draw the bar and
        // 10 draw the leaderboard.
        if (_competitionEventService->GetEventAvailable().second)
            this->_view->SetResultVisual(_progress->GetLeaderboardPosition());
        else if (points < prepare.GoalCount)
            this->_view->SetPrepareVisual(prepare.GoalCount, points, prepare.EndlessHeartsInMinutes);
        else
            this->_view->SetLeaderboardVisual(_progress->GetLeaderboardPosition(),
                                              _progress->GetPreviousLeaderboardPosition());
    }

    // The controller goes with its view, so it hides the view from a coroutine of its own, which keeps it alive.
    Task<> OnEventClosed() { co_await _viewService->template HideView<TKind>(); }

    // Animates the bar to the points already stored. The redraw afterwards turns the button to the
    // leaderboard look if those points reached the goal.
    Task<> OnEventResourceFlyCompleted() {
        if (_progress->GetEventType() == EventId::None)
            co_return;
        co_await this->_view->AnimateProgressBar(_progress->GetLeaderboardData()->PointsCount,
                                                 _configService->GetPrepareConfig().GoalCount);
        // The button may have been closed while the animation ran.
        if (this->_view)
            SetupVisual();
    }

    void OnTimerUpdated(bool isOver, TimeSpan time) {
        if (isOver) {
            // This controller also hears EventManualClosed, inside Fire, so OnEventClosed has
            // begun to hide the view by the time Fire returns.
            if (_progress->GetEventType() == EventId::None || !GoalReached())
                _signalBus->Fire(EventManualClosed{});
            else
                this->_view->SetResultVisual(_progress->GetLeaderboardPosition());
        }
        // The view may be gone after the signal above. If it is still there and the time is over,
        // UpdateTimer leaves the result's caption in place.
        if (this->_view)
            this->_view->UpdateTimer(isOver, time);
    }

    // The text takes the place passed in, but the field's look comes from the two stored places,
    // so the progress must be updated before this event is raised.
    void OnChangeLeaderboardPosition(int position) {
        this->_view->UpdateLeaderboardPosition(position, _progress->GetLeaderboardPosition() <
                                                             _progress->GetPreviousLeaderboardPosition());
    }

    // ShowPopup is started and not awaited, so the tap returns without waiting for the popup.
    void OnButtonClicked() {
        _feedback.Tap();
        ShowPopup();
    }

    // The goal picks the popup: 4 of 10 opens the started popup, 10 of 10 the leaderboard. Without
    // a stored competition, a tap opens nothing.
    Task<> ShowPopup() {
        const EventId kind = _progress->GetEventType();
        if (kind == EventId::None)
            co_return;
        if (!GoalReached())
            co_await _competitionEventProvider->ShowEventStartedPopup(kind);
        else
            co_await _competitionEventProvider->ShowEventLeaderboardScreen(kind);
    }

    Screens::Components::ButtonFeedback _feedback;
    Inject<SignalBus> _signalBus;
    Inject<IViewService> _viewService;
    Inject<ICompetitionEventConfigService> _configService;
    Inject<ICompetitionEventService> _competitionEventService;
    Inject<ProgressSystem::ICompetitionEventProgress> _progress;
    Inject<ICompetitionEventProvider> _competitionEventProvider;
};

// Ties the shared logic to the one view interface; competitions differ in their views, not in
// their controller.
class CompetitionEventButtonController final
    : public CompetitionEventBaseButtonController<ICompetitionEventButtonView> {};

using ButtonFactory =
    KindViewFactory<Screens::Main::MainScreenWidgetFactory<ICompetitionEventButtonView,
                                                           &Screens::Main::IMainScreenHolder::EventsLayout>,
                    &CompetitionKind::Button>;

}

REGISTER_TYPE(CompetitionEventButtonView);
REGISTER_TYPE(CupButtonView);
REGISTER_TYPE(FireflyEventButtonView);
REGISTER_TYPE(FireflyIconController);
REGISTER_VIEW(ICompetitionEventButtonView, Button, CompetitionEventButtonController);

// One factory is enough for the different looks: it is given the member CompetitionKind::Button,
// where each kind names its own template.
void InstallCompetitionButtons(Container& container) {
    InstallFactory<ButtonFactory>(container);
}

}
