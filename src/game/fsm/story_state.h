#pragma once

#include "core/sound/sound_service.h"
#include "game/components/curtains/scene_transition.h"
#include "game/features/progress_system/story_progress.h"
#include "game/fsm/state_machine.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Data {
struct Stage;
}
namespace Pelagrin::Core::Services {
class IStoryProvider;
}
namespace Pelagrin::Game::Services {
class IIgnoreSoundsService;
class JourneyAnalyticService;
}
namespace Pelagrin::Game::Features::Story {
class IStageGameplay;
class IStoryChapterRewardRule;
class IStoryControlPanelRule;
class IStoryProgressBarRule;
class StageGameplayFactory;
}
namespace Pelagrin::Game::Features::MegaBoosters {
class MegaBoosterPopupRule;
}
namespace Pelagrin::Game::Screens {
class StoryScreenRule;
}
namespace Vantrel::TellAgain {
class IRestoreService;
}

namespace Pelagrin::Game::FSM {

/// Plays the active stage of a story: loads its scene behind a curtain (through the loader when its chapter's content
/// is missing), plays it with the player for its kind, and then goes on to the next stage, to the end of the quest,
/// or back to the main screen. Leaving the state cancels the stage in play.
class StoryState final : public IGameState<StoryPayload>, public Core::FSM::IStoryState {
public:
    /// Completes once the stage's player has finished or was cancelled, or at once when nothing is played.
    Task<> Enter(StoryPayload payload) override;
    Task<> Exit() override;

    /// `StoryStateBuilding` for a building stage, `StoryStateCinematic` for any other.
    static StateName StateNameOf(const Core::Data::Stage& stage);

private:
    struct SkipAnswer {
        bool TransitionRequired = false;
        bool Skipped = false;
    };
    /// What an entry hands on to the play of its stage. The state may be entered again before an earlier entry's
    /// scene has loaded or its play has begun: each keeps to its own.
    struct EntryPlay {
        /// The token of that entry's scope.
        CancellationToken StateToken;
        /// What the entry waits for.
        CompletionSource<> Played;
    };

    SkipAnswer TrySkipCinematic(const StoryPayload& payload, const Core::Data::Stage& stage);
    /// None when the loader state was entered in its place.
    Task<bool> SwitchToScene(StoryPayload payload, Ref<Core::Data::Stage> stage,
                             Ref<Features::Story::IStageGameplay> gameplay, bool transitionRequired, EntryPlay entry);
    /// Ends when the scene's change has, however it ends.
    static Task<> Ended(Task<> transition, Ref<Components::CurtainScope> curtain, CancellationToken entry);
    /// Opens the story screen for the entry.
    Task<> BeforeSceneLoad(EntryPlay entry);
    /// An entry that the state has left by then plays nothing.
    Task<> AfterSceneLoad(StoryPayload payload, Ref<Core::Data::Stage> stage,
                          Ref<Features::Story::IStageGameplay> gameplay, EntryPlay entry);
    void InitializeScene(const Core::Data::Stage& stage);
    Task<> Play(StoryPayload payload, Ref<Core::Data::Stage> stage, Ref<Features::Story::IStageGameplay> gameplay,
                EntryPlay entry);
    struct PlayInProgress;
    /// Stops the control panel, disposes the player, cancels the play and completes its entry's wait, once.
    void WindDown(PlayInProgress& play);
    Task<> EndOfQuest(StoryPayload payload, Ref<Core::Data::Stage> stage, bool endOfChapter);
    /// A stage that cannot be played is left for the main screen; the curtain, if one is closed, goes with it.
    void GiveUp(const Core::Data::Stage& stage, Ref<Components::CurtainScope> curtain);
    /// Enters the next stage, or the main screen at the roadmap's end.
    void GoOn(const Core::Data::Stage& stage, StoryPayload next);
    void FinishStage(const Core::Data::Stage& stage);
    void PlayMusic(const Core::Data::Stage& stage);
    void TryStopControlPanelFlow(bool keepRewindState);
    void TrackJourneyAnalytics(const Ref<Core::Data::Stage>& stage);
    /// The stage whose chapter's content the stage needs: the last visited one stands in for a coming-soon stage.
    Ref<Core::Data::Stage> ContentStage(const Ref<Core::Data::Stage>& stage);

    bool _lastRewindState = false;
    CancellationSource _playCts;
    CompletionSource<> _gameplayPlayedCompletionSource;
    /// The last scene change that an entry began; done once it has ended, also when the entry ended before it.
    Task<> _sceneSwitch;

    Inject<IStateMachine> _stateMachine;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Services::IStoryProvider> _storyProvider;
    Inject<Vantrel::TellAgain::IRestoreService> _restoreService;
    Inject<Screens::StoryScreenRule> _storyScreenRule;
    Inject<Components::ISceneTransition> _sceneTransition;
    Inject<Components::ICurtainFactory> _curtainFactory;
    Inject<Features::Story::StageGameplayFactory> _stageGameplayFactory;
    Inject<Services::IIgnoreSoundsService> _ignoreSoundsService;
    Inject<Services::JourneyAnalyticService> _journeyAnalyticService;
    Inject<Features::ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgress;
    InjectOptional<Features::Story::IStoryControlPanelRule> _controlPanelRule;
    InjectOptional<Features::Story::IStoryProgressBarRule> _progressBarRule;
    InjectOptional<Features::Story::IStoryChapterRewardRule> _chapterRewardRule;
    Inject<Features::MegaBoosters::MegaBoosterPopupRule> _megaBoosterPopupRule;
};

}
