/*
 * Plays a quick-time reaction through the animator that a container resolves, with a pad that can
 * be tapped by hand and an asset factory that counts its calls. The fixture binds its own views,
 * helper and factory first and resolves the animator after that, so the tests can watch the
 * objects the animator works with. Taps go to the player the animator handed to the pad. The
 * outcome is read from the returned task, the story state, the pad's flag, the unload count and
 * the task announced at the start.
 */
#include "game/features/story/quest/qte_reaction.h"
#include "game/features/story/story_helper_service.h"
#include "game/features/story/story_view_factory.h"
#include "kits/qte/trackers.h"
#include "runtime/container.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Features::Story {
namespace {

using Vantrel::Qte::IQtePlayer;
using Vantrel::Qte::IQteView;

// Only records what is done to it: the player it was given, which the tests tap, and whether it
// was destroyed. Nothing is drawn.
class PadView final : public IQteView {
public:
    void Destroy() override { Destroyed = true; }
    Ref<IQtePlayer> Player() const override { return _player; }
    void SetPlayer(Ref<IQtePlayer> player) override { _player = std::move(player); }
    bool Destroyed = false;

private:
    Ref<IQtePlayer> _player;
};

/// Hands out the pad of the quick-time event, and nothing else.
class PadViews final : public IStoryViewFactory {
public:
    Ref<Components::Bubbles::ISpeechView> MakeSpeechView() override { return nullptr; }
    Task<Ref<Components::Bubbles::ISpeechInput>> MakeSpeechInput() override {
        return FromResult(Ref<Components::Bubbles::ISpeechInput>());
    }
    // Gives out the same pad at each call, so the tests can reach it through the Pad field. The
    // pad holds no player until this has run.
    Task<Ref<IQteView>> MakeQteInput(Ref<IQtePlayer> player) override {
        Pad->SetPlayer(std::move(player));
        return FromResult(Ref<IQteView>(Pad));
    }
    Task<Ref<IReadingPauseUI>> MakeReadingPauseUI() override { return FromResult(Ref<IReadingPauseUI>()); }
    Task<Ref<ISkipEffectView>> MakeSkipOverlay() override { return FromResult(Ref<ISkipEffectView>()); }
    Task<Ref<IDecorationPanel>> MakeDecorationPanel() override { return FromResult(Ref<IDecorationPanel>()); }
    Task<Ref<Core::ViewSystem::ITitleView>> MakeTitle(TypeId) override {
        return FromResult(Ref<Core::ViewSystem::ITitleView>());
    }
    Task<Ref<IQuestMarks>> MakeQuestMark(std::vector<ButtonAnchors>) override { return FromResult(Ref<IQuestMarks>()); }
    Task<Ref<IStoryControlPanelView>> MakePlayerStoryControlPanel() override {
        return FromResult(Ref<IStoryControlPanelView>());
    }
    Ref<PadView> Pad = Make<PadView>();
};

/// The kit's factory, counting what it unloads.
class CountingQteFactory final : public Vantrel::Qte::IQteFactory {
public:
    // Counts the call and then passes it on, so loading really takes place.
    Task<> LoadAssets(std::vector<Handle<Vantrel::Qte::IQteSubscriber>> subscribers) override {
        ++Loads;
        return _factory->LoadAssets(std::move(subscribers));
    }
    void UnloadAssets(const std::vector<Handle<Vantrel::Qte::IQteSubscriber>>& subscribers) override {
        ++Unloads;
        _factory->UnloadAssets(subscribers);
    }
    Ref<IQtePlayer> Build(const Vantrel::Qte::QTEComponent* component) override { return _factory->Build(component); }
    Ref<IQtePlayer> Build(Ref<Vantrel::Qte::QTEDefinition> definition) override {
        return _factory->Build(std::move(definition));
    }
    int Loads = 0, Unloads = 0;

private:
    // A single tracker factory is enough because the scene's event uses LinearProgressSettings.
    Ref<Vantrel::Qte::QteFactory> _factory =
        Make<Vantrel::Qte::QteFactory>(std::vector<Ref<Vantrel::Qte::IProgressTrackerFactory>>{
            Make<Vantrel::Qte::LinearProgressTracker::LinearProgressTrackerFactory>()});
};

class QteReaction : public EngineFixture {
protected:
    QteReaction() {
        _container->BindInstance(_views).As<IStoryViewFactory>();
        _container->BindInstance(_helper).As<IStoryHelperService>();
        _container->BindInstance(_factory).As<Vantrel::Qte::IQteFactory>();
        _container->Bind<QTEReactionAnimator>();
        _animator = _container->Resolve<QTEReactionAnimator>();
        // Each tap adds 0.25 of progress, so four taps fill the event: 4 * 0.25 = 1.
        _scene = Build(R"({"name": "Generator", "QTEComponent": {"m_definition": {
            "m_progressSettings": {"$type": "LinearProgressSettings", "m_progressForTap": 0.25}}}})",
                       _container);
        // Set to something other than PlayingQte, so that a test can tell a restored state from
        // one that was never changed.
        _helper->SetCurrentState(CurrentStoryState::PlayingRepair);
        // Keeps the task of each announced play, to see later whether and how it ended. The lambda
        // holds a plain pointer to the fixture, so the fixture must outlive any announcement.
        _animator->OnAnimationStarted.Subscribe(Callback<CompletionSource<>>::Unowned(
            [this](const CompletionSource<>& played) { _played.push_back(played.GetTask()); }));
    }

    Ref<QTEReaction> Reaction() const { return Make<QTEReaction>(_scene->GetComponent<Vantrel::Qte::QTEComponent>()); }
    // Needs an event already under way, since the pad's player is null until the animator has
    // asked for the view. The two frames let the press take effect before the caller checks
    // anything.
    void Tap() const {
        _views->Pad->Player()->InputPressed();
        _views->Pad->Player()->InputReleased();
        RunFrames(2);
    }

    // These members are initialised before the constructor body runs, which is why it can bind
    // them straight away.
    Ref<Container> _container = Container::CreateRoot();
    Ref<PadViews> _views = Make<PadViews>();
    Ref<StoryHelperService> _helper = Make<StoryHelperService>();
    Ref<CountingQteFactory> _factory = Make<CountingQteFactory>();
    Ref<Vantrel::Building::IReactionAnimator> _animator;
    Handle<Node> _scene;
    std::vector<Task<>> _played;
};

TEST_F(QteReaction, FourTapsPlayTheEventWhileThePanelStepsAsideAndItsEndIsHeard) {
    EXPECT_EQ(_animator->ReactionType(), TypeId::Of<QTEReaction>());
    EXPECT_EQ(Reaction()->RewindBehaviour(), Vantrel::Building::RewindBehaviour::SkipPausesOnPlay);
    const Task<> play = _animator->Animate(Reaction(), {});
    RunFrames(2);
    EXPECT_EQ(_helper->CurrentState(), CurrentStoryState::PlayingQte);
    ASSERT_EQ(_played.size(), 1u);
    // Three taps reach 0.75, so neither the play nor its announced task may be done yet.
    for (int tap = 0; tap < 3; ++tap)
        Tap();
    EXPECT_FALSE(play.IsDone());
    EXPECT_FALSE(_played[0].IsDone());
    Tap();
    RunFrames(2);
    // The fourth tap brings progress to 1. Everything below depends on the play having finished,
    // hence the assertion.
    ASSERT_EQ(play.Status(), TaskStatus::Succeeded);
    EXPECT_TRUE(_played[0].IsDone());
    EXPECT_EQ(_helper->CurrentState(), CurrentStoryState::PlayingRepair);
    EXPECT_TRUE(_views->Pad->Destroyed);
    EXPECT_EQ(_factory->Loads, 1);
    EXPECT_EQ(_factory->Unloads, 1);
}

TEST_F(QteReaction, ACancelledEventStillGivesBackTheStateAndItsPadButKeepsItsAssets) {
    CancellationSource leave;
    const Task<> play = _animator->Animate(Reaction(), leave.Token());
    RunFrames(2);
    // One tap leaves progress at 0.25, so the event is cancelled while partly played.
    Tap();
    leave.Cancel();
    RunFrames(2);
    EXPECT_EQ(play.Status(), TaskStatus::Cancelled);
    EXPECT_EQ(_helper->CurrentState(), CurrentStoryState::PlayingRepair);
    EXPECT_TRUE(_views->Pad->Destroyed);
    // Unlike a play that finishes, a cancelled one makes no unload call. Code that counts on the
    // assets being released must not rely on cancellation for it.
    EXPECT_EQ(_factory->Unloads, 0);
    EXPECT_NE(_played.at(0).Status(), TaskStatus::Succeeded) << "only a whole play is heard as ended";
}

}
}
