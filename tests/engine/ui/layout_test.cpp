/*
 * Builds small canvas trees from JSON, has their layout groups arrange them, and compares the
 * rectangles that result. The groups are arranged either at once through Layout::Rebuild or by
 * running frames, which also shows what a later change of size, text or children does.
 */
#include "engine/text/text.h"
#include "engine/ui/layout.h"
#include "support/engine_fixture.h"

namespace Pelagrin {
namespace {

class LayoutTest : public EngineFixture {
protected:
    /// Each active child as "x,y wxh", from the group's top left.
    static std::string Places(const Node& group) {
        std::string text;
        for (const Ref<Node>& child : group.Children()) {
            const Rect rect = child->WorldRect();
            if (child->IsActive()) {
                // World y grows upwards, so the distance from the top is the group's upper edge
                // minus the child's.
                text += fmt::format("{},{} {}x{}; ", RoundToInt(rect.X - group.WorldRect().X),
                                    RoundToInt(group.WorldRect().Max().y - rect.Max().y), rect.Width, rect.Height);
            }
        }
        return text;
    }
};

TEST_F(LayoutTest, GroupsArrangeTheirChildren) {
    // The plain row needs 100 + 60 + 60 and two gaps of 10, which is 240 of 300, so it starts at
    // 30. In the flow, 100 + 50 + 60 is 210 and a third child would make 320, so that child wraps;
    // the first line starts at 45 and the second, 60 wide, at 120.
    const std::pair<const char*, const char*> cases[] = {
        {R"("RowLayout": {"spacing": 10})", "30,90 100x20; 140,80 60x40; 210,90 60x20; "},
        {R"("RowLayout": {"align": "BottomRight", "reverse": true})", "200,180 100x20; 140,160 60x40; 80,180 60x20; "},
        {R"("ColumnLayout": {"align": "Top", "stretch": true, "padding": [10, 0, 20, 5]})",
         "10,5 270x20; 10,25 270x40; 10,65 270x20; "},
        {R"("GridLayout": {"cellSize": [140, 50], "spacing": 20, "align": "TopLeft"})",
         "0,0 140x50; 160,0 140x50; 0,70 140x50; "},
        {R"("FlowLayout": {"spacing": [50, 10], "align": "Bottom"})", "45,150 100x20; 195,130 60x40; 120,180 60x20; "},
    };
    for (const auto& [layout, places] : cases) {
        // The odd pivot and anchor must not shift a child, and the inactive one of size 500 must
        // take no room.
        const Handle<Node> group = BuildInCanvas(std::string(R"({"size": [300, 200], "children": [
            {"size": [100, 20], "pivot": "top_left"}, {"size": [60, 40]}, {"size": 500, "active": false},
            {"size": [60, 20], "anchor": "bottom"}], )") +
                                                 layout + "}");
        Layout::Rebuild(group);
        EXPECT_EQ(Places(*group), places) << layout;
    }
}

TEST_F(LayoutTest, AFlexibleChildTakesWhatIsLeftAlsoWhenThatShrinks) {
    const Handle<Node> row = BuildInCanvas(R"({"size": [300, 20], "RowLayout": {}, "children": [
        {"size": [100, 20]}, {"size": [0, 20], "LayoutElement": {"flexible": 1}}]})");
    RunFrames();
    // By now the flexible child has grown to 200. It must give 100 back, so its share cannot be
    // worked out from its present size.
    row->SetSize({200, 20});
    RunFrames();
    EXPECT_EQ(Places(*row), "0,0 100x20; 100,0 100x20; ");
}

TEST_F(LayoutTest, NestedFittersFollowWrappedTextInOneFrame) {
    const Handle<Node> bubble = BuildInCanvas(R"({"ColumnLayout": {"padding": 20, "stretch": true, "fitChildren": true},
        "ContentSizeFitter": {"width": true, "height": true, "maxWidth": 400},
        "children": [{"name": "Label", "Text": {"text": "Hi", "size": 50, "wrap": true}}]})");
    const Handle<Text> text = bubble->GetComponentInChildren<Text>();
    RunFrames();
    EXPECT_NEAR(bubble->Size().x, text->PreferredSize().x + 40, 0.1f);

    text->SetText("A sentence that is far too long for one line");
    RunFrames();
    EXPECT_EQ(bubble->Size().x, 400);
    // The width stops at 400, and the padding of 20 on both sides leaves the text 360 to wrap in.
    EXPECT_NEAR(bubble->Size().y, text->PreferredSize(360).y + 40, 0.1f);
    EXPECT_GT(text->Layout().LineCount, 2);
}

TEST_F(LayoutTest, AChildThatCodeMovedStaysUntilTheArrangementChanges) {
    const Handle<Node> row = BuildInCanvas(R"({"RowLayout": {}, "children": [{"name": "A", "size": 100}]})");
    RunFrames();
    row->Find("A")->SetLocalPosition(Vec2(0, 300));
    RunFrames();
    EXPECT_EQ(row->Find("A")->LocalPosition().y, 300);
    Node::Create("B", row)->SetSize({100, 100});
    RunFrames();
    // The second child makes the row 200 wide, so A's centre goes to -50, and the height set by
    // code is lost.
    EXPECT_EQ(row->Find("A")->LocalPosition(), Vec3(-50, 0, 0));
}

}
}
