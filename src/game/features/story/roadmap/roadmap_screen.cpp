/*
 * Runs the roadmap screen and its info popup, each as a view with a controller. The screen
 * controller copies the roadmap record, adjusts its current stage, loads it into the view and then
 * shows the view. Depending on the input, the view either opens for browsing or plays a completion
 * animation and ends by itself, with a reward box in between for a finished chapter. The view
 * reports back through events, so its listeners have to be in place before it is shown. Once the
 * player's input is in, the controller hides the view, disposes of itself and fires a signal.
 */
#include "game/features/story/roadmap/roadmap_screen.h"

#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/ui/info_panel_tutorial.h"
#include "core/vibration/vibrate.h"
#include "core/views/controller_model.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/components/rewards/reward_panel.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/screens/components/status_bar/status_bar_counters.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "runtime/loop.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Features::Story::Roadmap {

using Core::Data::StageStatus;
using Core::Data::StageType;
using Core::ResourceSystem::ResourceBundle;
using Screens::IStoryRoadmapScreenView;
using Screens::StoryRoadmapScreenViewInput;

namespace {

constexpr const char* TitleKey = "ui/toolbar/02";
constexpr float PauseBeforeBox = 0.4f;
constexpr float PauseBeforeClosing = 1;
constexpr float FadeUnderPanelDelay = 0.33f;
constexpr float InfoStepTime = 1.2f;

}

REGISTER_TYPE(StoryRoadmapScreenView);
REGISTER_TYPE(StoryRoadmapInfoPopupView);
REGISTER_VIEW(IStoryRoadmapScreenView, Screen, StoryRoadmapScreenController);
REGISTER_VIEW(IStoryRoadmapInfoPopupView, Popup, StoryRoadmapInfoPopupViewController);

// The copy has its own chapter lists and its own CurrentStage, so either can be replaced without
// touching the source. The stages themselves are shared references. A field added to
// StoryRoadmapData must be added here too, or copies lose it.
Ref<StoryRoadmapData> CopyOf(const StoryRoadmapData& data) {
    const auto copy = Make<StoryRoadmapData>();
    copy->Progress = data.Progress;
    copy->Chapters = data.Chapters;
    copy->Rewards = data.Rewards;
    copy->CurrentStage = data.CurrentStage;
    return copy;
}

// Has to run before Show, whose completion flows read _actualData and _currentStageId. Both are
// stored even when there is no scroller to fill.
void StoryRoadmapScreenView::LoadData(const StoryRoadmapData& data, bool isChapterCompleted) {
    _actualData = CopyOf(data);
    _currentStageId = data.CurrentStage ? data.CurrentStage->Id : std::string();
    if (!_scrollerController)
        return;
    _scrollerController->LoadData(*_actualData, isChapterCompleted);
    Ref<Core::Data::Stage> focus = data.CurrentStage;
    // A closing coming-soon stage has no row to scroll to, so the focus moves to the last stage of
    // type Building in the last chapter. With buildings 8 and 9 before it, that is 9. If that
    // chapter has none, the focus stays as it was. The check for empty chapters protects
    // std::prev.
    if (focus && focus->Type == StageType::ComingSoon && !data.Chapters.empty()) {
        const auto& lastChapter = std::prev(data.Chapters.end())->second;
        const auto lastBuilding = std::ranges::find_if(lastChapter.rbegin(), lastChapter.rend(), [](const auto& stage) {
            return stage->Type == StageType::Building;
        });
        if (lastBuilding != lastChapter.rend())
            focus = *lastBuilding;
    }
    if (focus)
        _scrollerController->FocusOnStage(focus->Id);
}

// Also runs when the roadmap returns from the info popup, so it first restores what Hide and
// DisableInteractionForPlayer changed: alpha, interaction and the two buttons.
Task<> StoryRoadmapScreenView::Show(Ref<StoryRoadmapScreenViewInput> input, CancellationToken) {
    SetViewState(Core::ViewSystem::ViewState::Shown);
    if (_background)
        _background->SetEnabled(input->ShowBackground);
    if (_viewExceptBackgroundFadeGroup)
        _viewExceptBackgroundFadeGroup->Alpha = 1;
    if (_viewFadeGroup) {
        _viewFadeGroup->Alpha = 1;
        _viewFadeGroup->Interactable = true;
    }
    if (_titleText)
        _titleText->SetText(_localization->Localize(TitleKey));
    if (_infoButton)
        _infoButton->GetNode().SetActive(true);
    if (_closeButton)
        _closeButton->GetNode().SetActive(true);

    // A scheduled reward takes precedence over a completed quest. Both of those flows finish
    // within this call and raise OnComplete themselves. Just the browsing branch subscribes to the
    // buttons, because there the player decides when to leave.
    if (input->IsRewardScheduled) {
        co_await StartChapterCompletedFlow(input->Rewards);
    } else if (!input->QuestCompleted) {
        if (_scrollerController) {
            _scrollerController->PrepareToOpenAnimation();
            _scrollerController->PopupOpenAnimation();
        }
        Subscribe();
    } else {
        co_await StartQuestCompletedFlow();
    }
}

// Animates the current stage itself, unlike the quest flow, which steps back to the stage before
// it. The rewards come by value so that they outlive the pauses of the coroutine.
Task<> StoryRoadmapScreenView::StartChapterCompletedFlow(ResourceBundle rewards) {
    DisableInteractionForPlayer();
    co_await QuestCompletedAnimationFlow(_currentStageId, true);
    co_await Delay(PauseBeforeBox);
    co_await ShowBox(rewards);
    co_await Delay(PauseBeforeClosing);
    OnComplete.Invoke();
}

Task<> StoryRoadmapScreenView::StartQuestCompletedFlow() {
    DisableInteractionForPlayer();
    const Ref<Core::Data::Stage> stage =
        _actualData ? StoryRoadmapExtensions::CompletedStageToAnimate(*_actualData) : nullptr;
    // The buttons are already off at this point, so with nothing to animate the flow must complete
    // at once; no tap could end it.
    if (!stage) {
        OnComplete.Invoke();
        co_return;
    }
    co_await QuestCompletedAnimationFlow(stage->Id, false);
    co_await Delay(PauseBeforeClosing);
    OnComplete.Invoke();
}

// Takes the id by value, since a later LoadData may overwrite _currentStageId while the animation
// is still running.
Task<> StoryRoadmapScreenView::QuestCompletedAnimationFlow(std::string completedStageId, bool lastInChapter) {
    if (_scrollerController)
        co_await _scrollerController->ChangeCurrentToComplete(std::move(completedStageId), lastInChapter);
}

Task<> StoryRoadmapScreenView::ShowBox(ResourceBundle rewards) {
    // A chapter without a reward has no box to open; the panel would stand in coins that are never paid.
    if (rewards.ResourceCases.empty()) {
        // The claim is still announced, so listeners react the same way with or without a box.
        OnChapterRewardsClaim.Invoke(rewards);
        co_return;
    }
    const Components::RewardBoxData box =
        _scrollerController ? _scrollerController->TryGetChapterRewardBoxData() : Components::RewardBoxData{};
    const auto input = Make<Components::RewardPanelInput>(rewards, "", box);
    input->WoodenBoxSkin = Components::WoodenBoxSkin::Purple;
    input->DestroyBoxWithView = true;
    input->CutoutMixDuration = false;
    input->NeedBackground = true;
    input->NeedTitle = true;
    input->UseTapToOpen = false;
    input->UseTapToClaim = true;
    input->Place = 3;
    // The fade is not awaited and runs beside the panel. It waits 0.33 and then takes 0.25, so the
    // screen is fully faded 0.58 after the sequence starts. The next Show sets the alpha back to
    // 1.
    if (_viewFadeGroup) {
        Sequence fade(this);
        fade.AppendInterval(FadeUnderPanelDelay);
        fade.Append(Tweens::Fade(_viewFadeGroup, 0, 0.25f));
    }
    co_await _viewService->Show<Components::IRewardPanelView>(input);
    // Raised after the panel's task has ended, so the coin counter does not change while the box
    // is still open.
    OnChapterRewardsClaim.Invoke(rewards);
}

void StoryRoadmapScreenView::DisableInteractionForPlayer() {
    if (_infoButton)
        _infoButton->GetNode().SetActive(false);
    if (_closeButton)
        _closeButton->GetNode().SetActive(false);
    if (_viewFadeGroup)
        _viewFadeGroup->Interactable = false;
}

// Drops the earlier subscriptions first, so that a repeated Show does not make one tap count
// twice.
void StoryRoadmapScreenView::Subscribe() {
    UnSubscribe();
    if (_infoButton)
        _infoClick = _infoButton->OnClick.Subscribe(this, &StoryRoadmapScreenView::OnInfoClicked);
    if (_closeButton)
        _closeClick = _closeButton->OnClick.Subscribe(this, &StoryRoadmapScreenView::OnCompleteScreen);
}

void StoryRoadmapScreenView::UnSubscribe() {
    _infoClick.Dispose();
    _closeClick.Dispose();
}

void StoryRoadmapScreenView::OnCompleteScreen() {
    _vibration->VibrateLight();
    _soundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
    OnComplete.Invoke();
}

void StoryRoadmapScreenView::OnInfoClicked() {
    _vibration->VibrateLight();
    _soundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
    OnInfoClick.Invoke();
}

// The clicks are cut off before the closing animation, so a tap during it cannot complete the
// screen. The alpha goes to 0 after the animation, which would otherwise have nothing visible to
// play on.
Task<> StoryRoadmapScreenView::Hide(CancellationToken) {
    SetViewState(Core::ViewSystem::ViewState::Hidden);
    UnSubscribe();
    if (_scrollerController)
        co_await _scrollerController->PopupCloseAnimation(_viewExceptBackgroundFadeGroup);
    if (_viewExceptBackgroundFadeGroup)
        _viewExceptBackgroundFadeGroup->Alpha = 0;
}

void StoryRoadmapScreenView::Dispose() {
    UnSubscribe();
    ViewBase::Dispose();
}

void StoryRoadmapInfoPopupView::WhenCreated() {
    if (_headerText)
        _headerText->SetKey(HEADER_KEY);
    if (_continueText)
        _continueText->SetKey(CONTINUE_KEY);
    if (_firstBlockText)
        _firstBlockText->SetKey(FIRST_BLOCK_KEY);
    if (_secondBlockText)
        _secondBlockText->SetKey(SECOND_BLOCK_KEY);
    if (_thirdBlockText)
        _thirdBlockText->SetKey(THIRD_BLOCK_KEY);
    if (_fourthBlockText)
        _fourthBlockText->SetKey(FOURTH_BLOCK_KEY);
}

// The popup can be shown more than once, so the old click is dropped before a new one is made.
void StoryRoadmapInfoPopupView::WhenShown() {
    _mainClick.Dispose();
    if (_mainButton)
        _mainClick = _mainButton->OnClick.Subscribe(this, &StoryRoadmapInfoPopupView::OnCompleteClicked);
    if (_infoPanelView)
        _infoPanelView->Show(InfoStepTime, true, false);
}

// Sound and vibration answer a tap even when it comes too early; the popup completes only after
// the panel has passed its last step. The button is then switched off, so further taps do not
// raise OnComplete again.
void StoryRoadmapInfoPopupView::OnCompleteClicked() {
    _soundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
    _vibration->VibrateLight();
    if (!_infoPanelView || !_infoPanelView->IsLastStepPassed())
        return;
    OnComplete.Invoke();
    if (_mainButton)
        _mainButton->Interactable = false;
}

Task<> StoryRoadmapInfoPopupView::Hide(CancellationToken token) {
    _mainClick.Dispose();
    co_await PopupViewBase::Hide(std::move(token));
}

// The order matters. The input is reset first, so an old result cannot end the new run. Listeners
// come next, because Show may raise OnComplete and the reward claim before it returns. The data
// must be loaded before Show plays anything from it.
Task<> StoryRoadmapScreenController::StartFlow() {
    _playerInput = {};
    Subscribe();
    LoadData();
    co_await _view->Show(_input);
    co_await AwaitPlayerInput();
}

Task<> StoryRoadmapScreenController::StopFlow() {
    UnSubscribe();
    if (_view)
        co_await _view->Hide();
}

// The flag lets a second call return at once. It is set before the cleanup, so a call that comes
// back in during the cleanup stops here as well, and ShowInfo reads it after its wait.
void StoryRoadmapScreenController::Dispose() {
    if (std::exchange(_disposed, true))
        return;
    UnSubscribe();
    if (_view)
        _view->Dispose();
    _viewModel->RemoveView<IStoryRoadmapScreenView>();
    _controllerModel->RemoveController(this);
}

void StoryRoadmapScreenController::Subscribe() {
    UnSubscribe();
    _view->OnComplete.Subscribe(this, &StoryRoadmapScreenController::OnComplete);
    _view->OnInfoClick.Subscribe(this, &StoryRoadmapScreenController::OnInfoClicked);
    _view->OnChapterRewardsClaim.Subscribe(this, &StoryRoadmapScreenController::OnChapterRewardsClaim);
}

void StoryRoadmapScreenController::UnSubscribe() {
    if (!_view)
        return;
    _view->OnComplete.Unsubscribe(this);
    _view->OnInfoClick.Unsubscribe(this);
    _view->OnChapterRewardsClaim.Unsubscribe(this);
}

void StoryRoadmapScreenController::LoadData() {
    // The shared record is refreshed by whoever asks for it next, also in the middle of this load.
    const Ref<StoryRoadmapData> data = CopyOf(*_roadmapProvider->GetRoadmapData());
    if (_input->LastVisitedStage)
        data->CurrentStage = _input->LastVisitedStage;
    // An ignored stage is not listed, so keeping it would give stage number 0 and lock all rows.
    // The next building stage replaces it. If that one lies in another chapter, the provider is
    // asked again for one in the ignored stage's own chapter, so the roadmap does not jump ahead.
    if (data->CurrentStage && data->CurrentStage->IgnoreProgress) {
        const std::string chapterId = _progressProvider->GetChapterId(data->CurrentStage->Id);
        Ref<Core::Data::Stage> next = _progressProvider->GetNextBuildingStage();
        if (next && _progressProvider->GetChapterId(next->Id) != chapterId)
            next = _progressProvider->GetNextBuildingStage(chapterId);
        // Without a building stage to show, the ignored stage stays the current one.
        if (next)
            data->CurrentStage = next;
    }
    _view->LoadData(*data, _input->IsRewardScheduled);
    TrackOpenedAnalytics(*data);
}

// Nothing is sent without a current stage or a chapter for it. The count covers all stages of that
// chapter with status Visited, listed or not, and is 0 when the record lacks the chapter.
void StoryRoadmapScreenController::TrackOpenedAnalytics(const StoryRoadmapData& data) {
    if (!data.CurrentStage)
        return;
    const std::string chapterId = _roadmapProvider->GetChapterId(data.CurrentStage->Id);
    if (chapterId.empty())
        return;
    const auto* stages = data.Chapters.Find(chapterId);
    const int visited =
        stages ? static_cast<int>(std::ranges::count_if(*stages,
                                                        [this](const auto& stage) {
                                                            return _progressProvider->GetStageStatus(stage->Id) ==
                                                                   StageStatus::Visited;
                                                        }))
               : 0;
    _analytics->RoadmapOpened(data, visited, chapterId);
}

// The signal is fired last, when the roadmap is hidden and its controller has been removed, so
// whoever reacts to it no longer finds this screen in place.
Task<> StoryRoadmapScreenController::AwaitPlayerInput() {
    co_await _playerInput.GetTask();
    if (_view)
        co_await _view->Hide();
    Dispose();
    _signalBus->Fire(Screens::StoryScreenSignals::ChangeActiveState{.IsActive = true});
}

// Starts the popup flow without waiting for it, as a click handler has to return at once.
void StoryRoadmapScreenController::OnInfoClicked() {
    ShowInfo();
}

Task<> StoryRoadmapScreenController::ShowInfo() {
    // Ignores a tap while the popup is already there.
    if (_viewService->IsCreatedOrShown<IStoryRoadmapInfoPopupView>())
        co_return;
    // The popup is started before the roadmap hides, and the hiding is not awaited, so both
    // transitions overlap. The roadmap may be disposed of while the popup is open, hence the
    // checks before it is shown again. It reopens with the same input, which means the browsing
    // branch, since the info button works only there.
    const Task<> popup = _viewService->Show<IStoryRoadmapInfoPopupView>();
    _view->Hide();
    try {
        co_await popup;
    } catch (...) {
        // The roadmap comes back whatever became of the popup.
        if (_view && !_disposed)
            _view->Show(_input);
        throw;
    }
    // Through the view itself: the view service would make a second controller.
    if (_view && !_disposed)
        _view->Show(_input);
}

// Sets the counter to the full coin balance instead of adding the rewards, so a repeated call does
// no harm to the number. Without a status bar or coin view there is nothing to refresh.
void StoryRoadmapScreenController::OnChapterRewardsClaim(const ResourceBundle&) {
    const Handle<Screens::Components::IStatusBarWidgetView> statusBar =
        _viewModel->GetView<Screens::Components::IStatusBarWidgetView>();
    if (!statusBar)
        return;
    if (const Handle<Screens::Components::ICoinStatusBarView> coins = statusBar->CoinView())
        coins->UpdateCounter(_coinProgress->GetCoins());
}

// The input is renewed for each run. TrySet tolerates a second completion, and passing this as the
// owner lets StopFlow remove the lambda.
Task<> StoryRoadmapInfoPopupViewController::StartFlow() {
    _playerInput = {};
    co_await _view->Show();
    _view->OnComplete.Subscribe(this, [this] { _playerInput.TrySet(); });
    co_await _playerInput.GetTask();
}

// The view may already be gone when the flow is stopped. The listener is removed before hiding, so
// the closing popup can no longer report a completion.
Task<> StoryRoadmapInfoPopupViewController::StopFlow() {
    if (!_view)
        co_return;
    _view->OnComplete.Unsubscribe(this);
    co_await _view->Hide();
}

}
