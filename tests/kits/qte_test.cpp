/*
 * Plays events that a factory builds from a definition: presses raise the progress, the settings
 * decide how it moves, and intervals, signals and reactions answer to it. Most tests make the
 * definition in code, start Play and then mix input calls with frames or waits, since presses are
 * counted at once while interval changes show after a frame. The tests at the end read their
 * components from JSON instead, so that timers and skeleton animations take part as subscribers.
 */
#include "engine/assets/assets.h"
#include "kits/qte/qte.h"
#include "kits/qte/reactions.h"
#include "kits/qte/trackers.h"
#include "runtime/files.h"
#include "support/engine_fixture.h"

namespace Vantrel::Qte {
namespace {

using namespace Pelagrin;

Ref<QTEDefinition> Definition(Ref<ProgressSettings> settings, std::vector<IntervalDefinition> intervals = {}) {
    auto definition = Make<QTEDefinition>();
    definition->m_progressSettings = std::move(settings);
    definition->m_intervals = std::move(intervals);
    return definition;
}

// The regress speed is signed and counted per second: -0.5 takes half the range away each second
// once the delay after a tap is over. With the default of 0 the progress stays where the taps left
// it.
Ref<LinearProgressSettings> Linear(float tap, float regress = 0, float delay = 0.5f) {
    auto settings = Make<LinearProgressSettings>();
    settings->m_progressForTap = tap;
    settings->m_regressSpeed = regress;
    settings->m_regressDelay = delay;
    return settings;
}

class QteTest : public EngineFixture {
protected:
    // This name hides the scene-building Build of EngineFixture, so a test that needs a scene has
    // to call that one with its class name.
    Ref<IQtePlayer> Build(Ref<QTEDefinition> definition) { return _factory->Build(std::move(definition)); }

    /// Counts each signal as it fires.
    void Count(IQtePlayer& player, const std::string& id) {
        // The callback keeps a plain pointer to the fixture's map, which outlives the players that
        // are local to a test.
        std::map<std::string, int>* fired = &_fired;
        player.Subscribe(id, [fired, id] { ++(*fired)[id]; });
    }

    // A settings type that none of these tracker factories handles can't be built.
    Ref<QteFactory> _factory = Make<QteFactory>(std::vector<Ref<IProgressTrackerFactory>>{
        Make<LinearProgressTracker::LinearProgressTrackerFactory>(),
        Make<SmoothProgressTracker::SmoothProgressTrackerFactory>(), Make<CooldownProgressTracker::Factory>()});
    // Reading a signal that has not fired adds it with 0, so tests can expect zero without looking
    // it up first.
    std::map<std::string, int> _fired;
};

TEST_F(QteTest, FourTapsOfAQuarterFinishTheEventAndCompleteItOnce) {
    const Ref<IQtePlayer> player = Build(Definition(Linear(0.25f)));
    int completed = 0;
    player->Complete.Subscribe(Callback<>::Unowned([&completed] { ++completed; }));
    const Task<> play = player->Play({});
    // Three taps of 0.25 give 0.75, so the event must still be open; the fourth tap below brings
    // it to 1.
    for (int tap = 0; tap < 3; ++tap) {
        player->InputPressed();
        player->InputReleased();
        RunFrames(5);
    }
    EXPECT_FLOAT_EQ(player->Progress(), 0.75f);
    EXPECT_FALSE(play.IsDone());
    player->InputPressed();
    RunFrames(2);
    ASSERT_TRUE(play.IsDone());
    // Result throws if the play ended in an error, so calling it checks for a normal end.
    play.Result();
    EXPECT_EQ(completed, 1);
}

TEST_F(QteTest, ProgressFallsAfterTheRegressDelayAndNeverLeavesZeroToOne) {
    const Ref<IQtePlayer> player = Build(Definition(Linear(0.5f, -0.5f, 0.5f)));
    const Task<> play = player->Play({});
    player->InputPressed();
    player->InputReleased();
    Wait(0.4);
    EXPECT_FLOAT_EQ(player->Progress(), 0.5f) << "held still during the delay";
    // At 1 s the fall has lasted 0.5 s beyond the delay: 0.5 - 0.5 * 0.5 = 0.25, with some room
    // for frame steps.
    Wait(0.6);
    EXPECT_NEAR(player->Progress(), 0.25f, 0.03f);
    // Two more seconds would lead to 0.25 - 1 = -0.75 if the progress were not held at 0.
    Wait(2);
    EXPECT_FLOAT_EQ(player->Progress(), 0);
}

TEST_F(QteTest, IntervalsFireOnFirstAndLaterEntriesExitsPressesAndChangesOfDirection) {
    // With taps of 0.45 the first lands inside these bounds and the second, at 0.9, beyond them.
    IntervalDefinition middle{.m_id = "middle",
                              .m_bounds = {0.4f, 0.6f},
                              .m_signals = {{.m_id = "in", .m_trigger = SignalTrigger::IntervalEnteredFirst},
                                            {.m_id = "again", .m_trigger = SignalTrigger::IntervalEnteredAgain},
                                            {.m_id = "out", .m_trigger = SignalTrigger::IntervalExited},
                                            {.m_id = "press", .m_trigger = SignalTrigger::InputPressed},
                                            {.m_id = "falls", .m_trigger = SignalTrigger::RegressStarted}}};
    IntervalDefinition start{.m_id = "start",
                             .m_bounds = {0, 0.1f},
                             .m_signals = {{.m_id = "start", .m_trigger = SignalTrigger::IntervalEntered}}};
    const Ref<IQtePlayer> player = Build(Definition(Linear(0.45f, -1, 0.2f), {middle, start}));
    for (const char* id : {"in", "again", "out", "press", "falls", "start"})
        Count(*player, id);
    const Task<> play = player->Play({});
    RunFrames(1);
    EXPECT_EQ(_fired["start"], 0) << "the start value enters silently";
    // The progress is still 0 when this press is counted, and only then goes to 0.45, inside
    // middle.
    player->InputPressed();
    EXPECT_EQ(_fired["press"], 0) << "a press counts where the progress stood";
    player->InputReleased();
    RunFrames(1);
    EXPECT_EQ(_fired["in"], 1);
    // Now the press finds the progress at 0.45 and counts for middle, then lifts it to 0.9, which
    // makes the exit seen a frame later.
    player->InputPressed();
    EXPECT_EQ(_fired["press"], 1);
    player->InputReleased();
    RunFrames(1);
    EXPECT_EQ(_fired["out"], 1);
    // Going from 0.9 to 0.5 is a second entry and a change of direction at once, so one step fires
    // two signals.
    player->SetProgress(0.5f);
    RunFrames(1);
    EXPECT_EQ(_fired["again"], 1);
    EXPECT_EQ(_fired["falls"], 1) << "it came down, inside the interval";
    // After the delay of 0.2 s the fall from 0.5 at 1 per second needs 0.4 s to reach 0.1, so one
    // second is enough to come into start from outside.
    Wait(1);
    EXPECT_EQ(_fired["start"], 1);
}

TEST_F(QteTest, ExitEndsThePlayWithoutCompletingAndACancelledTokenThrows) {
    const Ref<IQtePlayer> player = Build(Definition(Linear(0.1f)));
    bool completed = false;
    player->Complete.Subscribe(Callback<>::Unowned([&completed] { completed = true; }));
    const Task<> exited = player->Play({});
    // Exit lets the task end normally, so only the missing Complete call tells it from a finished
    // event. A cancelled token, below, makes Result throw instead.
    player->Exit();
    RunFrames(2);
    ASSERT_TRUE(exited.IsDone());
    exited.Result();
    EXPECT_FALSE(completed);

    CancellationSource cancel;
    const Task<> cancelled = Build(Definition(Linear(0.1f)))->Play(cancel.Token());
    cancel.Cancel();
    RunFrames(2);
    ASSERT_TRUE(cancelled.IsDone());
    EXPECT_THROW(cancelled.Result(), OperationCancelled);
}

TEST_F(QteTest, ACooldownBanksEachCurvesLastValueAndIgnoresAThirdPress) {
    auto settings = Make<CooldownProgressSettings>();
    // The curves end at 0.5 and 0.25, so both together bank 0.75 and leave the event open.
    settings->m_majorCurve = Curve{{0, 0}, {0.5f, 0.5f}};
    settings->m_minorCurve = Curve{{0, 0}, {0.5f, 0.25f}};
    settings->m_majorSignal = "major";
    settings->m_minorSignal = "minor";
    const Ref<IQtePlayer> player = Build(Definition(settings));
    Count(*player, "major");
    Count(*player, "minor");
    const Task<> play = player->Play({});
    // All three presses come before a frame has run. Each curve takes one of them, and the last
    // raises neither count.
    player->InputPressed();
    player->InputPressed();
    player->InputPressed();
    EXPECT_EQ(_fired["major"], 1);
    EXPECT_EQ(_fired["minor"], 1);
    // This is twice the 0.5 s that each curve lasts, so both have run out.
    Wait(1);
    EXPECT_NEAR(player->Progress(), 0.75f, 0.001f) << "the curves' ends are banked";
    EXPECT_FALSE(play.IsDone());
}

TEST_F(QteTest, ASmoothTrackerBringsAVelocityAboveItsMaximumBack) {
    auto settings = Make<SmoothProgressSettings>();
    // One tap asks for a speed of 3 against a maximum of 1. Unchecked, half a second would carry
    // the progress past 1; at the maximum it covers 0.5. A deceleration of 0 keeps slowing down
    // out of the sum.
    settings->m_velocityForTap = 3;
    settings->m_velocityMax = 1;
    settings->m_progressDeceleration = 0;
    const Ref<IQtePlayer> player = Build(Definition(settings));
    const Task<> play = player->Play({});
    player->InputPressed();
    player->InputReleased();
    Wait(0.5);
    EXPECT_NEAR(player->Progress(), 0.5f, 0.05f) << "at most the maximum speed";
}

TEST_F(QteTest, AnUnknownSettingsTypeOrAMissingComponentFailsTheBuild) {
    EXPECT_THROW(_factory->Build(static_cast<const QTEComponent*>(nullptr)), std::invalid_argument);
    EXPECT_THROW(Build(Definition(nullptr)), std::invalid_argument);
    // A type local to this test can't be known to any factory in the fixture, which gives another
    // exception than missing settings do.
    class Foreign final : public ProgressSettings {};
    EXPECT_THROW(Build(Definition(Make<Foreign>())), std::out_of_range);
}

TEST_F(QteTest, ATimeoutFiresItsSignalAfterItsStartSignalAndTheAnimationFollowsTheProgress) {
    const Handle<Node> node = EngineFixture::Build(R"({"name": "Event",
        "QTEComponent": {"m_definition": {"m_progressSettings": {"$type": "LinearProgressSettings", "m_progressForTap": 0.25}}},
        "TimeoutSignal": {"m_startSignal": "go", "m_invokeSignal": "late", "m_timerDuration": 1},
        "SkeletonProgressAnimation": {"m_skeleton": "Orrick", "m_animation": "wave"},
        "children": [{"name": "Orrick", "SkeletonAnimation": {"skeleton": "story/characters/orrick/orrick", "skins": ["keeper"]}}]})");
    const Handle<QTEComponent> component = node->GetComponent<QTEComponent>();
    // The timeout and the skeleton animation sit on the component's own node and are its two
    // subscribers.
    ASSERT_EQ(component->Subscribers().size(), 2u);
    const Ref<IQtePlayer> player = _factory->Build(component.Get());
    Count(*player, "late");
    const Task<> play = player->Play({});
    // Twice the timer's duration passes, to show that it doesn't count from the start of the play.
    Wait(2);
    EXPECT_EQ(_fired["late"], 0) << "the timer waits for its start";
    player->Invoke("go");
    Wait(1.1);
    EXPECT_EQ(_fired["late"], 1);

    // Two taps of 0.25 put the progress at 0.5, so the animation must stand at half its length,
    // however much time has passed.
    player->InputPressed();
    player->InputPressed();
    RunFrames(2);
    const Ref<TrackEntry> entry = node->Find("Orrick")->GetComponent<SkeletonAnimation>()->State().GetCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_NEAR(entry->TrackTime, entry->CompletionTime() * 0.5f, 0.001f);
}

/// A keeper whose skeleton the scene loads only for its event: both wrapped reactions share the wrapper's instance.
TEST_F(QteTest, WrappedReactionsLoadTheirSkeletonBeforeTheEventAnimateItAndLetItGoAfter) {
    Files::TemporaryFolder overlay;
    Files::WriteText(overlay.Path() / "pier/keeper.template.json", R"({"name": "Keeper", "children": [{"name": "Body",
        "SkeletonAnimation": {"skeleton": "story/characters/orrick/orrick", "skins": ["keeper"]}}]})");
    Assets::SetOverlay(overlay.Path());
    const Handle<Node> scene = EngineFixture::Build(R"({"name": "Pier",
        "SceneAssetsManager": {"Templates": ["pier/keeper"]}, "children": [
        {"name": "Keeper", "SceneObjectAssetWrapper": {"Template": "pier/keeper"}},
        {"name": "Event", "QTEComponent": {"m_definition": {
            "m_progressSettings": {"$type": "LinearProgressSettings", "m_progressForTap": 0.25},
            "m_intervals": [{"m_id": "rope", "m_signals": [{"m_id": "tug", "m_trigger": "InputPressed"}]}]}},
         "WrappedSkeletonProgressAnimator": {"m_wrappedAsset": "../Keeper", "m_animation": "cheer", "m_track": 2},
         "WrappedSkeletonReaction": {"m_wrappedAsset": "../Keeper", "m_reactions": [
            {"m_signal": "tug", "m_animation": "wave", "m_trackIndex": 3, "m_removeOnCompletion": true}]}}]})");
    RunFrames();
    const Handle<SceneObjectAssetWrapper> wrapper = scene->Find("Keeper")->GetComponent<SceneObjectAssetWrapper>();
    const Handle<QTEComponent> component = scene->Find("Event")->GetComponent<QTEComponent>();
    EXPECT_FALSE(wrapper->Instance()) << "nothing is loaded before the event";

    // Loading has to come before Build, because the progress animation is set on the loaded
    // skeleton while the player is being built.
    const Task<> loaded = _factory->LoadAssets(component->Subscribers());
    RunFrames(3);
    ASSERT_TRUE(loaded.IsDone());
    ASSERT_TRUE(wrapper->Instance());
    // Two reactions asked for the wrapper, but they share one instance and so one lease.
    EXPECT_EQ(Assets::LeaseCount("pier/keeper"), 1);
    const Handle<SkeletonAnimation> skeleton = wrapper->Instance()->GetComponentInChildren<SkeletonAnimation>();
    ASSERT_TRUE(skeleton);

    const Ref<IQtePlayer> player = _factory->Build(component.Get());
    ASSERT_TRUE(skeleton->State().GetCurrent(2));
    EXPECT_EQ(skeleton->State().GetCurrent(2)->Name(), "cheer") << "the progress animation starts as it is built";
    const Task<> play = player->Play({});
    // The press is counted at progress 0, where rope, given without bounds, already fires tug; the
    // progress then goes to 0.25.
    player->InputPressed();
    RunFrames(2);
    ASSERT_TRUE(skeleton->State().GetCurrent(3));
    EXPECT_EQ(skeleton->State().GetCurrent(3)->Name(), "wave");
    const Ref<TrackEntry> cheer = skeleton->State().GetCurrent(2);
    EXPECT_NEAR(cheer->TrackTime, cheer->CompletionTime() * 0.25f, 0.001f);

    // With the first press these make 4 * 0.25 = 1, which ends the event.
    for (int tap = 0; tap < 3; ++tap)
        player->InputPressed();
    RunFrames(2);
    ASSERT_TRUE(play.IsDone());
    EXPECT_NE(skeleton->State().GetCurrent(3)->Name(), "wave") << "the reaction clears what it played";

    // The end of the play alone doesn't free the skeleton; this call makes the reactions let go of
    // it.
    _factory->UnloadAssets(component->Subscribers());
    EXPECT_FALSE(skeleton) << "the instance goes as the last reaction lets it go";
    EXPECT_FALSE(wrapper->Instance());
    // The instance is gone at once, while the lease is checked only after frames have run.
    RunFrames();
    EXPECT_EQ(Assets::LeaseCount("pier/keeper"), 0);
    // The overlay isn't bound to this test's scope, and left in place it would go on pointing to a
    // folder that is only temporary.
    Assets::SetOverlay({});
}

}
}
