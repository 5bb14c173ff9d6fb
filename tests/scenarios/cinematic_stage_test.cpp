#include "core/data/roadmap.h"
#include "core/fsm/states.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/color_grading.h"
#include "engine/render/render_system.h"
#include "engine/render/shown_frame.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/pages/story_control_panel.h"
#include "game/features/story/stage_gameplay.h"
#include "kits/bubbles/speech_view.h"
#include "kits/storyteller/pages/story_gameplay.h"
#include "runtime/format.h"
#include "story_faces.h"
#include "story_views.h"
#include "support/scenario.h"

#include <cstdlib>
#include <set>

namespace Pelagrin {
namespace {

using Game::Features::Story::StoryControlPanelRule;
using Kind = ShownFrame::Kind;

/// The story state as the stage sees it: it is always current, and going home is only noted.
class StoryStateMachine final : public Core::FSM::IStateMachine {
public:
    Ref<Core::FSM::IStateBase> CurrentState() const override { return nullptr; }
    Ref<Core::FSM::IStateBase> PreviousState() const override { return nullptr; }
    // Both answers come from WentHome, so exactly one of the two states is current at a time.
    bool IsCurrentStateStory() const override { return !WentHome; }
    bool IsCurrentStateGame() const override { return WentHome; }
    bool WentHome = false;

protected:
    // Whatever state is requested counts as going home, and no state is entered.
    Task<> ChangeState(Request) override {
        WentHome = true;
        return {};
    }
};

/// Plays a cinematic stage as the story state does: the panel's flow around the stage's player.
class StageRun final : public Object {
public:
    // The panel's flow must run before the player starts and stop after it ends. Done is set last,
    // so a test that sees it knows the panel has been told to stop as well.
    Task<> Run(Ref<Core::Data::Stage> stage) {
        co_await _panel->StartFlow(false);
        _panel->RequestedGoHome = false;
        const Ref<Game::Features::Story::IStageGameplay> player =
            Game::Features::Story::StageGameplayRegistry::Make(Core::Data::StageType::Cinematic, *this);
        // Leaving a stage ends the player with this exception. It is swallowed here so that the
        // panel still stops and Done is still set; another exception would pass on and leave Done
        // false.
        try {
            co_await player->Play(stage, _cancel.Token());
        } catch (const OperationCancelled&) {
        }
        _panel->StopFlow();
        Done = true;
    }
    // Only asks for the end. Done follows once the player has unwound, so callers wait before they
    // check it.
    void Leave() { _cancel.Cancel(); }
    bool Done = false;

private:
    Inject<StoryControlPanelRule> _panel;
    // A cancelled source stays cancelled, so one StageRun serves one visit and PlayAgain makes a
    // new one.
    CancellationSource _cancel;
};

/// The two cinematics of the first chapters, played in the running game by taps alone, with the story's views.
class CinematicStage : public Scenario {
protected:
    // Starts the game, waits for its first puzzle and plays the named stage over it. The order
    // matters: the views and the stage's own bindings must be in the containers before StageRun is
    // instantiated, as its panel is injected from there.
    void Open(const std::string& folder, const std::string& stageId, Vec2Int size = {540, 960}) {
        Start({.Size = size});
        _size = size;
        // A new player starts in a puzzle; the stage opens over it once it stands.
        AwaitState("MahjongState");
        Do("wait 2");
        const Ref<Container> local = Game::InnermostContainer();
        Testing::StoryViewsForTests::BindInto(local);
        _stage = local->CreateChild();
        _stage->BindInstance(_fsm).As<Core::FSM::IStateMachine>();
        _stage->Bind<StoryControlPanelRule>();
        // With "still" the command only sets the stage up; the run below is what plays it.
        Do("stage " + folder + " still");
        _run = _stage->Instantiate<StageRun>();
        for (const Ref<Core::Data::Stage>& stage :
             Assets::Load<Core::Data::RoadmapAsset>("story/roadmap")->Roadmap->Stages())
            if (stage->Id == stageId)
                _played = stage;
        // The task is not kept. The run goes on over the coming frames and reports its end through
        // Done.
        _run->Run(_played);
        Do("wait 0.2");
    }
    /// Plays the stage again from its start, as the story state does on the next visit.
    void PlayAgain() {
        _run = _stage->Instantiate<StageRun>();
        _run->Run(_played);
        Do("wait 0.2");
    }
    // Gives an empty string when no page is in play, as the page is then not a string in the JSON.
    std::string Page() {
        const Json story = Do("story");
        const Json& page = story.At("cutscene").At("page");
        return page.IsString() ? page.AsString() : "";
    }
    std::string State() { return Do("story").At("cutscene").At("state").AsString(); }
    bool Tappable(const std::string& path) {
        const Json tree = Do("tree " + path);
        // The tree can list more nodes than the one asked for, so a node counts only if its path
        // ends with the given one and it takes taps itself.
        for (const Json& node : tree.At("nodes").Items())
            if (node.At("path").AsString().ends_with(path) && node.At("tappable").AsBool())
                return true;
        return false;
    }
    /// Taps the story until the panel shows: the first tap on a new line belongs to its bubble.
    void ShowPanel() {
        // Three taps at most, and none once Skip takes taps. A panel that stays away is not
        // reported here; the caller's next check shows it.
        for (int tap = 0; tap < 3 && !Tappable("Buttons/Skip"); ++tap) {
            Do("tap 270 300");
            Do("wait 0.4");
        }
    }
    /// The grading of the frame as it would be drawn now, if any.
    static std::optional<PassGrading> Grading() {
        // Builds the draw list without drawing it. The first graded pass decides, and no grading
        // gives nullopt.
        DrawList frame;
        RenderSystem::BuildFrame(frame);
        for (const DrawPass& pass : frame.Data().Passes)
            if (pass.Grading)
                return pass.Grading;
        return std::nullopt;
    }
    /// What a window would draw of the frame as it is now, had it shown the same frame before.
    Kind Redrawn() const {
        // The first Take fills an empty record, and the second compares the same frame with it.
        // The result tells what an unmoved picture costs: nothing, or the whole screen.
        ShownFrame shown;
        DrawList frame;
        RenderSystem::BuildFrame(frame);
        shown.Take(frame.Data(), _size.x, _size.y);
        return shown.Take(frame.Data(), _size.x, _size.y).What;
    }
    /// Writes a picture when SHOTS names a folder.
    void Shot(const std::string& name) {
        if (const char* folder = std::getenv("SHOTS"))
            Do("shot " + std::string(folder) + "/" + name + ".png");
    }
    /// Taps the story every half second until the page changes or the story ends, and takes a picture of each
    /// full-screen item as it waits for its tap.
    void TapThrough(const std::string& page, double seconds = 90) {
        // Returns at once if the page is not the one named, so a call for a page already passed
        // does no harm. The limit allows 180 taps in 90 s, not counting the extra second for a
        // picture. Running out of time is no failure here, so callers check the next page
        // themselves.
        for (double waited = 0; waited < seconds && !_run->Done && Page() == page; waited += 0.5) {
            // The page is marked only when its background takes taps, so an earlier round does not
            // use up its one picture.
            if (Tappable("Background") && _shot.insert(page).second) {
                Do("wait 1");
                Shot(page + "_item_" + std::to_string(_size.x));
            }
            Do("tap 270 300");
            Do("wait 0.5");
        }
    }

    std::set<std::string> _shot;
    Vec2Int _size;
    Ref<StoryStateMachine> _fsm = Make<StoryStateMachine>();
    Ref<Container> _stage;
    Ref<Core::Data::Stage> _played;
    Ref<StageRun> _run;
};

TEST_F(CinematicStage, SignalArrivalPlaysEveryPageToItsCheckpointByTapsAlone) {
    Open("story/strange_signal/signal_arrival", "signal_arrival");
    EXPECT_EQ(Page(), "title");
    EXPECT_EQ(State(), "WaitingChapterInput");
    Do("wait 1");
    Shot("title");
    TapThrough("title");
    EXPECT_EQ(Page(), "letter");
    Do("wait 1.5");
    Shot("letter");
    TapThrough("letter");
    EXPECT_EQ(Page(), "arrival");
    EXPECT_EQ(State(), "PlayingCinematic") << "a cutscene after the title plays as a cinematic";
    Do("wait 4.8");
    Shot("arrival");
    TapThrough("arrival");
    EXPECT_EQ(Page(), "signal");
    TapThrough("signal");
    EXPECT_EQ(Page(), "rope");
    // The story's view factory loads the quick-time input's template before the input takes taps.
    AwaitVisible("Pad");
    EXPECT_EQ(State(), "PlayingQte");
    Shot("rope");
    // Four pulls finish the rope, and half a second later the next page stands.
    for (int tap = 0; tap < 4; ++tap) {
        Do("tap Pad");
        Do("wait 0.3");
    }
    Do("wait 0.5");
    EXPECT_EQ(Page(), "lamp");
    TapThrough("lamp");
    EXPECT_TRUE(_run->Done);
    // The checkpoint is read from the preferences; a string there means that it was written.
    const Json saved = Do("pref TellAgainData.story/strange_signal/signal_arrival").At("value");
    ASSERT_TRUE(saved.IsString());
}

TEST_F(CinematicStage, WithAutoPlayTheQuickTimeEventIsTappedByItself) {
    Open("story/strange_signal/signal_arrival", "signal_arrival");
    Resolve<Game::Features::InGameDebug::IAutoPlayer>()->SetAutoPlayer(true);
    for (const char* page : {"title", "letter", "arrival", "signal"})
        TapThrough(page);
    ASSERT_EQ(Page(), "rope");
    AwaitVisible("Pad");
    // No tap is sent from here on, so only the auto player can turn the page.
    Await("the rope to be pulled without a tap", [&] { return Page() != "rope"; }, 10);
    EXPECT_EQ(Page(), "lamp");
}

TEST_F(CinematicStage, LighthouseStormPlaysToItsEndAtTheTallerScreen) {
    Open("story/lighthouse_shine/lighthouse_storm", "lighthouse_storm", {768, 1024});
    Do("wait 1");
    Shot("storm_title_768");
    TapThrough("title");
    EXPECT_EQ(Page(), "storm");
    Do("wait 4");
    Shot("storm_768");
    TapThrough("storm");
    ASSERT_EQ(Page(), "crank");
    // Counted before the crank, as the sound may have played already; only the two new chimes
    // matter.
    const int chimes = Audio::TimesPlayed("story_lamp");
    // The loop stops with the page, so no tap is sent to a pad that has gone. Thirty taps are the
    // limit for a crank that does not turn.
    for (int tap = 0; tap < 30 && Page() == "crank"; ++tap) {
        Do("tap Pad");
        Do("wait 0.2");
        if (tap == 3)
            Shot("crank_768");
    }
    EXPECT_EQ(Page(), "shine");
    Do("wait 3");
    EXPECT_EQ(Audio::TimesPlayed("story_lamp"), chimes + 2) << "the wick catches, and the shine's timeline rings";
    Shot("shine_768");
    TapThrough("shine");
    EXPECT_TRUE(_run->Done);
    const Json mira = Do("story").At("characters").Items()[1];
    EXPECT_EQ(mira.At("name").AsString(), "Mira");
}

/// The storm's crank asks for taps; a player who never taps is not held there: Mira comes to turn it with him a
/// little later, and the story goes on to the lamp's shine.
TEST_F(CinematicStage, LeftUntappedTheStormsCrankIsTurnedWithMirasHelpAndTheStoryGoesOn) {
    Open("story/lighthouse_shine/lighthouse_storm", "lighthouse_storm");
    TapThrough("title");
    TapThrough("storm");
    ASSERT_EQ(Page(), "crank");
    AwaitVisible("Pad");
    double untouched = 0;
    // Time is counted in quarter seconds without a tap. The help must come after more than 5 s, to
    // leave a player room to act, and before 30 s.
    for (; untouched < 30 && Page() == "crank"; untouched += 0.25)
        Do("wait 0.25");
    EXPECT_EQ(Page(), "crank_help") << "the crank still waits for taps after 30 s";
    EXPECT_GT(untouched, 5) << "a player who taps has the time to turn it";
    EXPECT_FALSE(IsVisible("Pad")) << "the event's input goes with it";
    Do("wait 1.5");
    Shot("crank_help");
    TapThrough("crank_help");
    EXPECT_EQ(Page(), "shine");
    TapThrough("shine");
    EXPECT_TRUE(_run->Done);
}

TEST_F(CinematicStage, TheOpeningFitsTheNarrowestScreen) {
    // At 1 to 2.33 this is the narrowest shape used here; 1080 by 2400 is 1 to 2.22.
    Open("story/strange_signal/signal_arrival", "signal_arrival", {540, 1260});
    Do("wait 1");
    Shot("title_1260");
    TapThrough("title");
    Do("wait 1.5");
    Shot("letter_1260");
    TapThrough("letter");
    Do("wait 4.8");
    Shot("arrival_1260");
    TapThrough("arrival");
    EXPECT_EQ(Page(), "signal");
}

TEST_F(CinematicStage, ATapShowsThePanelAndSkipEndsTheStageAtOnce) {
    Open("story/strange_signal/signal_arrival", "signal_arrival");
    TapThrough("title");
    TapThrough("letter");
    ASSERT_EQ(Page(), "arrival");
    Do("wait 1");
    Do("tap 270 300");
    Do("wait 0.4");
    EXPECT_TRUE(Tappable("Buttons/Skip")) << "the panel shows rewind, skip and home";
    EXPECT_TRUE(Tappable("Buttons/Rewind"));
    EXPECT_TRUE(Tappable("Buttons/Home"));
    Shot("panel");
    // With the 0.4 s above, 3.6 s have passed since the tap, just over the 3 s the panel stays.
    Do("wait 3.2");
    EXPECT_FALSE(Tappable("Buttons/Skip")) << "it hides 3 s after the last tap";
    ShowPanel();
    Do("tap Buttons/Skip");
    Do("wait 0.5");
    EXPECT_TRUE(_run->Done) << "skip ends the stage at once";
    // Resolved from the stage's own container, which is where the run got its panel.
    EXPECT_TRUE(_stage->Resolve<StoryControlPanelRule>()->LastSkipState())
        << "the story state passes the skippable cinematics that follow";
    // A skipped stage saves its checkpoint too, as one played to the end does.
    EXPECT_TRUE(Do("pref TellAgainData.story/strange_signal/signal_arrival").At("value").IsString());
}

// A mouse's click reaches the window as a press and a release that come within one frame, and so does a quick tap.
TEST_F(CinematicStage, AClickWhosePressAndReleaseComeInOneFrameSkipsAsATapDoes) {
    Open("story/strange_signal/signal_arrival", "signal_arrival");
    TapThrough("title");
    TapThrough("letter");
    ASSERT_EQ(Page(), "arrival");
    Do("wait 1");
    ShowPanel();
    const Json skip = Do("tree Buttons/Skip").At("nodes").Items().front();
    const auto& rect = skip.At("rect").Items();
    // The rectangle holds x, y, width and height, so a button at 100 that is 60 wide has its
    // middle at 130.
    const Vec2 middle(rect[0].AsFloat() + rect[2].AsFloat() / 2, rect[1].AsFloat() + rect[3].AsFloat() / 2);
    // The three events are pushed with no frame between them, so press and release are handled
    // together. The move comes first to bring the pointer over the button.
    for (const auto kind :
         {WindowEvent::Kind::PointerMove, WindowEvent::Kind::PointerDown, WindowEvent::Kind::PointerUp})
        Input::Push({.Type = kind, .Position = middle});
    Do("wait 0.5");
    EXPECT_TRUE(_run->Done) << "one click on skip ends the stage";
}

TEST_F(CinematicStage, OnceSkippedNoPageStartsAndNoneIsInPlay) {
    Open("story/strange_signal/signal_arrival", "signal_arrival");
    TapThrough("title");
    TapThrough("letter");
    ASSERT_EQ(Page(), "arrival");
    std::vector<std::string> started;
    // Owns the subscription below. It is made after arrival has begun, so the list holds only
    // pages that start from now on.
    const Ref<Object> listener = Make<Object>();
    Game::InnermostContainer()->Resolve<Vantrel::Storyteller::IStoryGameplay>()->PageStarted.Subscribe(
        listener.Get(), [&started](Vantrel::Storyteller::PageData& page) { started.push_back(page.ID()); });
    Do("wait 1");
    ShowPanel();
    Do("tap Buttons/Skip");
    // Ten looks across one second, the first right after the tap, so even a page that shows for a
    // moment between two others is likely to be caught.
    for (int step = 0; step < 10; ++step) {
        EXPECT_EQ(Page(), "") << "after " << step * 0.1 << " s";
        Do("wait 0.1");
    }
    EXPECT_TRUE(_run->Done);
    EXPECT_THAT(started, testing::IsEmpty());
}

TEST_F(CinematicStage, SkipOverTheLetterSkipsTheStageRatherThanTheParagraph) {
    Open("story/strange_signal/signal_arrival", "signal_arrival");
    TapThrough("title");
    ASSERT_EQ(Page(), "letter");
    Do("wait 1");
    ShowPanel();
    // An assertion that stops the test, since without the panel the tap below would land on the
    // letter.
    ASSERT_TRUE(Tappable("Buttons/Skip")) << "the panel shows over the letter, not under its dimmer";
    Shot("letter_panel");
    Do("tap Buttons/Skip");
    Do("wait 0.5");
    EXPECT_TRUE(_run->Done) << "skip ends the stage at once, however far the letter has typed";
    EXPECT_TRUE(_stage->Resolve<StoryControlPanelRule>()->LastSkipState());
}

TEST_F(CinematicStage, HomeLeavesForTheMainScreenAndTellsTheStoryStateSo) {
    Open("story/strange_signal/signal_arrival", "signal_arrival");
    TapThrough("title");
    TapThrough("letter");
    Do("wait 1");
    ShowPanel();
    Do("tap Buttons/Home");
    Do("wait 0.4");
    EXPECT_TRUE(_fsm->WentHome);
    EXPECT_TRUE(_stage->Resolve<StoryControlPanelRule>()->RequestedGoHome) << "so the rewind is not carried over";
    EXPECT_FALSE(Tappable("Buttons/Skip"));
}

// Left at its chapter's title, as home or the next stage leaves it, the stage takes its wait for the skip button
// along: visit after visit, nothing of the stages left behind runs on.
TEST_F(CinematicStage, AStageLeftAtItsTitleLeavesNothingRunning) {
    Open("story/strange_signal/signal_arrival", "signal_arrival");
    // Counts the running tasks by name, so it depends on WaitForSkip staying part of that task's
    // name.
    const auto skipWaits = [] {
        return std::ranges::count_if(LiveTaskNames(),
                                     [](const std::string& name) { return name.find("WaitForSkip") != name.npos; });
    };
    std::size_t running = 0;
    for (int visit = 0; visit < 4; ++visit) {
        SCOPED_TRACE(Format("visit {0}", visit));
        ASSERT_EQ(Page(), "title");
        EXPECT_EQ(skipWaits(), 1) << "the skip button is live over the title";
        _run->Leave();
        Do("wait 0.5");
        ASSERT_TRUE(_run->Done);
        EXPECT_EQ(skipWaits(), 0);
        // The first visit sets the measure, once whatever starts only once is running. Each later
        // visit must come back to the same number after it is left, so a single task left behind
        // per visit shows up at the second.
        if (visit == 0)
            running = LiveTaskNames().size();
        EXPECT_EQ(LiveTaskNames().size(), running);
        PlayAgain();
    }
}

TEST_F(CinematicStage, RewindGradesTheStoryAndRunsFasterUntilAQuickTimeEvent) {
    Open("story/strange_signal/signal_arrival", "signal_arrival");
    TapThrough("title");
    TapThrough("letter");
    Do("wait 1");
    ShowPanel();
    Do("tap Buttons/Rewind");
    Do("wait 0.5");
    // Rewind is seen in three places: the time scale, the lines of the effect and the grading of
    // the camera's picture.
    EXPECT_FLOAT_EQ(FrameTime::Scale(), 3) << "the story's rewind time scale";
    EXPECT_TRUE(IsVisible("RewindEffect/Lines"));
    ASSERT_TRUE(Grading()) << "the camera's picture goes through the rewind's lookup";
    EXPECT_NEAR(Grading()->Blend, 0.4f, 1e-4f) << "faded in";
    EXPECT_EQ(Redrawn(), Kind::Whole) << "a graded screen is drawn whole even when nothing moved";
    Shot("rewind");
    // Time runs three times as fast here, but the taps are still spaced by the same waits.
    TapThrough("arrival");
    TapThrough("signal");
    ASSERT_EQ(Page(), "rope");
    Do("wait 0.3");
    EXPECT_FLOAT_EQ(FrameTime::Scale(), 1) << "rewind stops for a quick-time event";
    EXPECT_FALSE(Grading()) << "the lookup faded out and went";
    // The component itself must go, not only its effect, or the screen would go on being drawn
    // whole.
    EXPECT_FALSE(Camera::Main()->GetComponent<ColorGrading>());
    EXPECT_EQ(Redrawn(), Kind::Nothing) << "partial redraws are back";
    for (int tap = 0; tap < 4; ++tap) {
        Do("tap Pad");
        Do("wait 0.3");
    }
    Do("wait 0.5");
    EXPECT_EQ(Page(), "lamp");
    // The player did not press rewind again: the event only suspended it.
    EXPECT_FLOAT_EQ(FrameTime::Scale(), 3) << "and comes back after it";
    EXPECT_TRUE(Grading()) << "with its look";
}

TEST_F(CinematicStage, ATapStormLeavesTheCutscenePlayableAndARestartFindsThePeopleWhereTheyStood) {
    Open("story/strange_signal/signal_arrival", "signal_arrival");
    TapThrough("title");
    TapThrough("letter");
    ASSERT_EQ(Page(), "arrival");
    // One tap per frame of about 1/60 s, 3600 at most, which is a minute of story.
    for (int frame = 0; frame < 60 * 60 && Page() == "arrival"; ++frame) {
        Do("tap 270 420");
        Do("wait 0.0167");
    }
    // Does nothing if the storm of taps has already ended the page.
    TapThrough("arrival");
    TapThrough("signal");
    ASSERT_EQ(Page(), "rope") << "the storm of taps passed";
    const Json story = Do("story");
    const Json orrick = story.At("characters").Items()[0];
    const Json mira = story.At("characters").Items()[1];
    EXPECT_EQ(orrick.At("vertex").AsString(), "Stall");
    EXPECT_EQ(mira.At("vertex").AsString(), "Beside") << "at his elbow for the rope";

    Do("restart");
    AwaitState("MahjongState");
    Do("wait 2");
    // Set up but not played, so the places and poses read below can only be those kept from before
    // the restart.
    Do("stage story/strange_signal/signal_arrival still");
    Do("wait 0.5");
    const Json again = Do("story");
    EXPECT_EQ(again.At("characters").Items()[0].At("vertex").AsString(), "Stall") << "where the signal left him";
    EXPECT_EQ(again.At("characters").Items()[1].At("vertex").AsString(), "Beside");
    EXPECT_EQ(again.At("characters").Items()[1].At("pose").AsString(), mira.At("pose").AsString());
    EXPECT_EQ(again.At("characters").Items()[0].At("skins").Items()[0].AsString(), "keeper");
}

/// A cinematic at one of the screen's shapes.
struct Showing {
    const char* Folder;
    const char* StageId;
    Vec2Int Size;
};

// GoogleTest finds this by argument lookup and prints the stage and size in a failure instead of
// raw bytes.
void PrintTo(const Showing& showing, std::ostream* out) {
    *out << showing.StageId << " at " << showing.Size.x << "x" << showing.Size.y;
}

class CinematicPeople : public CinematicStage, public testing::WithParamInterface<Showing> {
protected:
    /// A bubble that has grown to its size.
    static bool BubbleStands() {
        // Just under full size counts as grown, as an animated scale may end a rounding error
        // short of 1.
        return std::ranges::any_of(Scenes::FindAll<Game::Components::Bubbles::SpeechView>(Search::Active),
                                   [](const auto& view) { return view->GetNode().LocalScale().x >= 0.999f; });
    }

    Testing::StoryFaces::EveryFrame _everyFrame;
};

/// The whole story, tapped through as a player would, is looked at whenever someone has spoken up (each time a
/// bubble stands) and now and then while a quick-time event asks for taps: everyone in the scene then stands on the
/// screen, not only the speaker. `STORY_PEOPLE_SHOTS=FOLDER` keeps a picture
/// of each look.
TEST_P(CinematicPeople, EveryoneWhoSpeaksStandsOnTheScreenUncoveredUnderABubbleThatPointsAtThem) {
    const Showing showing = GetParam();
    // Set before Open, so the check also covers the frames in which the game and the stage start.
    _eachFrame = [this] { _everyFrame.Check(); };
    Open(showing.Folder, showing.StageId, showing.Size);
    std::vector<std::string> faults;
    int looks = 0;
    std::string linesShown;
    // Scales with the screen: for 540 by 960 it is (270, 288).
    const Vec2 story(showing.Size.x * 0.5f, showing.Size.y * 0.3f);
    int padTaps = 0;
    Testing::StoryFaces::Cast cast;
    // At 0.4 s a round this allows 600 rounds. The time spent waiting for whole lines is not
    // counted.
    for (double waited = 0; waited < 240 && !_run->Done; waited += 0.4) {
        // Watched in every round, also when no look follows, so the cast is up to date when
        // speakers are checked.
        cast.Watch(Do("story"));
        const bool asksForTaps = Tappable("Pad");
        // Under a pad without a bubble, looks come at the first round, the seventh, the thirteenth
        // and so on. The counter stands still while a bubble is up, because the left side has then
        // already decided.
        if (BubbleStands() || (asksForTaps && padTaps++ % 6 == 0)) {
            // A quick-time event's taps do not wait for a line to type out.
            if (!asksForTaps)
                Testing::StoryFaces::AwaitWholeLines(*_driver);
            ++looks;
            // A line still standing since the last picture is no new one.
            const std::string lines = Testing::StoryFaces::StandingLines();
            // The exchange stores the new lines and gives back the old ones. With no lines
            // standing it is not reached, so looks at a silent event keep their pictures.
            const bool again = !lines.empty() && std::exchange(linesShown, lines) == lines;
            if (const char* folder = std::getenv("STORY_PEOPLE_SHOTS"); folder && !again)
                _driver->Shot(fmt::format("{}/{}_{}x{}_{:02}_{}.png", folder, showing.StageId, showing.Size.x,
                                          showing.Size.y, looks, Page()));
            // Faults are gathered rather than asserted on the spot, so one run through the story
            // reports all it finds, each text once.
            std::vector<std::string> seen = Testing::StoryFaces::Faults(*_driver, Page());
            std::ranges::move(Testing::StoryFaces::SpeakerFaults(*_driver, Page(), &cast), std::back_inserter(seen));
            std::ranges::move(Testing::StoryFaces::PanelFaults(*_driver, Page()), std::back_inserter(seen));
            for (std::string& fault : seen)
                if (!Contains(faults, fault))
                    faults.push_back(std::move(fault));
        }
        if (asksForTaps)
            Do("tap Pad");
        else
            _driver->TapAt(story);
        Do("wait 0.4");
    }
    EXPECT_TRUE(_run->Done);
    // Guards against passing with nothing looked at: at least five looks are needed.
    EXPECT_GT(looks, 4) << "people spoke";
    EXPECT_THAT(faults, testing::IsEmpty());
    EXPECT_THAT(_everyFrame.Faults(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryShape, CinematicPeople,
                         testing::ValuesIn(std::vector<Showing>{
                             {"story/strange_signal/signal_arrival", "signal_arrival", {720, 1280}},
                             {"story/strange_signal/signal_arrival", "signal_arrival", {540, 960}},
                             {"story/strange_signal/signal_arrival", "signal_arrival", {540, 1260}},
                             {"story/strange_signal/signal_arrival", "signal_arrival", {768, 1024}},
                             {"story/strange_signal/signal_arrival", "signal_arrival", {540, 1200}},
                             {"story/strange_signal/signal_arrival", "signal_arrival", {1080, 2400}},
                             {"story/lighthouse_shine/lighthouse_storm", "lighthouse_storm", {720, 1280}},
                             {"story/lighthouse_shine/lighthouse_storm", "lighthouse_storm", {540, 960}},
                             {"story/lighthouse_shine/lighthouse_storm", "lighthouse_storm", {540, 1260}},
                             {"story/lighthouse_shine/lighthouse_storm", "lighthouse_storm", {768, 1024}},
                             {"story/lighthouse_shine/lighthouse_storm", "lighthouse_storm", {540, 1200}},
                             {"story/lighthouse_shine/lighthouse_storm", "lighthouse_storm", {1080, 2400}}}),
                         [](const testing::TestParamInfo<Showing>& info) {
                             // GoogleTest needs a unique name of letters, digits and underscores
                             // for each case, such as signal_arrival_720x1280.
                             return std::string(info.param.StageId) + "_" + std::to_string(info.param.Size.x) + "x" +
                                    std::to_string(info.param.Size.y);
                         });

}
}

namespace Pelagrin {
namespace {

using DriverCinematic = Scenario;

// The driver's `stage` takes the player's way into a cinematic, through the story state: its panel's skip ends the
// stage as it does in the story, and the main screen follows a stage that was only looked at, which stays unvisited:
// drawn, with the views that stepped aside for the stage, not a black screen.
TEST_F(DriverCinematic, TheStageCommandPlaysACinematicThePlayersWaySoThatItsSkipEndsIt) {
    Start({.Size = {540, 960}});
    AwaitState("MahjongState");
    Do("wait 2");
    Do("stage story/strange_signal/signal_arrival");
    AwaitState("StoryState");
    // Searches the tree as the fixture's Tappable does, since this test runs on the plain
    // Scenario.
    const auto skipTappable = [this] {
        const Json tree = Do("tree Buttons/Skip");
        for (const Json& node : tree.At("nodes").Items())
            if (node.At("path").AsString().ends_with("Buttons/Skip") && node.At("tappable").AsBool())
                return true;
        return false;
    };
    // Up to 40 taps over 16 s, as the stage starts from its beginning and the first taps may go to
    // the story rather than the panel.
    for (int tap = 0; tap < 40 && !skipTappable(); ++tap) {
        Do("tap 270 300");
        Do("wait 0.4");
    }
    ASSERT_TRUE(skipTappable()) << "a tap on the story shows its panel";
    Do("tap Buttons/Skip");
    Do("wait 0.2");
    EXPECT_TRUE(Do("story").At("cutscene").At("page").IsNull()) << "the stage ends at once";
    AwaitState("GameState");
    const auto roadmap =
        Game::InnermostContainer()->Resolve<Game::Features::ProgressSystem::IStoryRoadmapProgressProvider>();
    // Active and not Visited: a stage opened by the command and skipped does not move the player's
    // progress.
    EXPECT_EQ(roadmap->GetStageStatus("signal_arrival"), Core::Data::StageStatus::Active);
    // The state can change before the screen is back, so this waits until some node of the main
    // screen takes taps.
    Await("the main screen to show", [this] {
        const Json tree = Do("tree ViewRoot/Gameplay/MainScreen");
        for (const Json& node : tree.At("nodes").Items())
            if (node.At("tappable").AsBool())
                return true;
        return false;
    });
}

}
}
