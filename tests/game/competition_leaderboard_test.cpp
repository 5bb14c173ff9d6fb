/*
 * Drives a leaderboard that shows many rows through a few reused views, keeps a copy of the
 * player's row in sight and glides from the player's old place to the new one. The first fixture
 * builds the list from a small template; Open sets the shared LeaderboardStorage positions and
 * then initializes the view with generated members. Its tests scroll, then read back which places
 * are shown and which anchor holds the copy. The last test does the same in the sample scene,
 * where a reload replaces the view.
 */
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"
#include "game/features/events/competitions/leaderboard/competition_leaderboard.h"
#include "game/features/events/competitions/leaderboard/leaderboard_sample.h"
#include "support/engine_fixture.h"

#include <gmock/gmock.h>

namespace Pelagrin::Game::Features::Events::LeaderboardScroller {
namespace {

/// A list 700 high of rows 132 high, with the copy's three anchors, as the leaderboard popup has it.
constexpr std::string_view ListTemplate = R"({"name": "List", "size": [860, 700], "children": [
        {"name": "Viewport", "anchor": "stretch", "RectMask": {}, "ScrollView": {"content": "Content"}, "children": [
            {"name": "Content", "anchor": "stretch_top", "pivot": "top", "size": [0, 100]}]},
        {"name": "TopAnchor", "anchor": "top", "position": [0, -66]},
        {"name": "MiddleAnchor", "anchor": "center"},
        {"name": "BottomAnchor", "anchor": "bottom", "position": [0, 66]}],
    "CompetitionLeaderboardScroll": {"prefab": "events/competitions/golden_cup/row", "scrollRect": "Viewport",
        "selfRoot": "Viewport", "bottomAnchor": "BottomAnchor", "middleAnchor": "MiddleAnchor", "topAnchor": "TopAnchor",
        "topAnchorValue": -40, "bottomAnchorValue": -660, "bottomAnchorResultStateValue": -660},
    "CompetitionEventLeaderboardScrollView": {"leaderboardScroll": "."}})";

class CompetitionLeaderboardList : public EngineFixture {
protected:
    void SetUp() override {
        _root = BuildInCanvas(ListTemplate);
        _view = _root->GetComponent<CompetitionEventLeaderboardScrollView>();
        _list = _view->GetScroll();
    }

    /// Places 1 to `count`; the player holds `playerPlace`.
    static Leaderboard Members(int count, int playerPlace) {
        // Cups fall as the place grows, from 999 for place 1 to 900 for place 100, so the members
        // arrive in rank order.
        Leaderboard leaderboard;
        leaderboard.CurrentPosition = playerPlace;
        for (int place = 1; place <= count; ++place)
            leaderboard.Players.push_back({.PlayerName = "Rival " + std::to_string(place),
                                           .IsPlayer = place == playerPlace,
                                           .Position = place,
                                           .CupsCount = 1000 - place});
        return leaderboard;
    }
    void Open(int count, int playerPlace, int lastPlace) {
        // Both positions are static and count from 0, while Members counts places from 1. They are
        // written before Initialize so that the opening finds them; left alone, they would carry
        // over from an earlier test.
        LeaderboardStorage::CurrentPosition = playerPlace - 1;
        LeaderboardStorage::LastPosition = lastPlace - 1;
        // Kept in a field so that a test can ask later whether the opening has finished.
        _opening = _view->Initialize(nullptr, Members(count, playerPlace));
        RunFrames();
    }
    void ScrollTo(float offset) {
        _list->Scroll()->SetOffset({0, offset});
        RunFrames(2);
    }
    /// The rows in sight, by their place, each checked against the member that it shows.
    std::vector<int> ShownPlaces() const {
        std::vector<int> places;
        // Idle views are skipped. Slot, index, name and position must agree, so a reused view that
        // kept part of its former member fails here. The views need not stand in screen order,
        // hence the sort.
        for (const auto& item : _list->Items()) {
            if (!item->Active())
                continue;
            const LeaderboardArgs& shown = item->Shown();
            EXPECT_EQ(shown.Index, item->Slot);
            EXPECT_EQ(shown.PlayerName, "Rival " + std::to_string(shown.Position));
            places.push_back(shown.Position);
        }
        std::ranges::sort(places);
        return places;
    }
    std::string PinnedUnder() const {
        const auto copy = _list->PinnedCopy();
        return copy ? NodeOf(copy)->Parent()->Name() : "";
    }

    Handle<Node> _root;
    Handle<CompetitionEventLeaderboardScrollView> _view;
    Handle<CompetitionLeaderboardScroll> _list;
    Task<> _opening;
};

TEST_F(CompetitionLeaderboardList, AHundredRowsShareAFewViewsThatAlwaysShowTheirOwnMember) {
    Open(100, 100, 100);
    // A window of 700 over rows of 132 holds five whole rows and 40 more, which can be split
    // between two cut rows. Seven views are therefore enough for a hundred members.
    EXPECT_EQ(_list->Items().size(), 7U);
    // The last steps, 12750 and 13000, lie beyond 13200 - 700 = 12500, the furthest full window,
    // and must show rows too. With seven views the first and last place differ by at most 6.
    for (float offset = 0; offset <= 100 * 132.f; offset += 250) {
        ScrollTo(offset);
        const auto places = ShownPlaces();
        ASSERT_FALSE(places.empty());
        EXPECT_LE(places.back() - places.front(), 6);
    }
    // A jump further than the views reach lands whole.
    _list->ScrollToCell(1, false);
    RunFrames();
    EXPECT_THAT(ShownPlaces(), testing::ElementsAre(1, 2, 3, 4, 5, 6));
    _list->ScrollToCell(100, false);
    RunFrames();
    EXPECT_THAT(ShownPlaces(), testing::ElementsAre(1, 2, 3, 4, 5, 6));
}

TEST_F(CompetitionLeaderboardList, TheCopyOfThePlayersRowStaysAtTheEdgeWhileTheRowIsOutOfSight) {
    Open(40, 20, 20);
    EXPECT_EQ(PinnedUnder(), "");
    // Row 20 spans 2508 to 2640. At offset 0 it lies below the window, so the copy sits at the
    // bottom; at 5280 - 700 = 4580 it lies above, and the copy moves to the top.
    ScrollTo(0);
    EXPECT_EQ(PinnedUnder(), "BottomAnchor");
    ScrollTo(40 * 132.f - 700);
    EXPECT_EQ(PinnedUnder(), "TopAnchor");

    // A tap on the copy brings the row back in half a second.
    Tap(NodeOf(_list->PinnedCopy())->Find("Background"));
    Wait(0.6);
    EXPECT_EQ(PinnedUnder(), "");
    EXPECT_THAT(ShownPlaces(), testing::Contains(20));
}

TEST_F(CompetitionLeaderboardList, ABetterPlaceOpensAtTheOldOneAndGlidesToTheNew) {
    Open(40, 10, 30);
    EXPECT_THAT(ShownPlaces(), testing::Contains(30));
    EXPECT_EQ(PinnedUnder(), "MiddleAnchor");
    // While the copy stands for it, the player's own row is hidden by its alpha, so that it is not
    // seen twice. The loop checks it only if one of the views holds that row.
    for (const auto& item : _list->Items())
        if (item->IsLocalPlayer())
            EXPECT_EQ(NodeOf(item)->GetComponent<CanvasGroup>()->Alpha, 0);

    // After one second the list still shows place 30; by 2.2 seconds it has reached place 10 and
    // the rows are visible again.
    Wait(1.0);
    EXPECT_THAT(ShownPlaces(), testing::Contains(30));
    Wait(1.2);
    EXPECT_THAT(ShownPlaces(), testing::Contains(10));
    EXPECT_EQ(LeaderboardStorage::LastPosition, 10);
    for (const auto& item : _list->Items())
        EXPECT_EQ(NodeOf(item)->GetComponent<CanvasGroup>()->Alpha, 1);
    Wait(0.6);
    EXPECT_TRUE(_opening.IsDone());
}

}
}

namespace Pelagrin::Game::Features::Events::LeaderboardScroller {
namespace {

class LeaderboardSampleScene : public EngineFixture {};

TEST_F(LeaderboardSampleScene, EachReloadReplacesTheListWhichGlidesFromTheOldPlaceToTheNew) {
    const Handle<Node> scene = BuildInCanvas(R"({"template": "events/competitions/sample/sample"})");
    const auto controller = scene->GetComponent<LeaderboardController>();
    Tap(scene->Find("Reload"));
    RunFrames();
    const Handle<LeaderboardView> first = controller->View();
    Tap(scene->Find("Reload"));
    // The handle to the first view turns false once that view is destroyed, which shows that the
    // second reload removed it and did not just add another.
    RunFrames();
    EXPECT_FALSE(first);
    ASSERT_TRUE(controller->View());

    const auto list = controller->View()->Scroll();
    // Reads the names from the text of the active rows, so the checks see what is displayed and
    // not the data behind it.
    const auto shown = [&] {
        std::vector<std::string> names;
        for (const auto& item : list->Items())
            if (item->Active())
                names.push_back(NodeOf(item)->Find("Name")->GetComponent<Text>()->GetText());
        return names;
    };
    EXPECT_THAT(shown(), testing::Contains("Orrick 75"));
    EXPECT_TRUE(list->PinnedCopy());
    // By then the rows around the old place, such as Orrick 75, have left the window, and the
    // player's row is in sight together with Orrick 24.
    Wait(2.2);
    EXPECT_THAT(shown(), testing::AllOf(testing::Contains("YOU"), testing::Contains("Orrick 24")));
    EXPECT_THAT(shown(), testing::Not(testing::Contains("Orrick 75")));
}

}
}
