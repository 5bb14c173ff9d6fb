/*
 * Shows the running solo event's widget on the main screen and keeps it up to date. The controller
 * subscribes to the view's clicks and the event service's timer, fills the view from the current
 * stage and then shows it. After that, timer ticks flow from the service to the view, while clicks
 * flow back to open the event popup or the reward tooltip. The view also plays the count-up of
 * gathered items through one or more goals, and tells its caller through a callback when a goal is
 * passed. The instant and the animated changes of the bar share one tween handle, which has to be
 * killed before the bar is set anew.
 */
#include "core/sound/sound_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/utilities/localization_utility.h"
#include "core/vibration/vibrate.h"
#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "engine/scene/node.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/features/events/solo/solo_event_rule.h"
#include "game/features/events/solo/solo_event_views.h"
#include "game/features/progress_system/event_progress.h"
#include "game/screens/components/button_feedback.h"
#include "game/screens/main/main_screen_widget_factory.h"
#include "runtime/format.h"
#include "runtime/game_clock.h"
#include "runtime/loop.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Features::Events {

using Core::SoundSystem::UISoundType;

namespace {

/// Puts an event look's colours on a title: its outline and, where it has one, its gradient.
void Dress(Text& text, Color outline, const TextGradient* gradient = nullptr) {
    text.Outline = outline;
    // Without a gradient the text keeps the colours it already has; only the outline changes.
    if (gradient) {
        text.Color = gradient->Top;
        text.BottomColor = gradient->Bottom;
    }
}

class SoloBasicEventWidgetView final : public View<ISoloBasicEventWidgetView> {
public:
    // Both delays are in seconds: the first paces single hits of the count-up, the second each
    // move of the reward between stages.
    static constexpr float DELAY_BETWEEN_HIT_ANIMATION = 0.03f;
    static constexpr float DELAY_BETWEEN_CHANGE_STATE = 0.2f;

    Handle<Node> EventImageIcon() const override { return NodeOf(_eventImage.Get()); }
    Handle<Node> RewardImageIcon() const override { return NodeOf(_rewardImage.Get()); }
    // Reads the label itself, which during a count-up is already at the hit's target while the bar
    // is still moving there.
    std::string ShownProgress() const override { return _scoreTitle->GetText(); }

    Components::RewardBoxData GetRewardBoxData() override {
        Components::RewardBoxData box;
        box.BoxType = Components::BoxType::Wooden;
        box.BoxIK = RewardImageIcon();
        return box;
    }

    // Once the event is over the time is ignored and a fixed text takes its place.
    void UpdateTimer(TimeSpan time, bool isOver) override {
        _timerText->SetText(isOver ? _localization->Localize("ui/shopwindow/05")
                                   : Core::Utilities::LocalizationUtility::GetNormalizedTimer(time, _localization));
    }

    void SetupScoreProgress(int score, int goalStages) override {
        ShowScore(score, goalStages);
        // A tween left from a count-up would go on writing the fill amount and undo the value set
        // next.
        _fill.Kill();
        _progressBar->FillAmount = Share(score, goalStages);
    }

    Task<> SetupVisual(const EventConfig& config, Sprite rewardSprite, std::string rewardCount, bool isBox) override {
        // The reward can be clicked only when it stands for several rewards; a single one is
        // already told by its picture and count.
        _rewardButton->GetNode().SetActive(isBox);
        _eventImage->Sprite = config.EventImage;
        // The blanks before a count leave room for an icon over it; here the count sits under the icon.
        _rewardCount->SetText(Trim(rewardCount));
        _rewardImage->Sprite = std::move(rewardSprite);
        // Tests the member because the parameter has just been moved from. Without a picture the
        // image is switched off rather than drawn empty.
        _rewardImage->SetEnabled(static_cast<bool>(_rewardImage->Sprite));
        Dress(*_timerText, config.TimerOutlineColor);
        Dress(*_scoreTitle, config.ScoreOutlineColor);
        Dress(*_eventNameTitle, config.HeaderOutlineColor, &config.ColorGradient);
        _eventNameTitle->SetKey(config.EventNameTitle);
        return {};
    }

    /// The steps of the count-up toward a goal.
    static int GetImplementItemCounter(int rewardAmount) {
        // A negative amount gives 0 steps, which the caller must not divide by.
        if (rewardAmount < 0)
            return 0;
        if (rewardAmount < 15)
            return 5;
        if (rewardAmount < 25)
            return 10;
        if (rewardAmount < 35)
            return 15;
        return 20;
    }

    // Plays the goals in order, carrying what is left of totalScore from one to the next. With
    // goals 10 and 20, a start of 0 and a total of 13, the bar fills to 10/10, the callback hears
    // index 1 with 3 left, and the bar ends at 3/20. The loop moves on whether or not a goal was
    // met, so only the last entry may be out of the total's reach.
    Task<> AnimateProgressBar(std::vector<int> goalStages, int initScore, int totalScore, int collectedScore,
                              Callback<int, int> stageChanged) override {
        _vibrate->VibrateMedium();
        _soundService->PlaySound(UISoundType::ProgressBarTouch);
        // Ends a punch still running, so that the new one starts from the button's resting scale.
        Tweens::CompleteAll(_button->GetNode());
        Tweens::PunchScale(_button->GetNode(), Vec3(0.05f), 0.4f, 10, 1);
        for (size_t i = 0; i < goalStages.size(); ++i) {
            // A goal below 1 is treated as 1, which keeps the divisions valid and makes each
            // passed goal use up at least one item.
            const int goal = std::max(goalStages[i], 1);
            // Small goals take few hits, so each hit lasts twice as long, 0.06 s instead of 0.03
            // s.
            const float step = goal <= 10 ? 2 * DELAY_BETWEEN_HIT_ANIMATION : DELAY_BETWEEN_HIT_ANIMATION;
            const int steps = GetImplementItemCounter(goal);
            // Integer division sets the items per hit: a goal of 30 has 15 steps and moves by 2, a
            // goal of 100 has 20 steps and moves by 5, and a goal of 4 comes to 0 and is raised to
            // 1.
            int increment = steps == 0 ? 1 : goal / steps;
            if (increment < 2)
                increment = 1;
            // Sounds once per goal, before its hits, and stays silent for one or two items.
            if (collectedScore > 2)
                _soundService->PlaySound(UISoundType::ProgressBarFill);
            // Runs until the count passes the goal or would pass the total. A last hit may
            // overshoot the goal, but the label and the bar clamp it. With a total of 4 and hits
            // of 2, it shows 2 and 4, finds 6 too high and settles on 4.
            while (initScore <= goal) {
                initScore += increment;
                if (totalScore >= initScore) {
                    FillTo(initScore, goal, step);
                    co_await Delay(step, DestroyToken());
                } else {
                    FillTo(totalScore, goal, DELAY_BETWEEN_HIT_ANIMATION);
                    break;
                }
            }
            if (totalScore >= goal) {
                // Zero seconds sets the full bar at once and drops a hit that is still moving.
                FillTo(goal, goal, 0);
                Tweens::Scale(_eventRewardContainer, 1.2f, DELAY_BETWEEN_CHANGE_STATE);
                _soundService->PlaySound(UISoundType::StageCompleted);
                co_await Delay(DELAY_BETWEEN_CHANGE_STATE, DestroyToken());
                // The reward shrinks away before the callback and grows back after it, so a
                // picture changed in the callback is not seen to switch.
                Tweens::Scale(_eventRewardContainer, 0, DELAY_BETWEEN_CHANGE_STATE);
                co_await Delay(DELAY_BETWEEN_CHANGE_STATE, DestroyToken());
                initScore = 0;
                totalScore -= goal;
                // After the last goal the index equals the length of the list, so the receiver
                // must not use it to look up an entry unchecked.
                stageChanged(static_cast<int>(i) + 1, totalScore);
                if (i + 1 < goalStages.size())
                    FillTo(0, std::max(goalStages[i + 1], 1), 0);
            }
            Tweens::Scale(_eventRewardContainer, 1, DELAY_BETWEEN_CHANGE_STATE);
            co_await Delay(DELAY_BETWEEN_CHANGE_STATE, DestroyToken());
        }
        // Holds the finished bar for half a second before the caller goes on, even when the list
        // of goals was empty.
        co_await Delay(0.5f, DestroyToken());
    }

private:
    void WhenCreated() override {
        _button->OnClick.Subscribe(this, [this] {
            _feedback.Tap();
            OnWidgetClicked.Invoke();
        });
        _rewardButton->OnClick.Subscribe(this, [this] {
            _feedback.Tap();
            OnRewardClicked.Invoke();
        });
    }

    // A goal of 0 or less gives an empty bar instead of a division by zero, and a score past the
    // goal gives a full one: 12 of 10 is 1.
    static float Share(int score, int goal) {
        return goal > 0 ? std::clamp(static_cast<float>(score) / static_cast<float>(goal), 0.f, 1.f) : 0;
    }

    // The goal must not be negative, since std::clamp needs its lower bound to be no higher than
    // its upper one.
    void ShowScore(int score, int goal) { _scoreTitle->SetText(Format("{0}/{1}", std::clamp(score, 0, goal), goal)); }

    // The label jumps to the new score at once while the bar takes the given seconds to follow.
    void FillTo(int score, int goal, float seconds) {
        ShowScore(score, goal);
        _fill.Kill();
        if (seconds <= 0)
            _progressBar->FillAmount = Share(score, goal);
        else
            _fill = Tweens::FillAmount(_progressBar, Share(score, goal), seconds);
    }

    Handle<Button> _button;
    Handle<Image> _eventImage;
    Handle<Image> _rewardImage;
    Handle<Image> _progressBar;
    Handle<Button> _rewardButton;
    Handle<Text> _timerText;
    Handle<Text> _scoreTitle;
    Handle<Text> _rewardCount;
    Handle<Node> _eventRewardContainer;
    Handle<Text> _eventNameTitle;
    // The latest tween of the bar, kept so that the next change can stop it.
    Tween _fill;
    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Screens::Components::ButtonFeedback _feedback;

    FIELDS(_button, _eventImage, _rewardImage, _progressBar, _rewardButton, _timerText, _scoreTitle, _rewardCount,
           _eventRewardContainer, _eventNameTitle);
};

class SoloBasicEventWidgetViewController final : public ViewController<ISoloBasicEventWidgetView> {
public:
    // Subscribes before the first wait so that no click or tick is missed, and fills the view
    // before showing it so that it does not appear blank.
    Task<> StartFlow() override {
        _view->OnWidgetClicked.Subscribe(this, &SoloBasicEventWidgetViewController::OnEventClicked);
        _view->OnRewardClicked.Subscribe(this, &SoloBasicEventWidgetViewController::OnRewardClicked);
        _soloBasicEventService->OnTimerUpdated.Subscribe(this, &SoloBasicEventWidgetViewController::OnTimerUpdated);
        co_await UpdateViewVisual();
        co_await ShowView();
    }

    void Dispose() override {
        // The timer event belongs to the service, not to the view, so this controller must take
        // itself off it before it goes.
        _soloBasicEventService->OnTimerUpdated.Unsubscribe(this);
        ViewController::Dispose();
    }

private:
    Task<> UpdateViewVisual() {
        const BaseEventBalanceConfig* stage = _soloBasicEventConfigService->GetCurrentStage();
        if (!stage)
            co_return;
        _view->SetupScoreProgress(_soloBasicEventProgress->GetInitialProgressBarScore(), stage->Stage);
        // Works the time out from the occurrence's own dates, so the label is right before the
        // first tick arrives.
        _view->UpdateTimer(TimeLeft(_input->EventInfo.StartDate, _input->EventInfo.EndDate, GameClock::UtcNow()),
                           false);
        co_await _view->SetupVisual(
            _soloBasicEventConfigService->GetEventConfig(), _soloBasicEventService->GetRewardSprite(),
            _soloBasicEventService->GetRewardCountText(), _soloBasicEventService->GetStageRewards().size() > 1);
    }

    void OnEventClicked() { _soloBasicEventRule->ShowSoloEventPopup(); }

    // Reads the rewards again at each click, as the current stage may have changed since the view
    // was set up. The threshold matches the one that turns the reward button on.
    void OnRewardClicked() {
        const auto rewards = _soloBasicEventService->GetStageRewards();
        if (rewards.size() > 1)
            _tooltipController->ShowRewardsTooltip("SoloBasicEventWidgetView", rewards, _view->RewardImageIcon(),
                                                   Core::Tooltips::TooltipType::SoloBasicEvent);
    }

    void OnTimerUpdated(bool isOver, TimeSpan timeRemaining) {
        // A tick can arrive while there is no view to update.
        if (_view)
            _view->UpdateTimer(timeRemaining, isOver);
    }

    Inject<Core::Tooltips::ITooltipController> _tooltipController;
    Inject<SoloBasicEventFlowRule> _soloBasicEventRule;
    Inject<ISoloBasicEventService> _soloBasicEventService;
    Inject<ProgressSystem::ISoloBasicEventProgress> _soloBasicEventProgress;
    Inject<ISoloBasicEventConfigService> _soloBasicEventConfigService;
};

}

using SoloBasicEventWidgetViewFactory =
    Screens::Main::MainScreenWidgetFactory<ISoloBasicEventWidgetView,
                                           &Screens::Main::IMainScreenHolder::SoloBasicEvent>;

// Binds just the factory that places the widget in the main screen's SoloBasicEvent holder; the
// view and its controller are registered separately below.
void InstallSoloEventWidget(Container& container) {
    container.Bind<SoloBasicEventWidgetViewFactory>();
}

REGISTER_TYPE(SoloBasicEventWidgetView);
REGISTER_VIEW(ISoloBasicEventWidgetView, Widget, SoloBasicEventWidgetViewController);

}
