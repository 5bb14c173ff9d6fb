/*
 * Runs the special story event on the client: its timer and one-time start tickets, the popup
 * raised at several moments, and the rows that list its stages. The timer rule starts one roadmap
 * timer, whose updates reach both it and the popup flows; when the timer is over, one hides the
 * ticket sale button and the other remembers the expiry for later popups. Popup entry points check
 * the config first, then build an input and pass through a single Show that refuses a second
 * popup. Row building keeps no state and works from the roadmap data it is given.
 */
#include "game/features/story/special/special_rules.h"

#include "core/data/roadmap.h"
#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/features/story/special/special_config_service.h"
#include "game/features/ticket_sale/ticket_sale.h"
#include "game/fsm/initialization_state.h"
#include "game/fsm/loader_state.h"
#include "game/screens/components/go_story_special_button/go_story_special_button_view.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "runtime/preferences.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Features::Story::Special {

using Core::Data::Stage;
using Core::Data::StageType;
using Core::Data::StoryType;
using ProgressSystem::ChapterProgressStatus;
using Screens::Components::IGoStorySpecialButtonView;

namespace {

// The time left, the end check and the stored raise time all use this one clock, so their
// differences stay meaningful.
DateTime Now() {
    return Core::Network::NetworkTime::GetLocalTime();
}

// LoadRows applies this test both when counting positions and when building rows. The two passes
// must agree, or serial numbers would no longer line up with the current position.
bool IsRowStage(const Stage& stage) {
    return !stage.IgnoreProgress && (stage.Type == StageType::Building || stage.Type == StageType::BuildingTutorial ||
                                     stage.Type == StageType::ComingSoon);
}

}

// The event's timer and the start tickets.

void StorySpecialTimerRule::Initialize() {
    _conversion->OnStoryEnded.Subscribe(this, [this] { HideButtons(); });
}

void StorySpecialTimerRule::Dispose() {
    _conversion->OnStoryEnded.Unsubscribe(this);
    // The timer subscription is made only together with the timer, so without one there is nothing
    // to undo here.
    if (_timer) {
        _roadmapService->OnTimerUpdated.Unsubscribe(this);
        _timer->Dispose();
    }
}

Task<> StorySpecialTimerRule::MainScreenCreated(bool spawnWithoutShowAnimation) {
    if (spawnWithoutShowAnimation && _config->IsAvailable())
        StartTimer();
    return {};
}

void StorySpecialTimerRule::StartTimer() {
    // An existing timer makes repeated calls harmless: the main screen can be created many times
    // without a second subscription or timer.
    if (_timer)
        return;
    // The popups, the buttons and the conversion hear its ticks; at the end the ticket sale, which sells for the
    // event, goes.
    _roadmapService->OnTimerUpdated.Subscribe(this, [this](bool isOver, TimeSpan) {
        if (isOver)
            HideTicketSaleButton();
    });
    _timer = _roadmapService->RunTimer(_config->StartEventData(), _config->EndEventData());
}

Task<> StorySpecialTimerRule::HideTicketSaleButton() {
    // The button may never have been created, so its presence is checked before hiding; this runs
    // both on timer end and from HideButtons.
    if (_views->IsCreatedOrShown<TicketSale::IGoTicketSaleOfferButtonView>())
        co_await _views->HideView<TicketSale::IGoTicketSaleOfferButtonView>();
}

Task<> StorySpecialTimerRule::HideButtons() {
    if (_views->IsCreatedOrShown<IGoStorySpecialButtonView>())
        co_await _views->HideView<IGoStorySpecialButtonView>();
    co_await HideTicketSaleButton();
}

// Grants the start tickets once per special chapter, then shows them flying to the status bar
// counter. The claimed mark, keyed by SpecialChapterId, is what stops a second grant.
Task<> StorySpecialTimerRule::StartFlow() {
    // An event past its window that is still open takes its leftover tickets, but grants none.
    if (!_config->IsRunning() || _roadmapProvider->StoryType() == StoryType::Default)
        co_return;
    const std::optional<Core::Data::StorySpecialMapData> entry = _config->CurrentData();
    if (!entry || _specialProgress->GetIsChapterRewardClaimed(entry->SpecialChapterId))
        co_return;
    const auto statusBar = _viewModel->GetView<Screens::Components::IStatusBarWidgetView>();
    _tickets->AddTickets(entry->TicketsCount, "story_special_start");
    // The claim is recorded before the first suspension point, so a flow started again while the
    // view is showing finds the chapter claimed and grants nothing.
    _specialProgress->AddChapterClaimedReward(entry->SpecialChapterId);
    // From here on it is presentation only. Without a status bar or tickets counter the tickets
    // are already added, and just the animation is skipped.
    if (!statusBar || !statusBar->TicketsView() || entry->TicketsCount <= 0)
        co_return;
    const auto counter = statusBar->TicketsView();
    auto input = Make<StorySpecialStartResourcesInput>();
    input->ResourceTarget = counter.Get();
    input->FinalPosition = counter->Icon()->Position();
    input->Count = entry->TicketsCount;
    co_await _views->Show<IStorySpecialStartResourcesView>(input);
}

// The popup's rules.

void StorySpecialPopupFlows::Initialize() {
    _roadmapService->OnTimerUpdated.Subscribe(this, &StorySpecialPopupFlows::OnTimerUpdated);
}

void StorySpecialPopupFlows::Dispose() {
    _roadmapService->OnTimerUpdated.Unsubscribe(this);
}

void StorySpecialPopupFlows::OnTimerUpdated(bool isOver, TimeSpan) {
    if (!isOver)
        return;
    // Popups built after this moment carry the flag in their input; one already on screen got its
    // value when it was created.
    _isTimerExpire = true;
    _specialRoadmap->SetAvatarClaimedAndConversed(false);
}

Task<> StorySpecialPopupFlows::Show(Ref<StorySpecialPopupInput> input) {
    // A request made while the popup exists is dropped, not queued, and its reward flight is
    // dropped with it.
    if (_views->IsCreatedOrShown<IStorySpecialPopupView>())
        co_return;
    co_await _views->Show<IStorySpecialPopupView>(input);
    // ResourceCases is read after the view's Show has completed, and only for a roadmap popup with
    // a scheduled reward.
    if (input->IsRoadmapView && input->RewardScheduled)
        co_await _shopViewFactory->FlyToStatusBar(input->ResourceCases);
}

Task<> StorySpecialPopupFlows::StartFlow() {
    if (!_config->IsAvailable())
        return {};
    auto input = Make<StorySpecialPopupInput>();
    input->IsTimerExpire = _isTimerExpire;
    return Show(input);
}

Task<> StorySpecialPopupFlows::StartRoadmapFlow() {
    if (!_config->IsAvailable())
        return {};
    if (_avatars->GetAvatarIsOpen(SpecialAvatarId) && !_config->CurrentData())
        return {};
    if (_roadmapProvider->StoryType() == StoryType::Default)
        return {};
    const bool scheduled = _chapterProvider->IsRewardScheduled();
    const bool questCompleted = _chapterProvider->IsQuestCompleted();
    // The roadmap popup needs something to report: a scheduled reward, a completed quest or both.
    if (!scheduled && !questCompleted)
        return {};
    auto input = Make<StorySpecialPopupInput>();
    input->IsRoadmapView = true;
    input->RewardScheduled = scheduled;
    input->QuestCompleted = questCompleted;
    input->IsTimerExpire = _isTimerExpire;
    return Show(input);
}

ChapterProgressStatus StorySpecialPopupFlows::ActiveChapterStatus() {
    const Ref<Stage> stage = _specialRoadmap->GetActiveStage();
    // With no active stage the status is looked up under an empty chapter id instead of
    // dereferencing null.
    const std::string chapterId = stage ? _roadmapService->GetChapterId(stage->Id) : std::string();
    return _specialProgress->GetChapterProgressStatus(chapterId);
}

Task<> StorySpecialPopupFlows::TryAutoRaiseAtEventStart() {
    if (!_config->IsAvailable() || _config->IsEventEnded())
        co_return;
    if (ActiveChapterStatus() == ChapterProgressStatus::Unseen)
        co_await StartFlow();
}

// Returns nothing both when no time was stored and when the stored text cannot be parsed. A
// damaged value therefore counts as no earlier raise, and the next write replaces it.
std::optional<DateTime> StorySpecialPopupFlows::LastRaiseNearTheEnd() const {
    if (!Preferences::HasKey(PREVIOUS_TIME_POPUP_AUTO_RAISED))
        return std::nullopt;
    const std::string text = Preferences::GetString(PREVIOUS_TIME_POPUP_AUTO_RAISED);
    try {
        return FromJsonText<DateTime>(text);
    } catch (const std::exception& failure) {
        Log::Story::Error("[StorySpecialPopupRule] The time of the last raise, \"{0}\", cannot be read: {1}", text,
                          failure.what());
        return std::nullopt;
    }
}

Task<> StorySpecialPopupFlows::TryAutoRaiseAtEventEnding() {
    if (!_config->IsAvailable())
        co_return;
    const TimeSpan left = _config->EndEventData() - Now();
    // With a threshold of 24 hours, 30 hours left stops here and 20 go on. Past the end the
    // difference is negative and also goes on.
    if (left > _config->PopupAutoRaisingLeftHours())
        co_return;
    const ChapterProgressStatus status = ActiveChapterStatus();
    const std::optional<DateTime> last = LastRaiseNearTheEnd();
    if (!last) {
        // An unseen chapter is left out here because TryAutoRaiseAtEventStart raises the popup for
        // that status.
        if (status != ChapterProgressStatus::Unseen)
            co_await StartFlow();
    } else if (Now() - *last > _config->PopupAutoRaisingFrequencyHours()) {
        co_await StartFlow();
    } else {
        co_return;
    }
    // Reached from both branches above, even if an unseen chapter kept the popup down, so the next
    // raise waits a full interval from this time.
    Preferences::SetString(PREVIOUS_TIME_POPUP_AUTO_RAISED, ToJsonText(Now()));
}

Task<> StorySpecialPopupFlows::TryShowPopupAfterEnding() {
    if (!_config->IsAvailable())
        co_return;
    if (_config->EndEventData() > Now())
        co_return;
    // The old value decides: a call that finds the flag false sets it and stops, while one that
    // finds it true continues.
    if (!std::exchange(_isFirstShow, true))
        co_return;
    const Ref<Core::FSM::IStateBase> previous = _stateMachine->PreviousState();
    const bool fromStart = previous && (dynamic_cast<const FSM::InitializationState*>(previous.Get()) ||
                                        dynamic_cast<const FSM::LoaderState*>(previous.Get()));
    // Arriving straight from initialization or the loader raises nothing; an unknown previous
    // state counts as not coming from there.
    if (!fromStart)
        co_await StartFlow();
}

void StorySpecialPopupFlows::MainScreenShownAfterStory() {
    AfterStory();
}

Task<> StorySpecialPopupFlows::AfterStory() {
    // Awaited one after the other, so the second check runs after the first popup flow has
    // finished.
    co_await TryAutoRaiseAtEventStart();
    co_await TryShowPopupAfterEnding();
}

// The rows.

BuildingCellStatus StorySpecialExtensions::GetCellState(const Stage& stage, const Stage* currentStage, int serialNumber,
                                                        int currentPosition) {
    if (serialNumber < currentPosition)
        return BuildingCellStatus::Completed;
    if (currentStage && currentStage->Id == stage.Id)
        return BuildingCellStatus::InProgress;
    return BuildingCellStatus::Locked;
}

BuildingProgressData StorySpecialExtensions::GetProgress(const std::string& stageId, const Stage* currentStage,
                                                         const BuildingProgressData& roadmapProgress) {
    return currentStage && currentStage->Id == stageId ? roadmapProgress : BuildingProgressData{};
}

// Rows come from the first entry of Chapters alone, but the current position is counted across all
// of them. With three row stages in the first chapter and the current stage second in the next,
// the position is 5, so rows 1 to 3 are all Completed.
std::vector<BuildingRowCellData> StorySpecialExtensions::LoadRows(const StoryRoadmapData& roadmapData,
                                                                  IStoryRoadmapSpecialService& roadmapService) {
    std::vector<BuildingRowCellData> rows;
    if (roadmapData.Chapters.empty())
        return rows;
    const Stage* current = roadmapData.CurrentStage.Get();
    // Stays 0 when there is no current stage or it is not a row stage; no serial number is below
    // 0, so every row is then Locked.
    int currentPosition = 0;
    int counted = 0;
    for (const auto& [chapterId, stages] : roadmapData.Chapters) {
        for (const Ref<Stage>& stage : stages) {
            if (!IsRowStage(*stage))
                continue;
            ++counted;
            if (current && stage->Id == current->Id)
                currentPosition = counted;
        }
    }
    for (const Ref<Stage>& stage : roadmapData.Chapters.begin()->second) {
        if (!IsRowStage(*stage))
            continue;
        BuildingRowCellData row;
        // Taken from the rows built so far, so skipped stages leave no gaps in the numbering.
        row.DataIndex = static_cast<int>(rows.size());
        row.SerialNumber = row.StageNumber = row.DataIndex + 1;
        row.CellStatus = GetCellState(*stage, current, row.SerialNumber, currentPosition);
        row.Progress = GetProgress(stage->Id, current, roadmapData.Progress);
        row.StageId = stage->Id;
        row.StageIds = {stage->Id};
        row.Rewards = roadmapService.GetStageRewards(stage->Id).value_or(StageRewards{});
        // True for indexes 2, 6, 10 and so on, which is the third row in each group of four.
        row.IsSwapped = row.DataIndex % 4 == 2;
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        Log::Story::Error("[StorySpecialExtensions] The special chapter has no building stage to list.");
    else
        rows.back().IsLast = true;
    return rows;
}

}
