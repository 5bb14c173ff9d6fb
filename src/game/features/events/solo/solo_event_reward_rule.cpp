/*
 * Turns the score of a solo event into finished stages, paid rewards and saved progress. The item
 * popup comes first, then a walk over the stages is planned from the saved score and the widget's
 * bar plays it, reporting back as it enters a new stage. A walk that needs no reward just saves
 * where it stopped; otherwise the rewards are credited, the walk is saved and the reward panel
 * opens. The plan is held in a member while the bar moves, since the bar's reports are looked up
 * in it. Score and stage are saved only after the bar has played.
 */
#include "core/effects/effect_controller.h"
#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "engine/scene/node.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/events/solo/solo_event_rule.h"
#include "game/features/events/solo/solo_event_views.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/shop/shop_view_factory.h"
#include "runtime/format.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Features::Events {

using namespace Core::ResourceSystem;
using Signals = SoloBasicEventSignals;

namespace {

// Entries with a count of zero or less are dropped, so they are neither credited nor shown.
std::vector<ResourceCase> PositiveRewards(const BaseEventBalanceConfig& stage) {
    std::vector<ResourceCase> rewards;
    std::ranges::copy_if(stage.RewardConfig, std::back_inserter(rewards),
                         [](const ResourceCase& reward) { return reward.Count > 0; });
    return rewards;
}

/// One line a type, in the order in which the types first come.
std::vector<ResourceCase> MergeByType(const std::vector<ResourceCase>& rewards) {
    std::vector<ResourceCase> merged;
    for (const ResourceCase& reward : rewards) {
        // Rewards of A 5, B 1 and A 3 become A 8 and B 1.
        const auto same = std::ranges::find(merged, reward.ResourceType, &ResourceCase::ResourceType);
        if (same == merged.end())
            merged.push_back({reward.ResourceType, reward.Count, std::nullopt});
        else
            same->Count += reward.Count;
    }
    return merged;
}

}

// Spends the score stage by stage without touching the saved progress. With goals 10, 20, 30 and a
// score of 35 from stage 0, it pays stages 0 and 1 and stops at stage 2 with 5 left. A score of 65
// pays all three and sets IsLastReward.
SoloWalk SoloWalk::Plan(const StageList& stages, int score, int stageIndex) {
    SoloWalk walk;
    if (stages.empty())
        return walk;
    const int last = static_cast<int>(stages.size()) - 1;
    // A saved index can lie outside the list, for instance when the list has become shorter; it is
    // bounded before it is used.
    int index = std::clamp(stageIndex, 0, last);
    int goal = stages[static_cast<size_t>(index)].Stage;
    bool finished = false;
    walk.IsLastReward = index == last && score >= goal;
    // A score equal to the goal finishes the stage. The loop ends even for goals of zero, because
    // each pass moves the index on or breaks at the last stage.
    while (score >= goal) {
        walk.Entries.push_back({goal, index});
        walk.PaidStages.push_back(index);
        score -= goal;
        if (index == last) {
            finished = true;
            break;
        }
        ++index;
        goal = stages[static_cast<size_t>(index)].Stage;
        walk.IsLastReward = index == last && score >= goal;
    }
    // The stage still under way gets an entry too, so the bar has a goal to come to rest against.
    // A finished event has no such stage.
    if (!finished)
        walk.Entries.push_back({goal, index});
    walk.Score = score;
    walk.StageIndex = index;
    return walk;
}

// Looked up afresh at each call, as the widget can come and go; callers must check for null.
Handle<ISoloBasicEventWidgetView> SoloBasicEventRewardRule::Widget() const {
    return _viewModel->GetView<ISoloBasicEventWidgetView>();
}

bool SoloBasicEventRewardRule::CanGiveEventReward() const {
    const BaseEventBalanceConfig* stage = _soloBasicEventConfigService->GetCurrentStage();
    if (!stage) {
        Log::Event::Error("Solo event: index was out of range");
        return false;
    }
    return _soloBasicEventProgress->GetScore() >= stage->Stage;
}

void SoloBasicEventRewardRule::UpdateProgressBarAfterSkip() {
    const Handle<ISoloBasicEventWidgetView> widget = Widget();
    const BaseEventBalanceConfig* stage = _soloBasicEventConfigService->GetCurrentStage();
    if (!widget || !stage)
        return;
    const int score = _soloBasicEventProgress->GetScore();
    // The present score becomes the start of the next bar animation, so the skipped part isn't
    // played later. Nothing is paid here, and the score and the stage stay as they are.
    _soloBasicEventProgress->SetInitialProgressBarScore(score);
    widget->SetupScoreProgress(score, stage->Stage);
}

Task<> SoloBasicEventRewardRule::TryAnimateResources(int count, CancellationToken, bool isDebug) {
    // A debug call may run with no items, to play the sequence by hand.
    if (count <= 0 && !isDebug)
        co_return;
    const Handle<ISoloBasicEventWidgetView> widget = Widget();
    if (!widget)
        co_return;
    co_await ShowRewardPopup(widget);
    // The widget can disappear while the popup plays, so the handle is checked again after the
    // wait.
    if (!widget)
        co_return;
    // The walk is started but not awaited yet, so the hit effect on the icon plays while the bar
    // moves.
    const Task<> walk = AnimateProgressBar(widget);
    if (widget)
        _effectController->PlayEffect(Core::Effects::EffectName::UICoinHit, widget->EventImageIcon());
    co_await walk;
}

Task<> SoloBasicEventRewardRule::ShowRewardPopup(Handle<ISoloBasicEventWidgetView> view) {
    // With a reward popup already created, the caller goes straight on to the bar.
    if (_viewService->IsCreatedOrShown<ISoloBasicEventRewardView>())
        co_return;
    const auto input = Make<SoloBasicEventRewardInput>(view->EventImageIcon()->Position());
    co_await _viewService->Show<ISoloBasicEventRewardView>(input);
}

Task<> SoloBasicEventRewardRule::AnimateProgressBar(Handle<ISoloBasicEventWidgetView> view) {
    const StageList& stages = _soloBasicEventConfigService->GetCurrentEventConfig();
    if (stages.empty()) {
        Log::Event::Error("Solo event: index was out of range");
        co_return;
    }
    // Remembered before the first wait; comparing it later tells whether another event has taken
    // this one's place.
    const std::string eventId = _soloBasicEventProgress->GetEventId();
    const int startIndex = _soloBasicEventConfigService->GetCurrentStageIndex();
    const int startScore = _soloBasicEventProgress->GetScore();
    _walk = SoloWalk::Plan(stages, startScore, startIndex);
    // Must be read now: the service answers for the stored stage, which has moved on by the time
    // the panel is set up.
    _isBoxReward = _eventService->GetStageRewards().size() > 1;

    // One goal for each entry in the same order, so the index the bar reports fits the walk's
    // entries.
    std::vector<int> goals;
    for (const SoloWalkEntry& entry : _walk.Entries)
        goals.push_back(entry.Goal);
    co_await view->AnimateProgressBar(std::move(goals), _soloBasicEventProgress->GetInitialProgressBarScore(),
                                      startScore, _soloBasicEventProgress->GetCollectedCount(),
                                      {this, [this](int index, int totalScore) { StageChanged(index, totalScore); }});

    // A copy, because another walk may overwrite the member during the waits below.
    const SoloWalk walk = _walk;
    if (!walk.NeedsReward()) {
        SaveWalkEnd(walk);
        co_return;
    }
    // No entry follows the last stage, so StageChanged can't report its end and it is signalled
    // here. With three stages the walk ends at index 2 and sends 3.
    if (walk.IsLastReward)
        _signalBus->Fire(Signals::StageCompleted{walk.StageIndex + 1});
    co_await ShowRewards(walk, eventId, view);
    // The id is compared again, so that an event which began during the panel isn't closed in
    // place of this one.
    if (walk.IsLastReward && _soloBasicEventProgress->GetEventId() == eventId)
        OnCloseEventRequested.Invoke();
}

Task<> SoloBasicEventRewardRule::StageChanged(int index, int) {
    if (index < 0 || index >= static_cast<int>(_walk.Entries.size()))
        co_return;
    // The index counts entries of the walk, not stages: for a walk that began at stage 2, entry 1
    // is stage 3.
    const int stage = _walk.Entries[static_cast<size_t>(index)].StageIndex;
    _signalBus->Fire(Signals::StageCompleted{stage});
    const Handle<ISoloBasicEventWidgetView> widget = Widget();
    if (!widget)
        co_return;
    // The stage is passed by number because the saved one hasn't moved yet.
    co_await widget->SetupVisual(_soloBasicEventConfigService->GetEventConfig(), _eventService->GetRewardSprite(stage),
                                 _eventService->GetRewardCountText(stage),
                                 _eventService->GetStageRewards(stage).size() > 1);
}

void SoloBasicEventRewardRule::SaveWalkEnd(const SoloWalk& walk) {
    // After the last stage the event is only marked completed; its score and stage index stay as
    // they were.
    if (walk.IsLastReward) {
        _soloBasicEventProgress->SetEventCompleted(true);
        _soloBasicEventProgress->SetCollectedCount(0);
        return;
    }
    // The bar's start and the score are set to the same rest, so the next animation begins where
    // this one stopped. Clearing the collected count keeps the same items from being shown again.
    _soloBasicEventProgress->SetInitialProgressBarScore(walk.Score);
    _soloBasicEventProgress->SetScore(walk.Score);
    _soloBasicEventProgress->SetStageIndex(walk.StageIndex);
    _soloBasicEventProgress->SetCollectedCount(0);
}

// Walk and id are taken by value, as this coroutine needs them after its waits.
Task<> SoloBasicEventRewardRule::ShowRewards(SoloWalk walk, std::string eventId,
                                             Handle<ISoloBasicEventWidgetView> view) {
    // Another feature's panel may be up or on its way: these rewards wait for it, and are paid only if still due.
    while (_boxRewardService->IsPanelOpen())
        co_await _boxRewardService->WaitUntilPanelClosed();
    // Fetched after the wait, because the running event or its list may have changed meanwhile.
    // Each paid stage must still lie inside this list before it is used as an index.
    const StageList& stages = _soloBasicEventConfigService->GetCurrentEventConfig();
    const bool stillDue = _soloBasicEventProgress->GetEventId() == eventId &&
                          !_soloBasicEventProgress->IsEventCompleted() &&
                          std::ranges::all_of(walk.PaidStages, [&](int stage) { return stage < std::ssize(stages); });
    if (!stillDue) {
        Log::Event::Warn("Solo event: the rewards of {0} are no longer due", eventId);
        co_return;
    }

    std::vector<ResourceCase> resources;
    for (const int stage : walk.PaidStages)
        std::ranges::copy(PositiveRewards(stages[static_cast<size_t>(stage)]), std::back_inserter(resources));
    // What is credited and where the event stands are saved in one step: quitting later pays nothing twice.
    _rewardService->AddResources(resources, RewardsPlace);
    SaveWalkEnd(walk);

    std::string description;
    if (walk.IsLastReward) {
        const std::string name = _localization->Localize(_soloBasicEventConfigService->GetEventConfig().EventNameTitle);
        description =
            Format("<size=170%>" + _localization->Localize("ui/solo/28") + "</size>", "<size=200%>" + name + "</size>");
    }
    // The widget's own box is handed over only between stages, for a stage with several rewards
    // and a widget that still exists. In the other cases the box data stays at its defaults.
    Components::RewardBoxData box;
    if (!walk.IsLastReward && _isBoxReward && view)
        box = view->GetRewardBoxData();
    // The panel shows one line a type, while the flight to the status bar below gets the unmerged
    // list, in which a type can repeat.
    auto input = Make<Components::RewardPanelInput>(ResourceBundle{MergeByType(resources)}, description, box);
    input->WoodenBoxSkin = Components::WoodenBoxSkin::Purple;
    input->DestroyBoxWithView = true;
    input->CutoutMixDuration = false;
    input->NeedBackground = true;
    input->NeedTitle = true;
    input->UseTapToOpen = true;
    input->UseTapToClaim = true;
    input->Place = walk.IsLastReward ? 0 : 3;
    input->BoxColorId = !walk.IsLastReward && !_isBoxReward ? BOX_VIEW : "";
    co_await _viewService->Show<Components::IRewardPanelView>(input);
    co_await _uiFactory->FlyToStatusBar(std::move(resources));
}

}
