#include "engine/assets/assets.h"
#include "engine/render/camera.h"
#include "engine/ui/scroll_view.h"
#include "game/features/events/competitions/leaderboard/simple_scroll.h"
#include "runtime/files.h"
#include "runtime/format.h"
#include "support/engine_fixture.h"

#include <gmock/gmock.h>

namespace Pelagrin::Game::Features::Events::LeaderboardScroller {
namespace {

/// A cell that shows the number it was given.
class NumberCell final : public SimpleScrollItem<int, int> {
public:
    void Initialize(const int& data, std::function<void(int)>) override { Shown = data; }
    int Shown = -1;
};
REGISTER_TYPE(NumberCell);

class NumberList final : public SimpleScroll<int, int, NumberCell> {};
REGISTER_TYPE(NumberList);

/// A window 700 by 300 over a content that the list sizes, and cells 200 by 100.
class RecyclingList : public EngineFixture {
protected:
    RecyclingList() {
        Files::WriteText(_overlay.Path() / "lists/cell.template.json",
                         R"({"name": "Cell", "size": [200, 100], "NumberCell": {}})");
        Assets::SetOverlay(_overlay.Path());
    }
    ~RecyclingList() override { Assets::SetOverlay({}); }

    /// `options` are the list's own members, as a template sets them.
    Handle<NumberList> Open(std::string_view options, int count, int cell = 0) {
        _root = BuildInCanvas(Format(R"({{"name": "List", "size": [700, 300], "children": [
            {{"name": "Viewport", "anchor": "stretch", "RectMask": {{}}, "ScrollView": {{"content": "Content"}},
             "children": [{{"name": "Content", "anchor": "stretch_top", "pivot": "top_left", "size": [0, 300]}}]}}],
            "NumberList": {{"prefab": "lists/cell", "scrollRect": "Viewport", "selfRoot": "Viewport", {0}}}}})",
                                     options));
        const Handle<NumberList> list = _root->GetComponent<NumberList>();
        std::vector<int> numbers(static_cast<size_t>(count));
        std::iota(numbers.begin(), numbers.end(), 0);
        list->Initialize(numbers, nullptr, cell);
        RunFrames();
        return list;
    }

    /// The numbers in sight, each checked against the slot its cell stands in.
    static std::vector<int> Shown(const NumberList& list) {
        std::vector<int> shown;
        for (const auto& cell : list.Items()) {
            if (!cell->Active())
                continue;
            EXPECT_EQ(cell->Shown, cell->Slot);
            shown.push_back(cell->Shown);
        }
        std::ranges::sort(shown);
        return shown;
    }

    /// From the list's centre, by `by` screen pixels, in steps as a finger moves.
    void Drag(Vec2 by) {
        const Vec2 from = WorldToScreen(*_root, Vec3(_root->WorldRect().Center(), 0));
        Press(from);
        for (int step = 1; step <= 10; ++step)
            MoveTo(from + by * (static_cast<float>(step) / 10));
        Release();
    }

    Files::TemporaryFolder _overlay;
    Handle<Node> _root;
};

TEST_F(RecyclingList, AHorizontalListKeepsAFewColumnsThatAlwaysShowTheirOwnElement) {
    const Handle<NumberList> list = Open(R"("isHorizontal": true, "left": 30, "right": 30, "columnSpacing": 10)", 30);
    const Handle<ScrollView> scroll = list->Scroll();
    EXPECT_TRUE(scroll->Horizontal);
    EXPECT_FALSE(scroll->Vertical);
    EXPECT_EQ(scroll->Content->Size().x, 30 + 30 * 200 + 29 * 10 + 30);
    // Seven hundred over a pitch of 210 is four columns, and one more to come in while another leaves.
    EXPECT_EQ(list->Items().size(), 5U);
    EXPECT_THAT(Shown(*list), testing::ElementsAre(0, 1, 2, 3));

    for (float offset = 0; offset <= 30 * 210.f; offset += 170) {
        scroll->SetOffset({offset, 0});
        RunFrames(2);
        const std::vector<int> shown = Shown(*list);
        ASSERT_FALSE(shown.empty());
        EXPECT_LE(shown.back() - shown.front(), 4) << offset;
        EXPECT_EQ(shown.size(), static_cast<size_t>(shown.back() - shown.front() + 1)) << offset;
    }
    // A jump, across more columns than there are views, shows the cell where the first stands at rest: behind the left
    // margin, with the edge of the column before it in sight.
    list->ScrollToCell(12, false);
    RunFrames();
    EXPECT_EQ(scroll->Offset().x, 12 * 210);
    EXPECT_THAT(Shown(*list), testing::ElementsAre(11, 12, 13, 14, 15));
    list->ScrollToCell(2, true);
    Wait(0.6);
    EXPECT_EQ(scroll->Offset().x, 2 * 210);
    EXPECT_THAT(Shown(*list), testing::ElementsAre(1, 2, 3, 4, 5));
}

TEST_F(RecyclingList, SizedRowsStretchAcrossTheContentInProportionAndCentredListsStandMidWindow) {
    struct Case {
        std::string_view Options;
        Vec2 Cell;
        Vec2 FirstAnchor;
    };
    const Case cases[] = {
        // The content is as wide as the window, 700: less the margins and the gap beside the rows.
        {R"("isAutoSize": true, "left": 20, "right": 20, "columnSpacing": 10)", {650, 325}, {0, -162.5f}},
        {R"("isAutoPadding": true, "top": 10)", {200, 100}, {0, -60}},
        {R"("isAutoPadding": true, "isHorizontal": true)", {200, 100}, {350, -50}},
        {R"("isHorizontal": true, "left": 40, "top": 5)", {200, 100}, {140, -55}},
    };
    for (const Case& each : cases) {
        const Handle<NumberList> list = Open(each.Options, 8);
        EXPECT_EQ(list->RowSize(), each.Cell) << each.Options;
        EXPECT_EQ(list->Anchors().front(), each.FirstAnchor) << each.Options;
        EXPECT_EQ(NodeOf(list->Items().front())->Size(), each.Cell) << each.Options;
        _root->DestroyNow();
    }
}

TEST_F(RecyclingList, ASnappingListGlidesToTheNearestCellHalfASecondAfterTheFingerLeaves) {
    struct Case {
        std::string_view Options;
        Vec2 Drag;
        /// Between the offsets at which the cells stand; none when the list does not snap.
        float Pitch;
    };
    const Case cases[] = {
        {R"("isHorizontal": true, "columnSpacing": 10, "isAutoSnapping": true)", {-250, 0}, 210},
        // Rows and a bit upwards: the row that the list stands nearest to, not the first.
        {R"("isAutoSnapping": true)", {0, 430}, 100},
        {R"("isHorizontal": true, "columnSpacing": 10)", {-250, 0}, 0},
    };
    for (const Case& each : cases) {
        const Handle<NumberList> list = Open(each.Options, 30);
        const Handle<ScrollView> scroll = list->Scroll();
        scroll->Deceleration = 0;
        Drag(each.Drag);
        RunFrames(2);
        EXPECT_TRUE(list->IsEndDrag());
        const Vec2 released = scroll->Offset();
        EXPECT_GT(std::max(released.x, released.y), 100) << each.Options;
        Wait(0.3);
        EXPECT_EQ(scroll->Offset(), released) << "still waiting: " << each.Options;
        Wait(1);
        const float moved = std::max(released.x, released.y);
        const float landed = std::max(scroll->Offset().x, scroll->Offset().y);
        if (each.Pitch == 0)
            EXPECT_EQ(landed, moved) << each.Options;
        else
            EXPECT_NEAR(landed, std::round(moved / each.Pitch) * each.Pitch, 0.01) << each.Options;
        _root->DestroyNow();
    }
}
TEST_F(RecyclingList, AFingerOnAGlidingListStopsItWhereItIsAndKeepsThePendingSnapFromComing) {
    const Handle<NumberList> list = Open(R"("isHorizontal": true, "isAutoSnapping": true)", 30);
    const Handle<ScrollView> scroll = list->Scroll();
    const Vec2 centre = WorldToScreen(*_root, Vec3(_root->WorldRect().Center(), 0));
    list->ScrollToCell(20, true);
    Wait(0.05);
    Press(centre);
    Release();
    const float stopped = scroll->Offset().x;
    EXPECT_GT(stopped, 0);
    EXPECT_LT(stopped, 20 * 200);
    Wait(1);
    EXPECT_EQ(scroll->Offset().x, stopped);

    scroll->Deceleration = 0;
    Drag({-250, 0});
    const float released = scroll->Offset().x;
    Wait(0.2);
    Press(centre);
    Wait(1);
    Release();
    EXPECT_EQ(scroll->Offset().x, released) << "no snap while the finger rests";
}

}
}
