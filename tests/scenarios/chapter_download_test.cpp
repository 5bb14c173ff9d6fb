/*
 * Sends the game through the loader with a chapter's content only on an overlaid server, online
 * and offline, and checks which state it ends in. The bundle's note serves as the proof of a
 * download, since it exists nowhere else. The failing path runs through the connection popup over
 * a closed curtain, which either retries or gives up.
 */
#include "core/services/story_provider.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/coming_soon.h"
#include "scenarios/story_scenario.h"

namespace Pelagrin::Game {
namespace {

/// The first chapter's content is on the server only, and a chapter of its own announces what is coming.
class ChapterDownload : public ShellScenario {
protected:
    // The local and the server catalog are equal, so nothing counts as updated at first. The
    // overlays must be in place before the game boots and reads them.
    void SetUp() override {
        const char* catalog = R"({"first": {"File": "first.bundle", "Size": 4000000}})";
        Overlay("catalogs/story.catalog.json", catalog);
        Overlay("content_server/story.catalog.json", catalog);
        Overlay("content_server/first.bundle", R"({"story/first/note.json": {}})");
        Overlay("story/roadmap.config.json", R"({"$type": "RoadmapAsset", "Roadmap": {"Chapters": [
            {"Id": "First", "ContentKeys": ["first"], "Stages": [
                {"Id": "arrival", "Type": "Cinematic", "SceneName": "story/test/town"}]},
            {"Id": "Next", "Stages": [{"Id": "soon", "Type": "ComingSoon", "SceneName": "story/test/town"}]}]}})");
        BootToGameState();
    }

    void EnterLoaderOffline() {
        // Offline before the loader starts, so that its download fails and brings up the popup.
        SetOnline(false);
        FSM::GoLoader(StateMachine(), {FSM::LoadingMode::DownloadAssetsAndLoadScene});
        AwaitView("INoConnectionPopupView");
        _driver->Wait(1);
    }
    static bool IsDownloaded() { return Assets::Exists("story/first/note.json"); }

    // Stands in a dummy for the cinematic player, so reaching the story state needs no real
    // cutscene.
    ScopedStagePlayer _cinematic{Core::Data::StageType::Cinematic,
                                 ScopedStagePlayer::Of<Features::Story::DummyGameplay>()};
};

TEST_F(ChapterDownload, RetryingOverTheClosedCurtainDownloadsTheContent) {
    EnterLoaderOffline();
    EXPECT_TRUE(Scenes::FindFirst<Components::ICurtain>());
    _driver->Tap("NoConnectionPopup/Apply");
    _driver->Wait(2);
    EXPECT_TRUE(IsShown("INoConnectionPopupView")) << "still offline";

    SetOnline(true);
    _driver->Tap("NoConnectionPopup/Apply");
    // stoi reads only the leading digits, so a percent sign after them does no harm.
    Await("half of the bar", [] { return std::stoi(TextOf("Percent")) >= 50; });
    AwaitState("StoryState");
    EXPECT_TRUE(IsDownloaded());
    AwaitOpenCurtain();
}

TEST_F(ChapterDownload, GivingUpOpensTheSameCurtainOnTheMainScreen) {
    EnterLoaderOffline();
    // Kept before the popup closes, to show that the one curtain found later is this one and not a
    // second.
    Handle<Components::ICurtain> curtain = Scenes::FindFirst<Components::ICurtain>();
    _driver->Tap("NoConnectionPopup/Close");
    AwaitState("GameState");
    EXPECT_THAT(Scenes::FindAll<Components::ICurtain>(), testing::ElementsAre(curtain));
    AwaitOpenCurtain();
    EXPECT_FALSE(IsDownloaded());
    EXPECT_FALSE(IsShown("IProgressLoaderView"));
}

TEST_F(ChapterDownload, AComingSoonStageFetchesTheLastVisitedChapter) {
    // With arrival visited the active stage is soon, whose chapter names no content, so the
    // download must come from the chapter before.
    Resolve<Features::ProgressSystem::IStoryRoadmapProgressProvider>()->MarkStageVisited("arrival");
    FSM::GoLoader(StateMachine(), {FSM::LoadingMode::DownloadAssetsAndLoadScene});
    AwaitState("StoryState");
    EXPECT_TRUE(IsDownloaded());
}

TEST_F(ChapterDownload, NewCatalogsMoveThePlayerOntoTheNewRoadmap) {
    Resolve<Features::ProgressSystem::IStoryRoadmapProgressProvider>()->MarkStageVisited("arrival");
    // An empty server catalog differs from the local one, which makes it new. Prologue now
    // precedes the visited arrival and so counts as visited too.
    Overlay("content_server/story.catalog.json", "{}");
    Overlay("story/roadmap.config.json", R"({"$type": "RoadmapAsset", "Roadmap": {"Chapters": [
        {"Id": "First", "Stages": [{"Id": "prologue", "Type": "Cinematic"}, {"Id": "arrival", "Type": "Cinematic"}]},
        {"Id": "Next", "Stages": [{"Id": "soon", "Type": "ComingSoon"}]}]}})");
    _driver->Restart();
    AwaitState("GameState");

    auto roadmap = Resolve<Features::ProgressSystem::IStoryRoadmapProgressProvider>();
    EXPECT_EQ(roadmap->GetStageStatus("prologue"), Core::Data::StageStatus::Visited);
    EXPECT_EQ(roadmap->GetActiveStage()->Id, "soon");
    EXPECT_FALSE(Core::Services::StoryData::IsUpdated);
}

}
}
