#include "game/fsm/story_state.h"

#include "core/data/roadmap.h"
#include "core/logging/log.h"
#include "core/services/story_provider.h"
#include "engine/scene/scenes.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/story/stage_gameplay.h"
#include "game/features/story/stage_gameplay_factory.h"
#include "game/features/story/story_flows.h"
#include "game/screens/story/story_screen_rule.h"
#include "game/services/analytics/journey_analytic_service.h"
#include "game/services/download/content_download_handler.h"
#include "game/services/ignore_sound_service.h"
#include "kits/tell_again/restore_service.h"

namespace Pelagrin::Game::FSM {

using Core::Data::CurtainType;
using Core::Data::Stage;
using Core::Data::StageType;
using Features::Story::IStageElement;
using Features::Story::IStageGameplay;

StateName StoryState::StateNameOf(const Stage& stage) {
    return stage.IsBuilding() ? StateName::StoryStateBuilding : StateName::StoryStateCinematic;
}

// Once the state is left the entry stops where it waits, and so do its scene change and its stage's play; the steps
// that the scene's transition runs for it, which outlive it, are given its token.
Task<> StoryState::Enter(StoryPayload payload) {
    const CancellationToken entry = EntryToken();
    co_await EndsWith(entry);
    _roadmapProgress->SetStoryType(payload.StoryType);
    const Ref<Stage> stage = payload.Stage ? payload.Stage : _roadmapProgress->GetActiveStage();
    if (!stage) {
        Log::Story::Error("[StoryState] The story has no stage to play.");
        GoGame(_stateMachine, {.PreviewState = StateName::StoryStateCinematic, .CurtainScope = payload.CurtainScope});
        co_return;
    }

    // A stage looked at is played whatever the skips before it.
    const SkipAnswer skip = payload.Stage ? SkipAnswer{} : TrySkipCinematic(payload, *stage);
    if (skip.Skipped)
        co_return;

    // An earlier entry's scene may still be on its way in: two changes at once would each load the scene again under
    // the other's play.
    co_await _sceneSwitch;
    const Ref<IStageGameplay> gameplay = _stageGameplayFactory->MakeGameplay(*stage);
    if (!gameplay) {
        // Passed over like a skipped cinematic, so that the story goes on.
        Log::Story::Error("[StoryState] No player plays {0} stages; the stage \"{1}\" is passed over.", stage->Type,
                          stage->Id);
        if (payload.Stage) {
            GiveUp(*stage, payload.CurtainScope);
            co_return;
        }
        FinishStage(*stage);
        GoOn(*stage, {payload.StoryType, CurtainType::BlackFade, payload.CurtainScope});
        co_return;
    }

    // Made before the scene, for the play may end before the transition returns.
    _gameplayPlayedCompletionSource = CompletionSource<>();
    const EntryPlay play{entry, _gameplayPlayedCompletionSource};
    if (!co_await SwitchToScene(payload, stage, gameplay, skip.TransitionRequired, play))
        co_return;
    TrackJourneyAnalytics(stage);
    if (_controlPanelRule)
        _controlPanelRule->TryUpdateRewindView();
    co_await play.Played.GetTask();
}

Task<> StoryState::Exit() {
    // The machine has ended the entry, which winds the stage in play down before the story screen goes: while it
    // goes, the stage's flows would open it again for the next state.
    co_await _storyScreenRule->Dispose();
    TrackJourneyAnalytics(_roadmapProgress->GetActiveStage());
}

StoryState::SkipAnswer StoryState::TrySkipCinematic(const StoryPayload& payload, const Stage& stage) {
    if (!_controlPanelRule || !_controlPanelRule->LastSkipState())
        return {};
    const bool endsQuestOrChapter = _roadmapProgress->GetIsLastStageInChapter(stage.Id) || stage.EndOfQuest;
    if ((!endsQuestOrChapter || stage.IgnoreProgress) && stage.Type == StageType::Cinematic && stage.CanSkip) {
        FinishStage(stage);
        GoOn(stage, {payload.StoryType, CurtainType::BlackFade, nullptr});
        return {.Skipped = true};
    }
    _controlPanelRule->SetLastSkipState(false);
    return {.TransitionRequired = true};
}

Ref<Stage> StoryState::ContentStage(const Ref<Stage>& stage) {
    return stage->Type == StageType::ComingSoon ? _roadmapProgress->GetLastVisitedStage() : stage;
}

Task<bool> StoryState::SwitchToScene(StoryPayload payload, Ref<Stage> stage, Ref<IStageGameplay> gameplay,
                                     bool transitionRequired, EntryPlay entry) {
    co_await EndsWith(entry.StateToken);
    PlayMusic(*stage);
    if (Scenes::ActiveName() == stage->SceneName && !transitionRequired) {
        co_await AfterSceneLoad(payload, stage, gameplay, entry);
        co_return true;
    }

    const Ref<Stage> contentStage = ContentStage(stage);
    const Ref<Core::Data::Chapter> chapter =
        contentStage ? _roadmapProgress->GetChapterByStage(contentStage->Id) : nullptr;
    if (chapter && !chapter->ContentKeys.empty()) {
        const Ref<ContentOperation> size =
            co_await Services::ContentDownloadHandler::GetAssetsSize(chapter->ContentKeys);
        if (size->TotalBytes > 0) {
            gameplay->Dispose();
            GoLoader(_stateMachine, {LoadingMode::DownloadAssetsAndLoadScene, payload.StoryType});
            co_return false;
        }
    }

    TryStopControlPanelFlow(true);
    Ref<Components::CurtainScope> curtain = payload.CurtainScope;
    if (!curtain) {
        const CurtainType type =
            payload.CurtainType != CurtainType::None ? payload.CurtainType : stage->TransitionCurtain;
        curtain = _curtainFactory->MakeCurtain(type);
    }
    const Task<> transition = _sceneTransition->ToScene(
        stage->SceneName, curtain, std::bind_front(&StoryState::BeforeSceneLoad, Ref(this), entry),
        std::bind_front(&StoryState::AfterSceneLoad, Ref(this), payload, stage, gameplay, entry));
    _sceneSwitch = Ended(transition, curtain, entry.StateToken);
    try {
        co_await transition;
    } catch (const OperationCancelled&) {
        throw;
    } catch (const std::exception& failure) {
        Log::Story::Error("[StoryState] The scene \"{0}\" of the stage \"{1}\" could not be opened: {2}",
                          stage->SceneName, stage->Id, failure);
        gameplay->Dispose();
        GiveUp(*stage, curtain);
        co_return false;
    }
    co_return true;
}

Task<> StoryState::Ended(Task<> transition, Ref<Components::CurtainScope> curtain, CancellationToken entry) {
    try {
        co_await transition;
    } catch (...) {
        // The entry that started it gives the stage up, unless it has ended: then only the curtain is left to open.
        if (entry.IsCancelled())
            curtain->Dispose();
    }
}

Task<> StoryState::BeforeSceneLoad(EntryPlay entry) {
    return _storyScreenRule->OpenStoryScreen(false, true, entry.StateToken);
}

Task<> StoryState::AfterSceneLoad(StoryPayload payload, Ref<Stage> stage, Ref<IStageGameplay> gameplay,
                                  EntryPlay entry) {
    // Left while the scene loaded: for the main screen, or for this state entered again, whose own entry plays the
    // stage. Its player never begins.
    if (entry.StateToken.IsCancelled()) {
        gameplay->Dispose();
        return {};
    }
    InitializeScene(*stage);
    if (_restoreService->CanRestore(stage->SceneName))
        _restoreService->Restore(stage->SceneName);
    Play(payload, stage, gameplay, entry);
    return {};
}

void StoryState::InitializeScene(const Stage&) {
    const Core::Data::StoryType storyType = _roadmapProgress->StoryType();
    const Ref<Core::Data::MapperAsset> mapper = _storyProvider->MapperAsset(storyType);
    const Ref<Features::ProgressSystem::IStoryRoadmapProgress> progress = _roadmapProgress->GetProgress();
    for (const Handle<IStageElement>& element : Scenes::FindAll<IStageElement>(Search::All))
        element->RestoreStatus(progress, mapper);
}

struct StoryState::PlayInProgress {
    Ref<IStageGameplay> Gameplay;
    CancellationSource Cancellation;
    CompletionSource<> Played;
    bool IsOver = false;
};

void StoryState::WindDown(PlayInProgress& play) {
    if (std::exchange(play.IsOver, true))
        return;
    TryStopControlPanelFlow(true);
    play.Gameplay->Dispose();
    play.Cancellation.Cancel();
    play.Played.TrySet();
}

Task<> StoryState::Play(StoryPayload payload, Ref<Stage> stage, Ref<IStageGameplay> gameplay, EntryPlay entry) {
    co_await EndsWith(entry.StateToken);
    const CompletionSource<> played = entry.Played;
    const auto play = std::make_shared<PlayInProgress>(gameplay, CancellationSource(entry.StateToken), played);
    // Leaving the state winds the play down at once. A player's own cancellation may come a frame later, when the
    // state entered next has begun its play: the control panel and the marks are shared, and would go from under it.
    Subscription windDown = entry.StateToken.Register(this, [this, play] { WindDown(*play); });
    try {
        if (_controlPanelRule) {
            co_await _controlPanelRule->StartFlow(_lastRewindState);
            if (stage->Type != StageType::Cinematic)
                _controlPanelRule->SetSkipAvailable(false);
            _controlPanelRule->SetRequestedGoHome(false);
        }
        _playCts = play->Cancellation;
        co_await gameplay->Play(stage, play->Cancellation.Token());
    } catch (const OperationCancelled&) {
        // Cancelled otherwise than by the state's leave, after which nothing here resumes.
        WindDown(*play);
        throw;
    } catch (const std::exception& failure) {
        Log::Story::Error("[StoryState] The stage \"{0}\" failed: {1}", stage->Id, failure);
        windDown.Dispose();
        play->IsOver = true;
        TryStopControlPanelFlow(false);
        gameplay->Dispose();
        played.TrySet();
        GiveUp(*stage, nullptr);
        co_return;
    }

    windDown.Dispose();
    play->IsOver = true;
    played.TrySet();
    gameplay->Dispose();
    if (_controlPanelRule && _controlPanelRule->RequestedGoHome()) {
        TryStopControlPanelFlow(false);
        co_return;
    }
    if (payload.Stage) {
        TryStopControlPanelFlow(false);
        GiveUp(*stage, nullptr);
        co_return;
    }
    if (stage->Type != StageType::ComingSoon)
        FinishStage(*stage);
    const bool endOfChapter = _roadmapProgress->GetIsLastStageInChapter(stage->Id);
    if ((endOfChapter || stage->EndOfQuest) && !stage->IgnoreProgress)
        co_await EndOfQuest(payload, stage, endOfChapter);
    else
        GoOn(*stage, {payload.StoryType, CurtainType::None, nullptr});
}

void StoryState::GoOn(const Stage& stage, StoryPayload next) {
    // The roadmap's last stage stays active once visited: played again, it would play for ever.
    const Ref<Stage> active = _roadmapProgress->GetActiveStage();
    if (!active || active->Id == stage.Id)
        GiveUp(stage, next.CurtainScope);
    else
        GoStory(_stateMachine, std::move(next));
}

Task<> StoryState::EndOfQuest(StoryPayload payload, Ref<Stage> stage, bool endOfChapter) {
    // Its popups close with the story screen as the state is left; nothing after them runs.
    co_await EndsWith(EntryToken());
    TryStopControlPanelFlow(false);
    co_await _storyScreenRule->OpenStoryScreen(true, false);
    if (_progressBarRule)
        co_await _progressBarRule->StartFlow(stage);
    // A roadmap reward may have opened a piece of the totem; so may the chapter's.
    co_await _megaBoosterPopupRule->StartFlowAsPuzzleReward();
    if (_chapterRewardRule)
        co_await _chapterRewardRule->StartFlow(stage);
    co_await _megaBoosterPopupRule->StartFlowAsPuzzleReward();
    co_await _storyScreenRule->CloseStoryScreen();
    const Ref<Stage> active = _roadmapProgress->GetActiveStage();
    if (endOfChapter || !active || active->Type == StageType::ComingSoon)
        GoGame(_stateMachine, {.PreviewState = StateNameOf(*stage)});
    else
        GoStory(_stateMachine, {payload.StoryType, CurtainType::None, nullptr});
}

void StoryState::GiveUp(const Stage& stage, Ref<Components::CurtainScope> curtain) {
    GoGame(_stateMachine, {.PreviewState = StateNameOf(stage), .CurtainScope = std::move(curtain)});
}

void StoryState::FinishStage(const Stage& stage) {
    _roadmapProgress->MarkStageVisited(stage.Id);
}

void StoryState::PlayMusic(const Stage& stage) {
    if (!_ignoreSoundsService->TryStopMusic(stage) && !_soundService->IsMusicPlayed())
        _soundService->PlayMusic(Core::SoundSystem::MusicSoundType::MainMusic);
}

void StoryState::TryStopControlPanelFlow(bool keepRewindState) {
    if (!_controlPanelRule || !_controlPanelRule->IsInitialized())
        return;
    _lastRewindState = keepRewindState && _controlPanelRule->LastRewindState() && !_controlPanelRule->RequestedGoHome();
    _controlPanelRule->StopFlow();
}

void StoryState::TrackJourneyAnalytics(const Ref<Stage>& stage) {
    if (!stage || stage->Type == StageType::ComingSoon)
        return;
    const std::string chapterId = _roadmapProgress->GetChapterId(stage->Id);
    if (!chapterId.empty())
        _journeyAnalyticService->TrySendNewChapterId(chapterId);
}

}
