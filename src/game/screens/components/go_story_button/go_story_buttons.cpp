/*
 * Drives three buttons in the same pattern: a rule asks the view service for the view once its
 * screen is built, the view passes the engine button's click on as its own event, and the
 * controller turns that event into a signal on the bus. The story button does more: its controller
 * also works out the lock and the notification dot, and answers a tap that comes too early with a
 * tooltip. Of the signals fired by taps, the roadmap's is also handled here, by the rule that
 * showed its button. Controllers end their subscriptions before they let the base class stop the
 * flow.
 */
#include "game/screens/components/go_story_button/go_story_buttons.h"

#include "core/extensions/container_extensions.h"
#include "core/services/localization.h"
#include "core/services/story_config_service.h"
#include "core/tooltips/tooltip_controller.h"
#include "core/views/view_base.h"
#include "core/views/view_config.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/marks/marks_controller.h"
#include "game/features/story/story_unlock.h"
#include "game/installers/installer_registry.h"
#include "game/screens/components/button_feedback.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/main/main_screen_widget_factory.h"
#include "game/screens/story/story_screen.h"
#include "game/screens/story/story_screen_widget_factory.h"
#include "puzzle/api/level_services.h"
#include "runtime/format.h"
#include "runtime/random.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Screens::Components {

using Pelagrin::Core::ViewSystem::ViewConfig;
using Pelagrin::Core::ViewSystem::ViewState;

namespace {

/// How the story button's label is drawn in one of its states.
struct LabelLook {
    Color Face = Color::White;
    Color Outline = Color::Black;

    FIELDS(Face, Outline);
};

/// A button that shows at once and hides at once, wired to one event.
template <class TInterface>
class InstantButtonView : public View<TInterface> {
protected:
    // Passes the button's clicks on to the view's own event. The handler holds the event by
    // reference, so the event must outlive the subscription; the views here pass a member of their
    // own and stop listening when they hide. A missing button leaves the view without taps.
    void Listen(const Handle<Button>& button, Event<>& event) {
        if (!button)
            return;
        // A view shown again without a hide in between would otherwise carry two handlers and
        // raise its event twice for one tap.
        button->OnClick.Unsubscribe(this);
        // The button counts as heard only while somebody listens to the view's event, not merely
        // because this relay is attached.
        button->OnClick.Subscribe(this, [&event] { event.Invoke(); }).HeardOnlyWhile([&event] {
            return event.IsHeard();
        });
    }
    // The owner must be the same object that subscribed in Listen, since the handler is found by
    // it.
    static void StopListening(const Handle<Button>& button, const Object* owner) {
        if (button)
            button->OnClick.Unsubscribe(owner);
    }
};

}

// The story button.

class GoStoryButtonView final : public InstantButtonView<IGoStoryButtonView> {
public:
    Handle<Node> Transform() const override { return &this->GetNode(); }

    void UpdateNotification(bool value) override {
        if (_notificationObject)
            _notificationObject->SetActive(value);
    }

    // Switches sprite, label and state objects together, so the parts never disagree about the
    // lock. Each part is optional and is skipped when absent.
    void SetButtonState(bool isLocked) override {
        if (_buttonImage)
            _buttonImage->Sprite = isLocked ? _lockedSprite : _openSprite;
        SetLabelLook(isLocked ? _lockedFontMaterial : _openFontMaterial);
        if (_lockStateObject)
            _lockStateObject->SetActive(isLocked);
        if (_activeStateObject)
            _activeStateObject->SetActive(!isLocked);
        // Undoes what the unlock animation leaves behind, an image shrunk to 0.06 and switched
        // off. It runs in both states, so the next lock starts from a full-sized image.
        if (_lockImage) {
            _lockImage->GetNode().SetLocalScale(1);
            _lockImage->GetNode().SetActive(true);
        }
    }

    void AnimatePunchScale() override {
        // A punch still running is brought to its end first, so the new one starts from the
        // resting scale and repeated hits don't distort the button.
        Tweens::CompleteAll(&GetNode());
        Tweens::PunchScale(&GetNode(), Vec3(0.06f), 0.2f, 10, 1);
    }

    // Shrinks the lock first and opens the button only when the tween completes, so the locked
    // look stays for those 0.15 seconds. With no lock image there is nothing to shrink, and the
    // button opens at once.
    void AnimateUnlockAnimation() override {
        if (!_lockImage) {
            SetButtonState(false);
            return;
        }
        Tweens::Scale(&_lockImage->GetNode(), Vec3(0.06f), 0.15f)
            .SetEase(Ease::OutQuad)
            .OnComplete({this, [this] {
                             // SetButtonState switches the lock image on again at full scale, so
                             // hiding the image has to come after it.
                             SetButtonState(false);
                             if (_lockImage)
                                 _lockImage->GetNode().SetActive(false);
                         }});
    }

private:
    void SetLabelLook(const LabelLook& look) {
        if (!_albumText)
            return;
        _albumText->Color = look.Face;
        _albumText->Outline = look.Outline;
    }

    // The label is localized at each show, so a view shown again takes the text current at that
    // moment.
    void WhenShown() override {
        GetNode().SetActive(true);
        if (_albumText)
            _albumText->SetText(_localization->Localize("ui/toolbar/02"));
        Listen(_goStoryButton, OnClick);
        PlayIdleAnimation();
    }

    // Hides without an animation and hands back a finished task. The idle sequence must be killed
    // here, or its completion would start the next animation on a hidden button.
    Task<> PlayHide(CancellationToken) override {
        GetNode().SetActive(false);
        _idleAnimationSequence.Kill();
        StopListening(_goStoryButton, this);
        return {};
    }

    // Repeats the clean-up of PlayHide for a view that is disposed while still shown, and does so
    // before the base class tears down.
    void Dispose() override {
        _idleAnimationSequence.Kill();
        StopListening(_goStoryButton, this);
        ViewBase::Dispose();
    }

    /// Each animation once a pass through the list, in a new order each pass, back to back.
    void PlayIdleAnimation() {
        // Showing the view again restarts the idle loop; killing the old sequence keeps two loops
        // from running side by side.
        _idleAnimationSequence.Kill();
        if (!_skeletonGraphic || _idleAnimationList.empty())
            return;
        // Refilled only when every index has been drawn. With three animations the pool starts as
        // 0, 1, 2; drawing position 1 plays animation 1 and leaves 0, 2, and drawing position 1
        // again plays animation 2. The last animation of one pass may also be the first of the
        // next.
        if (_animationIndexPool.empty()) {
            for (int index = 0; index < static_cast<int>(_idleAnimationList.size()); ++index)
                _animationIndexPool.push_back(index);
        }
        // This is a position in the pool, not an animation index, and the upper bound has to be
        // exclusive: with one entry left the draw must give 0.
        const int drawn = _idleRandom.Range(0, static_cast<int>(_animationIndexPool.size()));
        const int index = _animationIndexPool[drawn];
        _animationIndexPool.erase(_animationIndexPool.begin() + drawn);
        const Ref<TrackEntry> entry = _skeletonGraphic->SetAnimation(0, _idleAnimationList[index], false);
        // Without a track entry the loop waits one second before it goes on. The floor of 0.1
        // seconds keeps an animation of zero length from restarting the loop at once, over and
        // over.
        const float duration = entry ? std::max(entry->AnimationEnd, 0.1f) : 1.0f;
        _idleAnimationSequence = Sequence(this);
        _idleAnimationSequence.AppendInterval(duration);
        // The next animation is started from the sequence's completion, so the chain lasts until
        // the sequence is killed or the skeleton or the list is missing.
        _idleAnimationSequence.OnComplete({this, [this] { PlayIdleAnimation(); }});
    }

    Handle<Button> _goStoryButton;
    Handle<Text> _albumText;
    Handle<SkeletonAnimation> _skeletonGraphic;
    Handle<Node> _notificationObject;
    Handle<Node> _lockStateObject;
    Handle<Node> _activeStateObject;
    Handle<Image> _buttonImage;
    Sprite _lockedSprite;
    Sprite _openSprite;
    // Despite their names these two hold colours for the label's face and outline, not materials.
    LabelLook _lockedFontMaterial;
    LabelLook _openFontMaterial;
    std::vector<std::string> _idleAnimationList;
    Handle<Image> _lockImage;

    Inject<Pelagrin::Core::Services::ILocalization> _localization;
    Sequence _idleAnimationSequence;
    // Indexes not yet played in the current pass. Hiding doesn't clear it, so the pass goes on
    // where it stopped at the next show.
    std::vector<int> _animationIndexPool;
    /// Its own, so that the button's looks never change what the game's chance deals.
    Random _idleRandom{0x57a9};

    FIELDS(_goStoryButton, _albumText, _skeletonGraphic, _notificationObject, _lockStateObject, _activeStateObject,
           _buttonImage, _lockedSprite, _openSprite, _lockedFontMaterial, _openFontMaterial, _idleAnimationList,
           _lockImage);
};

REGISTER_TYPE(GoStoryButtonView);

class GoStoryButtonController final : public ViewController<IGoStoryButtonView> {
public:
    Task<> StartFlow() override {
        // Runs before the view is shown, so the button appears with the right lock and dot instead
        // of changing in front of the player.
        Setup();
        co_await ShowView();
        // Subscribed only after the show has finished, so a tap made while the view is still
        // appearing does not reach OnClick.
        _view->OnClick.Subscribe(this, &GoStoryButtonController::OnClick);
        // The new amount is ignored: a change of energy is just the cue to work out lock and dot
        // afresh.
        _energyProgress->OnEnergyChanged.Subscribe(this, [this](int) { Setup(); });
        _energyOfferProgress->OnOffersChanged.Subscribe(this, [this](bool opened) {
            if (_view)
                _view->UpdateNotification(!opened);
        });
    }

    Task<> StopFlow() override {
        // Ended first, so that no energy, offer or click event reaches this controller while its
        // view is being taken down.
        EndSubscriptions();
        return ViewController::StopFlow();
    }

private:
    /// Locked until the story opens and its opening has been announced.
    bool IsLocked() const {
        return _storyUnlockService->IsLocked() || !_storyUnlockService->IsStoryUnlockTutorialShown();
    }

    void Setup() {
        if (!_view)
            return;
        const bool locked = IsLocked();
        _view->SetButtonState(locked);
        // A locked button never gets a dot from here; the story service is asked only when the
        // button is open.
        _view->UpdateNotification(!locked &&
                                  _storyScreenService->GetNotificationShow(Pelagrin::Core::Data::StoryType::Default));
    }

    void OnClick() {
        _feedback.Tap();
        _view->UpdateNotification(!IsLocked() &&
                                  _storyScreenService->GetNotificationShow(Pelagrin::Core::Data::StoryType::Default));
        const int unlockLevel = _storyConfigService->StoryUnlockAfterLevel();
        // The tap is judged by the level number alone, not by IsLocked, which also waits for the
        // announcement. With an unlock level of 10, a tap at level 9 brings up a tooltip naming
        // 11, and a tap at level 10 goes through.
        if (_levelNumberProvider->GetMahjongLevel() < unlockLevel) {
            // It opens once that level is won: at the next one, as the play button counts.
            _tooltipController->ShowTextTooltip(
                "GoStoryButtonView", Format(_localization->Localize("ui/text/74"), unlockLevel + 1),
                _view->Transform()->Position(), Pelagrin::Core::Tooltips::TooltipType::StoryButton);
            return;
        }
        _signalBus->Fire<GoStoryButtonSignals::Clicked>();
        // Clears a tooltip that an earlier, refused tap may have left on the screen.
        _tooltipController->HideAll();
    }

    Inject<SignalBus> _signalBus;
    Inject<IStoryScreenService> _storyScreenService;
    Inject<Pelagrin::Core::Services::ILocalization> _localization;
    Inject<Pelagrin::Core::Tooltips::ITooltipController> _tooltipController;
    Inject<Pelagrin::Core::Services::IStoryConfigService> _storyConfigService;
    Inject<Features::Story::IStoryUnlockService> _storyUnlockService;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<Features::ProgressSystem::IEnergyProgress> _energyProgress;
    Inject<Features::ProgressSystem::IEnergyOfferProgress> _energyOfferProgress;
    ButtonFeedback _feedback;
};

REGISTER_VIEW(IGoStoryButtonView, Button, GoStoryButtonController);

class GoStoryButtonRule final : public Core::IMainScreenPartsFactory {
public:
    Task<> MainScreenCreated(bool) override {
        // With the feature switched off the button is not shown at all, which is different from a
        // locked one. The second check keeps a repeated call from asking for a view that already
        // exists.
        if (_storyConfigService->IsFeatureEnabled() && !_viewService->IsCreatedOrShown<IGoStoryButtonView>())
            co_await _viewService->Show<IGoStoryButtonView>();
    }

private:
    Inject<Pelagrin::Core::ViewSystem::IViewService> _viewService;
    Inject<Pelagrin::Core::Services::IStoryConfigService> _storyConfigService;
};

using GoStoryButtonFactory = Main::MainScreenWidgetFactory<IGoStoryButtonView, &Main::IMainScreenHolder::StoryButton>;

// The back button.

class GoMainScreenButtonView final : public InstantButtonView<IGoMainScreenButtonView> {
    void WhenShown() override {
        GetNode().SetActive(true);
        Listen(_goMainScreenButton, OnMainScreenButtonPressed);
    }
    Task<> PlayHide(CancellationToken) override {
        GetNode().SetActive(false);
        StopListening(_goMainScreenButton, this);
        return {};
    }

    Handle<Button> _goMainScreenButton;

    FIELDS(_goMainScreenButton);
};

REGISTER_TYPE(GoMainScreenButtonView);

class GoMainScreenButtonController final : public ViewController<IGoMainScreenButtonView> {
public:
    Task<> StartFlow() override {
        co_await ShowView();
        // As with the story button, taps count only once the view has been shown.
        _view->OnMainScreenButtonPressed.Subscribe(this, &GoMainScreenButtonController::OnClick);
    }
    Task<> StopFlow() override {
        EndSubscriptions();
        return ViewController::StopFlow();
    }

private:
    void OnClick() {
        _feedback.Tap();
        _signalBus->Fire<GoMainScreenButtonSignals::Clicked>();
    }

    Inject<SignalBus> _signalBus;
    ButtonFeedback _feedback;
};

REGISTER_VIEW(IGoMainScreenButtonView, Button, GoMainScreenButtonController);

class GoMainScreenRule final : public IStoryScreenPartsFactory {
public:
    Task<> StoryScreenCreated() override {
        // Leaves a back button that is already created or shown as it is, so building the screen
        // again does not ask for a second one.
        if (!_viewService->IsCreatedOrShown<IGoMainScreenButtonView>())
            co_await _viewService->Show<IGoMainScreenButtonView>();
    }

private:
    Inject<Pelagrin::Core::ViewSystem::IViewService> _viewService;
};

using GoMainScreenButtonFactory = StoryScreenWidgetFactory<IGoMainScreenButtonView, &IStoryScreenHolder::BackButton>;

// The roadmap button.

class GoStoryRoadmapButtonView final : public InstantButtonView<IGoStoryRoadmapButtonView> {
public:
    // Touches the node only when the value changes. It leaves the click subscription alone, unlike
    // PlayHide, so the button works again as soon as it is switched back on.
    void SetActive(bool value) override {
        if (GetNode().IsActiveSelf() != value)
            GetNode().SetActive(value);
    }

private:
    void WhenShown() override {
        GetNode().SetActive(true);
        Listen(_goRoadmapButton, OnRoadmapClicked);
    }
    Task<> PlayHide(CancellationToken) override {
        GetNode().SetActive(false);
        StopListening(_goRoadmapButton, this);
        return {};
    }

    Handle<Button> _goRoadmapButton;

    FIELDS(_goRoadmapButton);
};

REGISTER_TYPE(GoStoryRoadmapButtonView);

class GoStoryRoadmapButtonController final : public ViewController<IGoStoryRoadmapButtonView> {
public:
    Task<> StartFlow() override {
        _view->OnRoadmapClicked.Subscribe(this, &GoStoryRoadmapButtonController::OnClick);
        // Subscribed before the show, so a signal fired while the view is still appearing is not
        // missed.
        _signalBus->Subscribe<StoryScreenSignals::PlayShowAnimation>(this, &GoStoryRoadmapButtonController::UpdateView);
        co_await ShowView();
        // Must follow the show: WhenShown switches the node on without conditions, and this hides
        // it again for a story that has no roadmap.
        UpdateView();
    }
    Task<> StopFlow() override {
        EndSubscriptions();
        return ViewController::StopFlow();
    }

private:
    /// Only the default story has a roadmap, and only once the roadmap screen is there to open.
    void UpdateView() {
        if (_view)
            _view->SetActive(_roadmapProgress->StoryType() == Pelagrin::Core::Data::StoryType::Default &&
                             _viewConfig->Has(TypeId::Of<IStoryRoadmapScreenView>()));
    }

    void OnClick() {
        _feedback.Tap();
        _signalBus->Fire<GoStoryRoadmapButtonSignals::Clicked>();
    }

    Inject<SignalBus> _signalBus;
    Inject<Features::ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgress;
    Inject<ViewConfig> _viewConfig;
    ButtonFeedback _feedback;
};

REGISTER_VIEW(IGoStoryRoadmapButtonView, Button, GoStoryRoadmapButtonController);

class GoStoryRoadmapButtonRule final : public IStoryScreenPartsFactory, public IDisposable {
public:
    Task<> StoryScreenCreated() override {
        // Returns before the subscription below as well, so a button that is already up does not
        // add another handler for its signal.
        if (_viewService->IsCreatedOrShown<IGoStoryRoadmapButtonView>())
            co_return;
        co_await _viewService->Show<IGoStoryRoadmapButtonView>();
        _signalBus->Subscribe<GoStoryRoadmapButtonSignals::Clicked>(this, &GoStoryRoadmapButtonRule::OpenRoadmap);
    }

    void Dispose() override { EndSubscriptions(); }

private:
    // Tells the story screen to go inactive and switches the marks off before the roadmap is
    // requested; they are switched on again only after the awaited Show has completed. The marks
    // controller is optional, and without it the roadmap opens all the same.
    Task<> OpenRoadmap() {
        _signalBus->Fire(StoryScreenSignals::ChangeActiveState{false});
        auto input = Make<StoryRoadmapScreenViewInput>();
        input->ShowBackground = true;
        if (_marksController)
            _marksController->SetActiveMarks(false);
        co_await _viewService->Show<IStoryRoadmapScreenView>(input);
        if (_marksController)
            co_await _marksController->SetActiveMarks(true);
    }

    Inject<SignalBus> _signalBus;
    Inject<Pelagrin::Core::ViewSystem::IViewService> _viewService;
    InjectOptional<Features::Story::IMarksController> _marksController;
};

using GoStoryRoadmapButtonFactory =
    StoryScreenWidgetFactory<IGoStoryRoadmapButtonView, &IStoryScreenHolder::RoadmapButton>;

// Each button goes in as a pair, a rule that requests the view and a widget factory tied to its
// place in the screen's holder.
void GoStoryButtonsInstaller::Install(Container& container) {
    InstallService<GoStoryButtonRule>(container);
    InstallFactory<GoStoryButtonFactory>(container);
    InstallService<GoMainScreenRule>(container);
    InstallFactory<GoMainScreenButtonFactory>(container);
    InstallService<GoStoryRoadmapButtonRule>(container);
    InstallFactory<GoStoryRoadmapButtonFactory>(container);
}

REGISTER_INSTALLER(MainScreen, GoStoryButtonsInstaller);

}
