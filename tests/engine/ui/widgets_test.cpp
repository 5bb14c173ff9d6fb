/*
 * Plays taps, swipes and typed text against toggles, a text field, a scroll view and a recycling
 * list, and checks the state and the events that follow. Widgets are built from JSON or a kit
 * template. The list gets its lines from a source that names each view after its line, so a check
 * can tell which line a reused view shows.
 */
#include "engine/input/input.h"
#include "engine/text/text.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/text_field.h"
#include "engine/ui/toggle.h"
#include "support/engine_fixture.h"

namespace Pelagrin {
namespace {

class WidgetsTest : public EngineFixture {
protected:
    /// Upwards from the middle of the screen, by `step` pixels a frame.
    static void Swipe(float step, int frames) {
        // The finger stays down afterwards, so the caller has to release it. A negative step goes
        // downwards.
        Press({540, 960});
        for (int frame = 1; frame <= frames; ++frame)
            MoveTo({540, 960 + step * static_cast<float>(frame)});
    }
};

TEST_F(WidgetsTest, AGroupKeepsOneToggleOn) {
    const Handle<Node> group = BuildInCanvas(R"({"ToggleGroup": {}, "RowLayout": {}, "children": [
        {"name": "A", "size": 100, "Toggle": {"isOn": true, "onLook": "Tick"}, "children": [{"name": "Tick"}]},
        {"name": "B", "size": 100, "Toggle": {}}]})");
    std::string heard;
    // The handler copies its toggle, since the loop's reference is gone by the time of the taps.
    // Indexing "-+" with the bool gives '-' for off and '+' for on.
    for (const Handle<Toggle>& toggle : group->GetComponentsInChildren<Toggle>())
        toggle->OnValueChanged.Subscribe(toggle.Get(),
                                         [&, toggle](bool on) { heard += toggle->GetNode().Name() + "-+"[on]; });
    RunFrames();

    Tap(group->Find("B"));
    Tap(group->Find("B"));
    // A goes off before B comes on, and the second tap on B neither switches it off nor raises an
    // event.
    EXPECT_EQ(heard, "A-B+");
    EXPECT_FALSE(group->Find("Tick")->IsActive());
}

TEST_F(WidgetsTest, ATextFieldTakesWhatItsValidatorAndLimitAllow) {
    const Handle<Node> node = BuildInCanvas(R"({"template": "ui/kit/text_field", "TextField": {"characterLimit": 4}})");
    const Handle<TextField> field = node->GetComponent<TextField>();
    field->SetValidator(field, [](const std::string&, int, char32_t typed) { return typed == U' ' ? 0 : typed; });
    std::vector<std::string> ended;
    field->OnEndEdit.Subscribe(field.Get(), [&](const std::string& text) { ended.push_back(text); });
    auto type = [](std::string text) { Input::Push({.Type = WindowEvent::Kind::Text, .Text = std::move(text)}); };

    type("unheard");
    Tap(node);
    // The validator drops the space by returning 0, the limit of 4 keeps "Яж<b" and drops the c,
    // and Backspace then takes the b. The limit counts characters: those four take six bytes in
    // UTF-8.
    type("Я ж<bc");
    Input::Push({.Type = WindowEvent::Kind::KeyDown, .Text = "Backspace"});
    // A tap outside the field ends the edit, so the text typed next goes nowhere.
    TapAt({10, 10});
    type("unheard");
    RunFrames();

    EXPECT_THAT(ended, testing::ElementsAre("Яж<"));
    EXPECT_EQ(node->Find("Label")->GetComponent<Text>()->GetText(), "Яж<");
    EXPECT_FALSE(node->Find("Placeholder")->IsActive());
}

TEST_F(WidgetsTest, AScrollViewTakesTheTouchFromAButtonCoastsAndSpringsBack) {
    const Handle<Node> node = BuildInCanvas(R"({"template": "ui/kit/scroll_view", "overrides": {"Content": {
        "children": [{"name": "Row", "size": [700, 2968], "Button": {}}]}}})");
    const Handle<ScrollView> view = node->GetComponent<ScrollView>();
    int clicks = 0;
    node->GetComponentInChildren<Button>()->OnClick.Subscribe(node.Get(), [&] { ++clicks; });
    RunFrames();

    Swipe(-30, 10);
    // The finger moved 300 pixels past the start, and the content follows only part of the way.
    EXPECT_THAT(view->Offset().y, testing::AllOf(testing::Lt(-50), testing::Gt(-200)));
    Release();
    Wait(1.5);
    EXPECT_NEAR(view->Offset().y, 0, 0.01f);

    Swipe(20, 11);
    // The finger moved 220 pixels; the first 20 go by before the view takes the touch over from
    // the button.
    EXPECT_NEAR(view->Offset().y, 200, 0.01f);
    Release();
    Wait(0.5);
    EXPECT_GT(view->Offset().y, 400);
    EXPECT_EQ(clicks, 0);

    view->Velocity = {0, 9000};
    Wait(3);
    // The speed would carry it far beyond the last row, but it comes to rest at the end of the
    // range.
    EXPECT_NEAR(view->Offset().y, 2400, 0.01f);
}

struct NumberedLines : IListSource {
    int GetNumberOfCells() override { return 500; }
    float GetCellViewSize(int) override { return 90; }
    Handle<Node> GetCellView(RecyclingList& list, int index) override {
        const Handle<Node> view = list.TakeCell(Cell);
        // The view may have shown another line before, so its name is set each time.
        view->SetName(std::to_string(index));
        return view;
    }

    Template Cell = Template::Parse("{}");
};

TEST_F(WidgetsTest, ARecyclingListShowsManyLinesWithFewViews) {
    const Handle<Node> node =
        BuildInCanvas(R"({"size": [500, 400], "RecyclingList": {"content": "Content", "spacing": 10},
        "children": [{"name": "Content", "anchor": "stretch_top", "pivot": "top"}]})");
    const Handle<RecyclingList> list = node->GetComponent<RecyclingList>();
    const Ref<NumberedLines> lines = Make<NumberedLines>();
    list->Source = lines;
    list->Reload();
    EXPECT_EQ(list->LastLiveIndex(), 3);

    list->JumpTo(200, 1);
    Wait(1.1);
    EXPECT_EQ(list->FirstLiveIndex(), 200);
    EXPECT_EQ(list->CellAt(200)->Name(), "200");
    EXPECT_NEAR(list->CellAt(200)->WorldRect().Max().y, node->WorldRect().Max().y, 0.1f);
    EXPECT_FALSE(list->CellAt(3));

    list->JumpTo(499);
    EXPECT_EQ(list->FirstLiveIndex(), 496);
    // A window of 400 cuts across five lines at most, for example 0 to 4 at an offset of 50.
    EXPECT_LE(list->Content->Children().size(), 5);
}

TEST_F(WidgetsTest, ARecyclingListLoadsBeforeItsFirstFrameAndSwitchesOffTheViewsItRecycles) {
    const Handle<Node> node =
        BuildInCanvas(R"({"size": [500, 400], "RecyclingList": {"content": "Content", "spacing": 10},
        "children": [{"name": "Content", "anchor": "stretch_top", "pivot": "top"}]})");
    const Handle<RecyclingList> list = node->GetComponent<RecyclingList>();
    const Ref<NumberedLines> lines = Make<NumberedLines>();
    // Given a source and a line before its first frame, without a reload of its own.
    list->Source = lines;
    // The first load has to keep this line and not start again from the top.
    list->JumpTo(100);
    RunFrames();
    EXPECT_EQ(list->FirstLiveIndex(), 100);
    ASSERT_TRUE(list->CellAt(100));
    EXPECT_EQ(list->CellAt(100)->Name(), "100");

    const Handle<Node> recycled = list->CellAt(100);
    list->JumpTo(-3);
    EXPECT_EQ(list->FirstLiveIndex(), 0) << "A line before the first goes to the top.";
    EXPECT_FALSE(list->CellAt(100));
    const bool stillShown = std::ranges::any_of(list->Content->Children(), [](const Ref<Node>& child) {
        return child->IsActiveSelf() && child->Name() == "100";
    });
    EXPECT_FALSE(stillShown) << "The view that left is off, or shows another line.";
    // The old view is either off under its old name or on under a new one.
    EXPECT_TRUE(recycled->IsActiveSelf() == (recycled->Name() != "100"));
}

}
}
