#include "game/screens/story/story_screen.h"
#include "core/data/roadmap.h"
#include "core/logging/log.h"
#include "core/views/view_base.h"
#include "core/views/view_controller.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "game/data/constants.h"
#include "game/features/energy_ads/energy_ads.h"
#include "game/features/energy_offer/energy_offer.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/story_flows.h"
#include "game/features/story/story_special.h"
#include "game/fsm/state_machine.h"
#include "game/screens/core/safe_insets.h"
#include "game/screens/core/screen_buttons_order.h"
#include "game/screens/story/story_screen_rule.h"
#include "game/screens/story/story_screen_view.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Screens {

using Core::StoryScreenModel;
using Pelagrin::Core::ViewSystem::ViewState;

/// Holds the four slots and slides them: the bar from above the top edge, the back button from the left, the roadmap
/// button and the offers from the right.
class StoryScreenView final : public ViewBase, public IStoryScreenView {
public:
    Task<> Show(Ref<StoryScreenModel> model, CancellationToken) override {
        PrepareSliders();
        ChangeInteractableState(false);
        _storyScreenModel = model;
        _signalBus->Fire(StoryScreenSignals::PlayShowAnimation{});
        _hideSequence.Kill();
        if (_fadeGroup) {
            _fadeGroup->Alpha = 1;
            _fadeGroup->BlocksTaps = true;
        }
        const int slide = ++_lastSlide;
        co_await SlideTo(&Slider::Shown, model->ShowBarOnly);
        if (slide != _lastSlide)
            co_return;
        SetViewState(ViewState::Shown);
        if (model->ShowWithEnabledInteractable)
            ChangeInteractableState(true);
    }

    Task<> Hide(CancellationToken) override {
        PrepareSliders();
        ChangeInteractableState(false);
        // A show in progress ends before the screen slides out.
        co_await _showSequence;
        const int slide = ++_lastSlide;
        _signalBus->Fire(StoryScreenSignals::PlayHideAnimation{});
        _hideSequence = Slide(&Slider::Hidden, _storyScreenModel && _storyScreenModel->ShowBarOnly);
        co_await _hideSequence;
        if (slide != _lastSlide)
            co_return;
        // Where the screen is wider than its column the buttons slide only to the column's edge, still on the screen:
        // unseen, they must take no tap and no back press there.
        if (_fadeGroup) {
            _fadeGroup->Alpha = 0;
            _fadeGroup->BlocksTaps = false;
        }
        SetViewState(ViewState::Hidden);
        ChangeInteractableState(true);
    }

    void ChangeActiveState(bool active) override { GetNode().SetActive(active); }

    void ChangeInteractableState(bool interactable) override {
        if (_fadeGroup)
            _fadeGroup->Interactable = interactable;
    }

    void Dispose() override {
        _hideSequence.Complete();
        _showSequence.Complete();
        ViewBase::Dispose();
    }

private:
    enum Axis { X, Y };

    struct Slider {
        Handle<Node> Element;
        Axis Along;
        float Shown;
        float Hidden;
        /// Moves also when only the bar is shown.
        bool IsBar;
    };

    void WhenCreated() override { PrepareSliders(); }

    // Once, before the first slide. A screen made under a root that is switched off (the shop's) is shown before it
    // is created, and its creation must not then put the slots back out of sight.
    void PrepareSliders() {
        if (std::exchange(_prepared, true))
            return;
        const Core::SafeInsets insets(GetNode());
        AddSlider(ProgressBar, Y, _offsetY + insets.Top, true);
        AddSlider(RoadmapButton, X, _offsetX, false);
        AddSlider(BackButton, X, -_offsetX, false);
        AddSlider(OffersParent, X, _offsetX, false);
        if (_fadeGroup) {
            _fadeGroup->Alpha = 0;
            _fadeGroup->BlocksTaps = false;
        }
    }

    void AddSlider(const Handle<Node>& element, Axis axis, float hidden, bool isBar) {
        if (!element)
            return;
        Vec2 position = element->AnchoredPosition();
        const float shown = std::exchange(position[axis], hidden);
        element->SetAnchoredPosition(position);
        _sliders.push_back({element, axis, shown, hidden, isBar});
    }

    Tween SlideTo(float Slider::* target, bool barOnly) {
        _showSequence.Kill();
        _showSequence = Slide(target, barOnly);
        return _showSequence;
    }

    Sequence Slide(float Slider::* target, bool barOnly) {
        Sequence sequence(this);
        for (const Slider& slider : _sliders) {
            if (barOnly && !slider.IsBar)
                continue;
            auto move = slider.Along == X ? Tweens::AnchoredMoveX : Tweens::AnchoredMoveY;
            sequence.Insert(0, move(slider.Element, slider.*target, _animationDuration).SetEase(_animationEase));
        }
        return sequence;
    }

    Handle<CanvasGroup> _fadeGroup;
    Curve _animationEase = Ease::OutCubic;
    float _animationDuration = 0.17f;
    float _offsetX = 50;
    float _offsetY = 50;

    Inject<SignalBus> _signalBus;
    Ref<StoryScreenModel> _storyScreenModel;
    std::vector<Slider> _sliders;
    Sequence _showSequence;
    Sequence _hideSequence;
    int _lastSlide = 0;
    bool _prepared = false;

    FIELDS(ProgressBar, RoadmapButton, BackButton, OffersParent, _fadeGroup, _animationEase, _animationDuration,
           _offsetX, _offsetY);
};

REGISTER_TYPE(StoryScreenView);

/// Lets every feature put its part on the screen, shows it, and runs the flows that put rewards and offers there.
class StoryScreenController final : public ViewController<IStoryScreenView> {
public:
    Task<> StartFlow() override {
        for (const Ref<IStoryScreenPartsFactory>& factory : _partsFactories.Items())
            co_await factory->StoryScreenCreated();
        // Stopped while its parts were made, when the story was left: the screen stays down.
        if (_stopped)
            co_return;
        if (!_input->SpawnWithoutShowAnimation) {
            co_await ShowView();
            if (_view->ProgressBar)
                _view->ProgressBar->SetActive(true);
            if (_energyAdsRule)
                co_await _energyAdsRule->StartFlow();
            if (_energyOfferRule)
                co_await _energyOfferRule->StartFlow();
            if (_progressBarRule)
                co_await _progressBarRule->StartFlow(nullptr);
            // The box may have given a piece of the totem: its popup takes the piece away before the chapter's box
            // opens, which it would otherwise stand over.
            if (_megaBoosterPopupRule)
                co_await _megaBoosterPopupRule->StartFlowAsPuzzleReward();
            if (_chapterRewardRule)
                co_await _chapterRewardRule->StartFlow(nullptr);
            if (_specialPopupRule)
                co_await _specialPopupRule->StartRoadmapFlow();
            if (_specialRule)
                co_await _specialRule->StartFlow();
        }
        if (_view)
            Core::SortButtons(_view->OffersParent, _buttonsOrder->StoryOffers);
    }

    Task<> StopFlow() override {
        _stopped = true;
        return IsUp() ? _view->Hide() : Task<>();
    }

private:
    bool IsUp() const {
        return _view && _view->ViewState() != ViewState::Hidden && _view->ViewState() != ViewState::Destroyed;
    }

    Inject<Core::ScreenButtonsOrderModel> _buttonsOrder;
    InjectAll<IStoryScreenPartsFactory> _partsFactories;
    InjectOptional<Features::Story::IStoryProgressBarRule> _progressBarRule;
    InjectOptional<Features::Story::IStoryChapterRewardRule> _chapterRewardRule;
    InjectOptional<Features::MegaBoosters::MegaBoosterPopupRule> _megaBoosterPopupRule;
    InjectOptional<Features::EnergyAds::EnergyAdsRule> _energyAdsRule;
    InjectOptional<Features::EnergyOffers::EnergyOfferRule> _energyOfferRule;
    InjectOptional<Features::Story::StorySpecialPopupRule> _specialPopupRule;
    InjectOptional<Features::Story::StorySpecialRule> _specialRule;
    bool _stopped = false;
};

REGISTER_VIEW(IStoryScreenView, Screen, StoryScreenController);

bool StoryScreenRule::IsShowWithEnabledInteractable() {
    const Ref<Pelagrin::Core::Data::Stage> stage = _storyDefaultRoadmapProgress->GetActiveStage();
    return (stage && stage->Type != Pelagrin::Core::Data::StageType::BuildingTutorial) ||
           Preferences::GetInt(Data::StoryConst::TUTORIAL_KEY) != 0;
}

void StoryScreenRule::ResetModel() {
    _storyScreenModel->ShowWithEnabledInteractable = true;
    _storyScreenModel->SpawnWithoutShowAnimation = false;
    _storyScreenModel->ShowBarOnly = false;
}

bool StoryScreenRule::IsViewUp() const {
    const Handle<IStoryScreenView> view = _viewModel->GetView<IStoryScreenView>();
    return view && view->ViewState() != ViewState::Hidden && view->ViewState() != ViewState::Destroyed;
}

Task<> StoryScreenRule::OpenStoryScreen(bool showBarOnly, bool spawnWithoutShowAnimation) {
    const Ref<Pelagrin::Core::FSM::IStateBase> state = _stateMachine->CurrentState();
    return OpenStoryScreen(showBarOnly, spawnWithoutShowAnimation, state ? state->EntryToken() : CancellationToken());
}

Task<> StoryScreenRule::OpenStoryScreen(bool showBarOnly, bool spawnWithoutShowAnimation, CancellationToken entry) {
    if (_viewService->IsShown<IStoryScreenView>() || entry.IsCancelled())
        co_return;
    _storyScreenModel->SpawnWithoutShowAnimation = spawnWithoutShowAnimation;
    _storyScreenModel->ShowBarOnly = !spawnWithoutShowAnimation && showBarOnly;
    _storyScreenModel->ShowWithEnabledInteractable = IsShowWithEnabledInteractable();
    co_await _viewService->Show<IStoryScreenView>(Ref<StoryScreenModel>(_storyScreenModel));
    // Its entry ended while the screen came up, when the story was left: the screen goes again and hears nothing, or
    // its back button would take the main screen in again.
    if (entry.IsCancelled()) {
        if (IsViewUp())
            co_await _viewService->HideView<IStoryScreenView>();
        co_return;
    }
    if (!std::exchange(_isSubscribed, true)) {
        _signalBus->Subscribe<GoMainScreenButtonSignals::Clicked>(this, &StoryScreenRule::SwitchToMainScreen);
        _signalBus->Subscribe<QuestSignals::UIBlocking>(
            this, [this](const QuestSignals::UIBlocking& signal) { BlockStoryScreen(!signal.IsBlocked); });
        _signalBus->Subscribe<StoryScreenSignals::ChangeActiveState>(
            this,
            [this](const StoryScreenSignals::ChangeActiveState& signal) { ChangeScreensActiveState(signal.IsActive); });
        _signalBus->Subscribe<StoryScreenSignals::ChangeInteractableState>(
            this, [this](const StoryScreenSignals::ChangeInteractableState& signal) {
                BlockStoryScreen(signal.IsInteractable);
            });
    }
    _isInitialized = true;
}

Task<> StoryScreenRule::ShowStoryScreen() {
    if (!_isInitialized)
        co_return;
    ResetModel();
    _storyScreenModel->ShowWithEnabledInteractable = IsShowWithEnabledInteractable();
    const Handle<IStoryScreenView> view = _viewModel->GetView<IStoryScreenView>();
    if (view && view->ViewState() != ViewState::Shown)
        co_await _viewService->Show<IStoryScreenView>(Ref<StoryScreenModel>(_storyScreenModel));
}

Task<> StoryScreenRule::CloseStoryScreen() {
    if (!_isInitialized)
        co_return;
    ResetModel();
    if (IsViewUp())
        co_await _viewService->HideView<IStoryScreenView>();
}

Task<> StoryScreenRule::Dispose() {
    EndSubscriptions();
    _isSubscribed = false;
    _isInitialized = false;
    _leaving = false;
    // Also a screen that an opening still brings up.
    ResetModel();
    if (IsViewUp())
        co_await _viewService->HideView<IStoryScreenView>();
}

Task<> StoryScreenRule::SwitchToMainScreen() {
    // Only a story is left for the main screen; a second tap while the screen slides out must not leave twice.
    if (!_stateMachine->IsCurrentStateStory() || std::exchange(_leaving, true))
        co_return;
    const Finally left([this] { _leaving = false; });
    ResetModel();
    co_await _viewService->HideView<IStoryScreenView>();
    if (_stateMachine->IsCurrentStateStory())
        FSM::GoGame(_stateMachine, {.PreviewState = FSM::StateName::Undefined});
}

void StoryScreenRule::ChangeScreensActiveState(bool active) {
    if (const Handle<IStoryScreenView> view = _viewModel->GetView<IStoryScreenView>())
        view->ChangeActiveState(active);
}

void StoryScreenRule::BlockStoryScreen(bool isInteractable) {
    ResetModel();
    if (const Handle<IStoryScreenView> view = _viewModel->GetView<IStoryScreenView>())
        view->ChangeInteractableState(isInteractable);
}

}
