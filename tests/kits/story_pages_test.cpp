/*
 * Walks stories from page to page and plays cutscenes from a small timeline, checking where each
 * ends and what it leaves behind. In the story tests a scripted page names its successor, a
 * gameplay registered for that page type records the page and answers the next one, and the engine
 * follows the answers until there is none. The engine's signals are written to one list, so their
 * order can be compared. The cutscene tests build a director from JSON and let it run, pause, be
 * cancelled or be stopped by a marker.
 */
#include "engine/timeline/playable_director.h"
#include "kits/storyteller/pages/cutscene.h"
#include "support/engine_fixture.h"

namespace Vantrel::Storyteller {
namespace {

using namespace Pelagrin;
using Cutscene::CutsceneListeners;
using Cutscene::CutscenePageData;

/// A page that names where it goes; its gameplay records what it played.
class StepPage final : public PageData {
public:
    std::string Next;
    bool Fails = false;
    // An empty Next is listed as a link too, and the story treats it as an end, not as a page it
    // lacks.
    std::vector<std::string> Links() const override { return {Next}; }
    // The engine takes this link when the gameplay fails and so cannot answer one itself.
    std::string FallbackLink() const override { return Next; }
};

class StepGameplay final : public IPageGameplay<StepPage> {
public:
    std::vector<std::string> Played;
    // No test completes it, so a page that waits on it ends through its token alone.
    CompletionSource<> Gate;
    bool Waits = false;
    /// As a cutscene page does: a cancel ends the page with its next page.
    bool AnswersCancel = false;

    // Notes the page before it waits, so a cancelled page still counts as played. Without Waits
    // nothing suspends, and a whole story runs to its end inside the engine's Play call.
    Task<GameplayResult> Play(Ref<StepPage> page, bool, CancellationToken ct) override {
        Played.push_back(page->ID());
        if (Waits && AnswersCancel)
            co_await SuppressCancellation(WithCancellation(Gate.GetTask(), ct));
        else if (Waits)
            co_await WithCancellation(Gate.GetTask(), ct);
        // Comes after the waiting, so a page can be recorded and still fail.
        if (page->Fails)
            throw std::runtime_error("the director is missing");
        // The page itself turns the id into a page, which works once it has been added to a story.
        co_return GameplayResult{page->Follow(page->Next)};
    }
};

Ref<StepPage> Step(std::string id, std::string next) {
    auto page = Make<StepPage>();
    page->m_id = std::move(id);
    page->Next = std::move(next);
    return page;
}

class StoryGameplayTest : public EngineFixture {
protected:
    // The four signals share one list, so a test can check the order between them, such as "end a"
    // coming before "start b".
    StoryGameplayTest() {
        _engine->AddPageGameplay<StepPage>(_steps);
        std::vector<std::string>* events = &_events;
        _engine->StoryStarted.Subscribe(Callback<>::Unowned([events] { events->push_back("story started"); }));
        _engine->PageStarted.Subscribe(
            Callback<PageData&>::Unowned([events](PageData& page) { events->push_back("start " + page.ID()); }));
        _engine->PageComplete.Subscribe(
            Callback<PageData&>::Unowned([events](PageData& page) { events->push_back("end " + page.ID()); }));
        _engine->StoryEnded.Subscribe(Callback<>::Unowned([events] { events->push_back("story ended"); }));
    }

    // The start is stored without being looked up, so a test can name a page that the story does
    // not have.
    Ref<StoryData> Story(std::vector<Ref<StepPage>> pages, std::string start) {
        auto story = Make<StoryData>();
        for (Ref<StepPage>& page : pages)
            story->AddPage(page);
        story->m_startingPage = std::move(start);
        return story;
    }

    Ref<StoryGameplay> _engine = Make<StoryGameplay>();
    Ref<StepGameplay> _steps = Make<StepGameplay>();
    std::vector<std::string> _events;
};

TEST_F(StoryGameplayTest, WalksFromTheStartingPageThroughTheLinksAndTellsOfEachPage) {
    // No link leads to "c", so the first run leaves it out; it is there for the second run to
    // start from.
    const Ref<StoryData> story = Story({Step("a", "b"), Step("b", ""), Step("c", "a")}, "a");
    const Task<> play = _engine->Play(story, nullptr, false, {});
    ASSERT_TRUE(play.IsDone());
    // Reading the result would rethrow an error that ended the story, which being done alone does
    // not show.
    play.Result();
    EXPECT_EQ(_events,
              (std::vector<std::string>{"story started", "start a", "end a", "start b", "end b", "story ended"}));
    EXPECT_FALSE(_engine->CurrentPage());

    _events.clear();
    // The given page overrides the starting page: the walk is c, a, b. Played was not cleared, so
    // the list checked next begins with the a and b of the first run.
    _engine->Play(story, story->Find("c"), false, {}).Result();
    EXPECT_EQ(_steps->Played, (std::vector<std::string>{"a", "b", "c", "a", "b"})) << "a starting page is honoured";
}

// An empty story is no error: it ends normally and still sends both signals, so a listener that
// waits for the end is not left hanging.
TEST_F(StoryGameplayTest, AStoryWithoutAStartingPagePlaysNothing) {
    _engine->Play(Make<StoryData>(), nullptr, false, {}).Result();
    EXPECT_EQ(_events, (std::vector<std::string>{"story started", "story ended"}));
}

TEST_F(StoryGameplayTest, NoPageStartsOnceTheTokenIsCancelled) {
    _steps->Waits = true;
    CancellationSource cancel;
    // Play runs straight into the first page and stops at its gate, so the cancel that follows
    // hits a page in play.
    const Task<> play = _engine->Play(Story({Step("a", "b"), Step("b", "")}, "a"), nullptr, false, cancel.Token());
    cancel.Cancel();
    RunFrames(2);
    ASSERT_TRUE(play.IsDone());
    // The cancel is passed on to the caller and is not logged and skipped as a failing page is.
    EXPECT_THROW(play.Result(), OperationCancelled);
    EXPECT_EQ(_steps->Played, std::vector<std::string>{"a"});
    EXPECT_FALSE(_engine->CurrentPage()) << "none is in play";

    // A page that answers the cancel with its next page: that page neither starts nor is said to be in play.
    _steps->Played.clear();
    _steps->AnswersCancel = true;
    _events.clear();
    CancellationSource skip;
    const Task<> skipped = _engine->Play(Story({Step("a", "b"), Step("b", "")}, "a"), nullptr, false, skip.Token());
    skip.Cancel();
    RunFrames(2);
    ASSERT_TRUE(skipped.IsDone());
    EXPECT_THROW(skipped.Result(), OperationCancelled);
    // The page ended in good order, so "end a" is there. The token is looked at again before "b"
    // starts, and a cancelled story sends no "story ended".
    EXPECT_EQ(_events, (std::vector<std::string>{"story started", "start a", "end a"}));
    EXPECT_FALSE(_engine->CurrentPage());
}

// The error is logged with its message, and the story goes on at the page's fallback link, here
// "after".
TEST_F(StoryGameplayTest, APageThatFailsIsSkippedWithAnErrorAndTheStoryGoesOn) {
    const Ref<StepPage> broken = Step("broken", "after");
    broken->Fails = true;
    _engine->Play(Story({broken, Step("after", "")}, "broken"), nullptr, false, {}).Result();
    EXPECT_EQ(_steps->Played, (std::vector<std::string>{"broken", "after"}));
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the director is missing"), std::string::npos) << errors[0];
}

TEST_F(StoryGameplayTest, ALoopOrADanglingLinkEndsTheStoryWithAnErrorAndTheCheckNamesThePage) {
    // The walk plays a and b and stops when it is led back to a, so a loop costs one error and
    // does not run forever.
    const Ref<StoryData> looping = Story({Step("a", "b"), Step("b", "a")}, "a");
    _engine->Play(looping, nullptr, false, {}).Result();
    EXPECT_EQ(_steps->Played, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_EQ(looping->Problems(), std::vector<std::string>{"page \"b\" leads back to \"a\": the story loops"});

    // Holds three faults at once. They are listed page by page with the starting page last, and
    // pages are counted from 0, so "page 1" is the second one.
    const Ref<StoryData> dangling = Story({Step("a", "nowhere"), Step("a", "")}, "start");
    EXPECT_EQ(dangling->Problems(), (std::vector<std::string>{"page \"a\" leads to \"nowhere\", which the story lacks",
                                                              "page 1: the id \"a\" is used twice",
                                                              "the starting page \"start\" is not in the story"}));
    // At run time the same dangling link logs one error after the page has played, and Play
    // returns without throwing.
    _engine->Play(Story({Step("a", "nowhere")}, "a"), nullptr, false, {}).Result();
    EXPECT_EQ(TakeErrors().size(), 1u);
}

// The engine knows a gameplay for StepPage alone, and a cutscene page does not fall back to it.
// The missing gameplay reaches the caller as an exception, unlike an error thrown while a page
// plays.
TEST_F(StoryGameplayTest, LooksUpTheGameplayByThePagesExactType) {
    auto story = Make<StoryData>();
    story->AddPage(Make<CutscenePageData>());
    story->m_pages[0]->m_id = "cut";
    story->m_startingPage = "cut";
    const Task<> play = _engine->Play(story, nullptr, false, {});
    EXPECT_THROW(play.Result(), std::out_of_range);
    // A page type has one gameplay; a second one is refused and does not replace the first.
    EXPECT_THROW(_engine->AddPageGameplay<StepPage>(_steps), std::invalid_argument);
}

// The id is looked up first and the type checked afterwards. The search does not go on to the
// second "x", although that one has the asked type.
TEST_F(StoryGameplayTest, GetDataAnswersTheFirstPageWithTheIdWhenItIsOfTheAskedType) {
    auto story = Make<StoryData>();
    story->AddPage(Step("x", ""));
    auto cut = Make<CutscenePageData>();
    cut->m_id = "x";
    story->AddPage(cut);
    EXPECT_TRUE(story->GetData<StepPage>("x"));
    EXPECT_FALSE(story->GetData<CutscenePageData>("x"));
    EXPECT_EQ(story->PagesOfType<CutscenePageData>().size(), 1u);
}

/// A timeline of 1 s with a skip marker at 0.4 s on its second track.
const char* const Director = R"({"name": "Cut", "PlayableDirector": {"Timeline": {"length": 1, "tracks": [
    {"$type": "ActivationTrack", "bind": "Thing", "clips": [{"start": 0, "duration": 1}]},
    {"$type": "ActivationTrack", "bind": "Thing", "clips": [], "markers": [{"$type": "SkipMarker", "time": 0.4}]}]}},
    "children": [{"name": "Thing"}]})";

// The skip listener is what turns the marker at 0.4 s into an end. Tests that need the timeline to
// run past the marker clear the list first.
class CutsceneTest : public EngineFixture {
protected:
    CutsceneTest() {
        _listeners->Items.push_back(Make<Cutscene::SkipListener>());
        _node = Build(Director);
        _director = _node->GetComponent<PlayableDirector>();
    }

    Ref<CutsceneListeners> _listeners = Make<CutsceneListeners>();
    Handle<Node> _node;
    Handle<PlayableDirector> _director;
};

TEST_F(CutsceneTest, ASkipMarkerStopsTheDirectorAndEndsThePlay) {
    auto cutscene = Make<Cutscene::Cutscene>(_director, _listeners);
    const Task<> play = cutscene->Play({});
    EXPECT_FALSE(cutscene->Token().IsCancelled());
    // Stays short of the marker at 0.4 s; the next wait goes past it but not to the timeline's end
    // at 1 s, so the marker must be what ended the play.
    Wait(0.3);
    EXPECT_FALSE(play.IsDone());
    Wait(0.2);
    ASSERT_TRUE(play.IsDone());
    EXPECT_EQ(_director->State(), PlayState::Stopped);
    EXPECT_NEAR(_director->Time(), 0.4f, 0.02f);
    // The second call answers a finished task instead of starting the director again.
    EXPECT_TRUE(cutscene->Play({}).IsDone()) << "a cutscene plays once";
}

// A cancel is a normal way to end a cutscene here: the director is stopped and the task completes
// without throwing, so the caller can go on to the next page.
TEST_F(CutsceneTest, PausingHoldsThePlayAndACancelStopsTheDirectorButCompletesNormally) {
    _listeners->Items.clear();
    auto cutscene = Make<Cutscene::Cutscene>(_director, _listeners);
    CancellationSource cancel;
    const Task<> play = cutscene->Play(cancel.Token());
    Wait(0.2);
    cutscene->Pause();
    const float held = _director->Time();
    // Longer than the 1 s timeline, so a director that was not really held would have finished.
    Wait(1.5);
    EXPECT_FALSE(play.IsDone());
    EXPECT_NEAR(_director->Time(), held, 0.001f);
    cutscene->Resume();
    Wait(0.1);
    EXPECT_GT(_director->Time(), held);
    cancel.Cancel();
    RunFrames(2);
    ASSERT_TRUE(play.IsDone());
    play.Result();
    EXPECT_EQ(_director->State(), PlayState::Stopped);
}

// The second page has no director, as it serves as a link target and is not played.
TEST_F(CutsceneTest, ACutscenePageAnswersItsNextPageAndStopsTheTimelineThatAnEarlierPageLeftRunning) {
    auto story = Make<StoryData>();
    auto first = Make<CutscenePageData>();
    first->m_id = "first";
    first->m_director = _director;
    first->m_nextPage = "second";
    auto second = Make<CutscenePageData>();
    second->m_id = "second";
    // Both pages join the story before playing, since the first finds "second" through it.
    story->AddPage(first);
    story->AddPage(second);
    _listeners->Items.clear();
    auto gameplay = Make<Cutscene::CutsceneGameplay>(_listeners);
    const Ref<Cutscene::Cutscene> running = gameplay->StartNewCutscene(*first);
    running->Play({});
    // Ends the cutscene but leaves its director going, which sets up the running timeline that the
    // next play has to deal with.
    running->Skip(false);
    Wait(0.1);
    EXPECT_EQ(_director->State(), PlayState::Playing) << "it plays on in the background";
    const Task<GameplayResult> played = gameplay->Play(first, false, {});
    // Enough for the full second of the timeline, even if it starts again from 0.
    Wait(1.2);
    ASSERT_TRUE(played.IsDone());
    EXPECT_EQ(played.Result().nextPageData, Ref<PageData>(second));
}

}
}
