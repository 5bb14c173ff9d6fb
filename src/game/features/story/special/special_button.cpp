/*
 * Puts the special story's button on the main screen, keeps its countdown, title and badge up to
 * date, and starts the popup's flow on a tap. The rule decides when the view appears and goes, the
 * controller feeds the view and answers its click, and the view draws and raises `OnClick`. The
 * time left arrives on two paths, the roadmap service's `OnTimerUpdated` and the controller's own
 * one-second interval, and both end in `UpdateTimer`.
 */
#include "core/extensions/container_extensions.h"
#include "core/network/network_time.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/utilities/localization_utility.h"
#include "core/vibration/vibrate.h"
#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "core/views/view_registration.h"
#include "core/views/view_service.h"
#include "engine/text/text.h"
#include "engine/tween/curve.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/special/special_installer.h"
#include "game/features/story/story_services.h"
#include "game/features/story/story_special.h"
#include "game/screens/components/go_story_special_button/go_story_special_button_view.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/main/main_screen_widget_factory.h"
#include "game/screens/story/story_screen.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Features::Story::Special {

using Core::SoundSystem::UISoundType;
using Core::ViewSystem::ViewState;
using Screens::Components::IGoStorySpecialButtonView;

namespace {

// Written into the title one character per text field, without localization. If the field list and
// this word differ in length, the shorter one decides how many letters are animated.
constexpr std::string_view SPECIAL = "SPECIAL";
constexpr const char* EndedTimerKey = "ui/shopwindow/05";

}

/// The button's face: the countdown and the title, whose letters bounce one after the other.
class GoStorySpecialButtonView final : public Core::ViewSystem::View<IGoStorySpecialButtonView> {
public:
    Vec3 FlyTargetPosition() const override { return _flyTargetTransform->Position(); }

    void ImpactEffect() override {
        // Finishing the running pulse first keeps a quick second hit from starting at a half-grown
        // scale and returning to that. The two yoyo loops go up to 1.087 and back.
        _impact.Complete();
        _impact = Tweens::Scale(NodeOf(this), 1.087f, 0.1f).SetLoops(2, LoopType::Yoyo);
    }

    void UpdateNotification(bool value) override { _notificationObject->SetActive(value); }

    // `isOver` alone decides on the "ended" text. A negative remainder without it is raised to
    // zero, so that the formatter never gets a time below zero.
    void UpdateTimer(bool isOver, TimeSpan remaining) override {
        _timerText->SetText(isOver ? _localization->Localize(EndedTimerKey)
                                   : Core::Utilities::LocalizationUtility::GetNormalizedTimer(
                                         std::max(remaining, TimeSpan::Zero()), _localization));
    }

private:
    void WhenCreated() override {
        // Taps count only while the view is fully shown, not while it comes in or goes out. The
        // second condition also asks for a listener on `OnClick`, which the controller adds only
        // after `ShowView()` has returned.
        _button->OnClick
            .Subscribe(this,
                       [this] {
                           if (ViewState() == ViewState::Shown)
                               OnClick.Invoke();
                       })
            .HeardOnlyWhile([this] { return ViewState() == ViewState::Shown && OnClick.IsHeard(); });
    }

    void WhenEnabled() override { AnimateTitle(); }
    void WhenDisabled() override { _sequence.Complete(); }

    void AnimateTitle() {
        const int count = static_cast<int>(std::min(_letters.size(), SPECIAL.size()));
        for (int i = 0; i < count; ++i) {
            const Handle<Text> letter = _letters[i];
            // Runs from 1/count to 1 and so never samples the curves at 0: with seven letters the
            // first is placed at about 0.14 and the last at 1.
            const float t = static_cast<float>(i + 1) / static_cast<float>(count);
            letter->SetText(std::string(1, SPECIAL[i]));
            const Handle<Node> node = NodeOf(letter.Get());
            // The resting place is remembered once and the offset is added to that. Reading the
            // position again on each enabling would pile the offsets up: 5, then 10, then 15.
            if (!_basePositions.contains(i))
                _basePositions[i] = node->AnchoredPosition();
            node->SetAnchoredPosition(_basePositions[i] + Vec2(0, _offsetCurveText.Evaluate(t)));
            node->SetLocalRotation(Vec3(0, 0, _rotationCurveText.Evaluate(t)));
        }
        // The letters are laid out again on each call, but a running sequence is kept, so that two
        // loops never pull at the same letters.
        if (_sequence.IsPlaying())
            return;
        Sequence sequence(this);
        for (int i = 0; i < count; ++i) {
            const Handle<Text> letter = _letters[i];
            // With the default values the seventh letter starts at 0.6 s and ends at 0.9 s; the
            // pause of 4.5 s follows, so a round takes 5.4 s.
            const float at = static_cast<float>(i) * _delayBetweenCharacters;
            // The punch is what comes on top of the normal scale, hence the minus one: a strength
            // of 1.6 adds 0.6.
            sequence.Insert(
                at, Tweens::PunchScale(NodeOf(letter.Get()), Vec3(_punchScaleStrength - 1), _punchDuration, 2, 1));
            sequence.Insert(at, Tweens::Tint(letter, Color::White, _punchDuration / 3).SetLoops(2, LoopType::Yoyo));
        }
        sequence.AppendInterval(_delayBetweenAnimations);
        sequence.SetLoops(-1);
        _sequence = sequence;
    }

    Handle<Button> _button;
    Handle<Text> _timerText;
    Handle<Node> _flyTargetTransform;
    Handle<Node> _notificationObject;
    std::vector<Handle<Text>> _letters;
    Curve _offsetCurveText = Curve::Constant(0);
    Curve _rotationCurveText = Curve::Constant(0);
    float _delayBetweenCharacters = 0.1f;
    float _punchScaleStrength = 1.6f;
    float _punchDuration = 0.3f;
    float _delayBetweenAnimations = 4.5f;
    Sequence _sequence;
    Tween _impact;
    std::map<int, Vec2> _basePositions;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS(_button, _timerText, _flyTargetTransform, _notificationObject, _letters, _offsetCurveText,
           _rotationCurveText, _delayBetweenCharacters, _punchScaleStrength, _punchDuration, _delayBetweenAnimations);
};

class GoStorySpecialButtonController final : public Core::ViewSystem::ViewController<IGoStorySpecialButtonView> {
public:
    Task<> StartFlow() override {
        // Before `ShowView()`, so that the badge is already right when the button comes into
        // sight.
        UpdateBadge();
        co_await ShowView();
        _view->OnClick.Subscribe(this, &GoStorySpecialButtonController::OnClick);
        _tickets->OnTicketsChanged.Subscribe(this, [this] { UpdateBadge(); });
        _roadmapService->OnTimerUpdated.Subscribe(
            this, [this](bool isOver, TimeSpan remaining) { _view->UpdateTimer(isOver, remaining); });
        // The event's timer runs only from a main screen built at start; the countdown goes on without it.
        _countdown = Interval(1, {this, [this] { ShowTimeLeft(); }}, FirstTick::AtOnce);
    }

    void Dispose() override {
        // The ticks write to the view, so they end before the base class disposes of its part.
        // This also covers a controller that goes without `StopFlow()`.
        _countdown.Dispose();
        ViewController::Dispose();
    }

    Task<> StopFlow() override {
        // Events and ticks stop before the view starts to hide, so nothing changes its text or
        // badge on the way out.
        EndSubscriptions();
        _countdown.Dispose();
        return ViewController::StopFlow();
    }

private:
    void ShowTimeLeft() {
        const DateTime end = _config->EndEventData();
        // An end at `MinValue` is taken as "no window chosen yet", and the text is left as it is.
        if (end > DateTime::MinValue()) {
            const auto [isOver, left] =
                CountdownAt(_config->StartEventData(), end, Core::Network::NetworkTime::GetUtcTime());
            _view->UpdateTimer(isOver, left);
        }
    }

    void UpdateBadge() { _view->UpdateNotification(_storyScreen->GetNotificationShow(Core::Data::StoryType::Special)); }

    void OnClick() {
        _vibrate->VibrateLight();
        _sounds->PlaySound(UISoundType::TapAnyButton);
        // Not awaited: the click handler returns while the popup's flow goes on.
        _popupRule->StartFlow();
    }

    Inject<IStoryRoadmapSpecialService> _roadmapService;
    InjectLazy<IStorySpecialConfigService> _config;
    Inject<Screens::IStoryScreenService> _storyScreen;
    Inject<ProgressSystem::ITicketsProgress> _tickets;
    Inject<Core::SoundSystem::ISoundService> _sounds;
    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<StorySpecialPopupRule> _popupRule;
    Subscription _countdown;
};

/// Shows the button while the special story runs, and takes it away after a puzzle or the story once it has ended.
class GoStorySpecialButtonRule final : public Screens::Core::IMainScreenPartsFactory,
                                       public Screens::Core::IMainScreenHooks {
public:
    Task<> MainScreenCreated(bool) override {
        // This call also chooses the entry and works out its window, whose dates the button's
        // countdown then reads.
        if (!_config->IsAvailable())
            co_return;
        const Ref<Core::Data::Stage> stage = _specialRoadmap->GetActiveStage();
        const std::string chapterId = stage ? _roadmapService->GetChapterId(stage->Id) : std::string();
        // A player who never saw the chapter is not offered it after its end. One who has seen or
        // started it still gets the button, as `IsAvailable()` stays true past the end until the
        // event is closed.
        if (_specialProgress->GetChapterProgressStatus(chapterId) == ProgressSystem::ChapterProgressStatus::Unseen &&
            _config->IsEventEnded())
            co_return;
        if (!_views->IsCreatedOrShown<IGoStorySpecialButtonView>())
            co_await _views->Show<IGoStorySpecialButtonView>();
    }

    void MainScreenShownAfterMahjong() override { TryHideButton(); }
    void MainScreenShownAfterStory() override { TryHideButton(); }

private:
    Task<> TryHideButton() {
        // Availability is asked anew on each return to the main screen. It turns false, for
        // example, when the story is completed or the ended event has been closed, and the button
        // goes with it.
        if (!_config->IsAvailable() && _views->IsCreatedOrShown<IGoStorySpecialButtonView>())
            co_await _views->HideView<IGoStorySpecialButtonView>();
    }

    InjectLazy<Core::ViewSystem::IViewService> _views;
    InjectLazy<IStorySpecialConfigService> _config;
    InjectLazy<ProgressSystem::IStorySpecialRoadmapProgress> _specialRoadmap;
    InjectLazy<IStoryRoadmapSpecialService> _roadmapService;
    InjectLazy<ProgressSystem::IStorySpecialProgress> _specialProgress;
};

using GoStorySpecialButtonFactory =
    Screens::Main::MainScreenWidgetFactory<IGoStorySpecialButtonView,
                                           &Screens::Main::IMainScreenHolder::StorySpecialButton>;

REGISTER_TYPE(GoStorySpecialButtonView);
REGISTER_VIEW(IGoStorySpecialButtonView, Button, GoStorySpecialButtonController);

void InstallStorySpecialButton(Container& container) {
    InstallRule<GoStorySpecialButtonRule>(container);
    InstallFactory<GoStorySpecialButtonFactory>(container);
}

}
