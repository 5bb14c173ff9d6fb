#include <map>
#include <set>

#include "driver/puzzle_access.h"
#include "engine/input/hit_test.h"
#include "engine/render/screen.h"
#include "main_screen_scenario.h"
#include "puzzle/api/progress.h"

namespace Pelagrin::Game {
namespace {

class LevelEntry : public MainScreenScenario {
protected:
    /// From a new start on the main screen at that shape, with the levels before it passed (and by default every
    /// lesson seen), plays the level.
    void EnterLevel(int level, bool lessonsSeen = true, Vec2 size = {1080, 1920}) {
        _driver.reset();
        OpenMainScreen();
        Screen::SetSize(size);
        SetLevelNumber(level - 1);
        if (lessonsSeen)
            for (const Mahjong::API::TutorialTypes lesson : EnumValues<Mahjong::API::TutorialTypes>())
                Resolve<Mahjong::API::IMahjongProgress>()->MarkTutorialViewed(lesson);
        _driver->Wait(1);
        AwaitUnlocked();
        _driver->Tap("GoMahjongButton/Play");
    }
    /// Taps, in the first frame in which one answers `when`, one of the free tiles that the level's opening brings.
    Handle<Mahjong::IChip> TapATile(const std::string& what,
                                    const std::function<bool(const Mahjong::IChip&, float off, float width)>& when) {
        Handle<Mahjong::IChip> tapped;
        Await(what, [&] {
            if (!PuzzleSession())
                return false;
            const HitTest hits;
            for (const Handle<Mahjong::IChip>& tile : TilesOnField()) {
                const float width = tile->ChipShape().GetRect(tile->RootPosition).Width;
                if (tile->Root().IsActive() && !tile->Overlap() && !tile->IsBlocked && tile->Interactable() &&
                    TapReaches(hits, *tile) && when(*tile, glm::distance(tile->Position(), tile->RootPosition), width))
                    tapped = tile;
            }
            return bool(tapped);
        });
        _driver->TapAt(TapPointOf(*tapped));
        return tapped;
    }
    /// One from the first frame in which it is drawn in its place.
    Handle<Mahjong::IChip> TapATileAtTheOpeningsEnd(int level, bool lessonsSeen = true) {
        EnterLevel(level, lessonsSeen);
        return TapATile("a free tile in its place",
                        [](const Mahjong::IChip&, float off, float width) { return off <= width / 10; });
    }
};

/// What a frame of a level's entry shows: each tile's face where it is drawn, and whether the main screen shows.
struct EntryFrame {
    std::map<const Node*, Vec2> Faces;
    bool ShowsTheTray = false;
    bool ShowsTheMainScreen = false;
};

EntryFrame Look() {
    EntryFrame frame;
    for (const Handle<Node>& face : FindAllVisible("Chips/Chip/Face"))
        frame.Faces[face.Get()] = Vec2(face->Position());
    frame.ShowsTheTray = !FindAllVisible("SlotRow/Slots").empty();
    frame.ShowsTheMainScreen = !FindAllVisible("MainScreen/Column").empty();
    return frame;
}

bool SamePlace(Vec2 a, Vec2 b) {
    return glm::distance(a, b) < 0.01f;
}

// Frame by frame from the tap on Play until the level takes its first tap: no tile is drawn where it waits for its
// turn to fly in (at 1280x720 they stood in two blocks at the screen's sides for half a second), and nothing of the
// main screen stands over the level once its tray is up (the columns' buttons stayed until the slide's end).
TEST_F(LevelEntry, NoTileShowsBeforeItFliesInAndNoMainScreenButtonOverTheLevelAtEveryShape) {
    for (const Vec2& size :
         {Vec2(540, 960), Vec2(540, 1260), Vec2(720, 1280), Vec2(768, 1024), Vec2(1080, 2400), Vec2(1280, 720)}) {
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        _driver.reset();
        OpenMainScreen();
        Screen::SetSize(size);
        SetLevelNumber(11);
        _driver->Wait(1);
        AwaitUnlocked();
        std::vector<EntryFrame> frames;
        _eachFrame = [&] { frames.push_back(Look()); };
        _driver->Tap("GoMahjongButton/Play");
        Await("the level's first turn", [] { return Game::DescribeGame().State == "MahjongState"; });
        Await("the tiles in their places", [&] {
            return frames.size() > 2 && !frames.back().Faces.empty() && [&] {
                for (const auto& [face, rect] : frames.back().Faces)
                    if (!SamePlace(rect, frames[frames.size() - 2].Faces[face]))
                        return false;
                return true;
            }();
        });
        _driver->Wait(1);
        _eachFrame = nullptr;
        const EntryFrame settled = Look();

        // A tile in flight may seem to stop for a frame where its ease turns; one that waits stands for many.
        constexpr int LongestPause = 3;
        std::map<const Node*, int> standingFor;
        int standing = 0;
        int underTheMainScreen = 0;
        for (size_t index = 1; index < frames.size(); ++index) {
            for (const auto& [face, place] : frames[index].Faces) {
                const auto before = frames[index - 1].Faces.find(face);
                const auto settledPlace = settled.Faces.find(face);
                const bool moving = before == frames[index - 1].Faces.end() || !SamePlace(before->second, place);
                const bool placed = settledPlace != settled.Faces.end() && SamePlace(settledPlace->second, place);
                standingFor[face] = moving || placed ? 0 : standingFor[face] + 1;
                if (standingFor[face] > LongestPause)
                    ++standing;
            }
            if (frames[index].ShowsTheTray && frames[index].ShowsTheMainScreen)
                ++underTheMainScreen;
        }
        EXPECT_EQ(standing, 0) << "frames of tiles drawn standing away from their places";
        EXPECT_EQ(underTheMainScreen, 0) << "frames with the main screen over the level's tray";
        _driver->Shot(testing::TempDir() + Format("level_entry_{0}x{1}.png", size.x, size.y));
    }
}

// The last tiles of an opening look in place a few frames before the first turn starts: a tap on one, from the first
// frame in which it stands free and in its place, is the first move (at level 16 three taps were dropped in a row).
TEST_F(LevelEntry, ATapOnAFreeTileInItsPlaceAtTheOpeningsEndIsTheFirstMove) {
    for (const int level : {12, 16}) {
        SCOPED_TRACE(Format("level {0}", level));
        const Handle<Mahjong::IChip> tapped = TapATileAtTheOpeningsEnd(level);
        Await("the tile in the slot row", [&] { return !tapped || !tapped->OnField(); }, 5);
    }
}

// In landscape the last tiles land from further away and swing past their places by a quarter of their width: a tap
// on one as it swings back was dropped, in the frames after the first that the tap above takes.
TEST_F(LevelEntry, ATapOnATileSwingingBackIntoItsPlaceInLandscapeIsTheFirstMove) {
    EnterLevel(16, true, {1280, 720});
    std::set<const Mahjong::IChip*> arrived;
    const Handle<Mahjong::IChip> swinging =
        TapATile("a free tile swung past its place", [&](const Mahjong::IChip& tile, float off, float width) {
            if (off <= width / 10)
                arrived.insert(&tile);
            return arrived.contains(&tile) && off > width / 5;
        });
    Await("the tile in the slot row", [&] { return !swinging || !swinging->OnField(); }, 5);
}

// Such a tap waits for the first turn, and the player may have gone on by then: the tile flew into the row behind the
// leave question that the back button had brought. A level's first lesson shows that turn's move itself: the tap was
// made before it, and level 12 never showed its ice.
TEST_F(LevelEntry, AnOpeningsTapIsDroppedWhenThePlayerGoesOnBeforeTheFirstTurn) {
    const Handle<Mahjong::IChip> beforeBack = TapATileAtTheOpeningsEnd(16);
    _driver->PressKey("Escape");
    AwaitVisible("ExitPopup/Panel/Leave");
    _driver->Wait(1);
    EXPECT_TRUE(beforeBack->OnField()) << "behind the leave question";
    _driver->PressKey("Escape");
    Await("the question to close", [] { return !IsVisible("ExitPopup/Panel/Leave"); });
    _driver->Wait(1);
    EXPECT_TRUE(beforeBack->OnField()) << "once the question is closed";

    const Handle<Mahjong::IChip> beforeLesson = TapATileAtTheOpeningsEnd(12, false);
    AwaitVisible("Tutorials/TutorialHand/Hand");
    _driver->Wait(1);
    EXPECT_TRUE(beforeLesson->OnField()) << "before the lesson";
}

}
}
