#pragma once

#include "core/views/popup_view.h"
#include "core/views/view_controller.h"
#include "game/features/story/roadmap/roadmap_scroller.h"
#include "game/screens/story/story_screen.h"

namespace Pelagrin {
class CanvasGroup;
class SignalBus;
}
namespace Pelagrin::Core::UiKit {
class InfoPanelTutorialView;
}
namespace Pelagrin::Core::ViewSystem {
class ControllerModel;
class IViewService;
class ViewModel;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class ICoinProgress;
}

namespace Pelagrin::Game::Features::Story::Roadmap {

/// The roadmap's help: four blocks that come in one after another, and a button that closes it after the last.
class IStoryRoadmapInfoPopupView : public IView<> {
public:
    Event<> OnComplete;
};

/// The roadmap screen: its title, list, info and close buttons over a background. It browses, or plays a finished
/// quest's stage, or a finished chapter's stage and box.
class StoryRoadmapScreenView final : public ViewBase, public Screens::IStoryRoadmapScreenView {
public:
    void LoadData(const StoryRoadmapData& data, bool isChapterCompleted) override;
    /// Ends at once when browsing, and after the whole flow in the completed modes.
    Task<> Show(Ref<Screens::StoryRoadmapScreenViewInput> input, CancellationToken token = {}) override;
    Task<> Hide(CancellationToken token = {}) override;
    void Dispose() override;

    Handle<StoryRoadmapScrollerController> ScrollerController() const { return _scrollerController; }

private:
    Task<> StartChapterCompletedFlow(Core::ResourceSystem::ResourceBundle rewards);
    Task<> StartQuestCompletedFlow();
    Task<> QuestCompletedAnimationFlow(std::string completedStageId, bool lastInChapter);
    Task<> ShowBox(Core::ResourceSystem::ResourceBundle rewards);
    void DisableInteractionForPlayer();
    void Subscribe();
    void UnSubscribe();
    void OnCompleteScreen();
    void OnInfoClicked();

    Handle<StoryRoadmapScrollerController> _scrollerController;
    Handle<Text> _titleText;
    Handle<Button> _infoButton;
    Handle<Button> _closeButton;
    Handle<CanvasGroup> _viewFadeGroup;
    Handle<CanvasGroup> _viewExceptBackgroundFadeGroup;
    Handle<Image> _background;

    std::string _currentStageId;
    Ref<StoryRoadmapData> _actualData;
    Subscription _infoClick;
    Subscription _closeClick;

    Inject<Core::Vibration::IVibrate> _vibration;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS(_scrollerController, _titleText, _infoButton, _closeButton, _viewFadeGroup, _viewExceptBackgroundFadeGroup,
           _background);
};

class StoryRoadmapInfoPopupView final : public View<IStoryRoadmapInfoPopupView, PopupViewBase> {
public:
    static constexpr const char* CONTINUE_KEY = "ui/button/10";
    static constexpr const char* HEADER_KEY = "ui/toolbar/02";
    static constexpr const char* FIRST_BLOCK_KEY = "ui/tutor/21";
    static constexpr const char* SECOND_BLOCK_KEY = "ui/tutor/22";
    static constexpr const char* THIRD_BLOCK_KEY = "ui/tutor/19";
    static constexpr const char* FOURTH_BLOCK_KEY = "ui/tutor/20";

    Task<> Hide(CancellationToken token = {}) override;

private:
    void WhenCreated() override;
    void WhenShown() override;
    void OnCompleteClicked();

    Handle<Core::UiKit::InfoPanelTutorialView> _infoPanelView;
    Handle<Button> _mainButton;
    Handle<Text> _headerText;
    Handle<Text> _firstBlockText;
    Handle<Text> _secondBlockText;
    Handle<Text> _thirdBlockText;
    Handle<Text> _fourthBlockText;
    Handle<Text> _continueText;
    Subscription _mainClick;

    FIELDS_AFTER(PopupViewBase, _infoPanelView, _mainButton, _headerText, _firstBlockText, _secondBlockText,
                 _thirdBlockText, _fourthBlockText, _continueText);
};

/// Runs the roadmap screen from opening to closing: its load, the info popup and the chapter reward's claim.
class StoryRoadmapScreenController final : public ViewController<Screens::IStoryRoadmapScreenView> {
public:
    Task<> StartFlow() override;
    Task<> StopFlow() override;
    void Dispose() override;

private:
    void Subscribe();
    void UnSubscribe();
    void LoadData();
    void TrackOpenedAnalytics(const StoryRoadmapData& data);
    Task<> AwaitPlayerInput();
    Task<> ShowInfo();
    void OnComplete() { _playerInput.TrySet(); }
    void OnInfoClicked();
    void OnChapterRewardsClaim(const Core::ResourceSystem::ResourceBundle& rewards);

    CompletionSource<> _playerInput;
    bool _disposed = false;
    Inject<SignalBus> _signalBus;
    Inject<IStoryRoadmapProvider> _roadmapProvider;
    Inject<Core::ViewSystem::ViewModel> _viewModel;
    Inject<Core::ViewSystem::ControllerModel> _controllerModel;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _progressProvider;
    Inject<ProgressSystem::ICoinProgress> _coinProgress;
    Inject<IStoryAnalyticsService> _analytics;
};

/// Its popup is open while the player reads; it ends with the continue button after the last block.
class StoryRoadmapInfoPopupViewController final : public ViewController<IStoryRoadmapInfoPopupView> {
public:
    Task<> StartFlow() override;
    Task<> StopFlow() override;

private:
    CompletionSource<> _playerInput;
};

/// A copy of the shared record, which is refreshed while others load.
Ref<StoryRoadmapData> CopyOf(const StoryRoadmapData& data);

}
