/*
 * Drives the input system with simulated fingers and compares what reaches scene colliders, canvas
 * elements and trigger areas. Nodes are built from JSON text, and a probe on each tile writes the
 * events it gets into one shared list, which the tests take and empty between steps. Half the
 * screen, 960 pixels, shows 9.6 world units, so 100 pixels make one unit, while canvas sizes count
 * in pixels.
 */
#include "engine/input/input.h"
#include "engine/input/trigger_area.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/toggle.h"
#include "support/engine_fixture.h"

namespace Pelagrin {
namespace {

using Lines = std::vector<std::string>;
// Global because the probes are made from JSON and hold no link to the test that reads them. It
// outlives a test, so the fixture's constructor clears it.
Lines calls;

class PointerProbe : public Component, public IPointerHandler {
public:
    void PointerDown(const PointerEvent&) override { Note("down"); }
    void PointerUp(const PointerEvent&) override { Note("up"); }
    void PointerClick(const PointerEvent&) override { Note("click"); }
    void PointerEnter(const PointerEvent&) override { Note("enter"); }
    void PointerExit(const PointerEvent&) override { Note("exit"); }

private:
    void Note(const std::string& what) { calls.push_back(GetNode().Name() + " " + what); }
};
REGISTER_TYPE(PointerProbe);

const Vec2 Middle{540, 960};

class InputTest : public EngineFixture {
protected:
    InputTest() {
        calls.clear();
        Build(R"({"tag": "MainCamera", "Camera": {"size": 9.6}})");
    }

    // Leaves the list empty, so each check sees just what came since the last one.
    static Lines Take() { return std::exchange(calls, {}); }
    static Handle<Node> AddTile(const std::string& name, float x, int order) {
        // Doubled braces are fmt's way to write a single one. The collider reaches 1 unit to each
        // side, so a tile at 1.5 covers 0.5 to 2.5.
        return Build(fmt::format(R"({{"name": "{}", "position": [{}, 0], "SpriteRenderer": {{"order": {}}},
            "BoxCollider": {{"size": 2}}, "PointerProbe": {{}}}})",
                                 name, x, order));
    }
};

TEST_F(InputTest, TheMouseActsAsAFingerOnTheTopmostCollider) {
    AddTile("Top", 0, 5);
    AddTile("Under", 1.5f, 1);

    MoveTo(Middle);
    EXPECT_EQ(Take(), Lines{});
    // At 0.8 units both tiles lie under the finger, and the higher order decides.
    TapAt(Middle + Vec2(80, 0));
    EXPECT_EQ(Take(), (Lines{"Top enter", "Top down", "Top up", "Top click", "Top exit"}));

    Press(Middle);
    MoveTo(Middle + Vec2(200, 0));
    Release();
    // At 2 units only Under is hit. The up still goes to Top, which got the down, but no click
    // follows because the finger left it.
    EXPECT_EQ(Take(), (Lines{"Top enter", "Top down", "Top exit", "Under enter", "Top up", "Under exit"}));
}

TEST_F(InputTest, ATapPassesThroughANodeWhoseCollidersAndHandlersAreOffAndStopsThereOnceTheyAreOn) {
    const Handle<Node> top = AddTile("Top", 0, 5);
    AddTile("Under", 0, 1);
    const auto switchTop = [&](bool on) {
        top->GetComponent<BoxCollider>()->SetEnabled(on);
        top->GetComponent<PointerProbe>()->SetEnabled(on);
    };

    switchTop(false);
    TapAt(Middle);
    EXPECT_EQ(Take(), (Lines{"Under enter", "Under down", "Under up", "Under click", "Under exit"}));
    switchTop(true);
    TapAt(Middle);
    EXPECT_EQ(Take(), (Lines{"Top enter", "Top down", "Top up", "Top click", "Top exit"}));
}

TEST_F(InputTest, TheInterfaceStopsTapsOnlyWhereItShouldAndRawTapsAlwaysCome) {
    AddTile("Tile", 0, 0);
    int rawTaps = 0;
    Input::OnPointerDown().Subscribe(Callback<PointerEvent>::Unowned([&] { ++rawTaps; }));
    // The flag tells whether the cover keeps the tap from the tile. The mask spans 150 to 250
    // right of the middle and its child would span -250 to 650, so only the clipping lets that tap
    // through.
    const std::pair<const char*, bool> covers[] = {
        {R"({"size": 300, "Image": {}})", false},
        {R"({"size": 300, "Image": {"blocksTaps": true}})", true},
        {R"({"size": 300, "Button": {"interactable": false}})", true},
        {R"({"size": 300, "scale": 0, "Button": {}})", false},
        {R"({"size": 300, "Button": {}, "CanvasGroup": {"blocksTaps": false}})", false},
        {R"({"size": 100, "position": [200, 0], "RectMask": {}, "children": [{"size": 900, "Button": {}}]})", false},
    };
    for (const auto& [text, stops] : covers) {
        const Handle<Node> cover = BuildInCanvas(text);
        TapAt(Middle);
        EXPECT_EQ(Take().empty(), stops) << text;
        // Otherwise this cover would still lie over the tile in the next round.
        cover->DestroyNow();
    }
    EXPECT_EQ(rawTaps, std::ssize(covers));
}

TEST_F(InputTest, ATouchEndsWithoutAClickWhenFocusOrHandlersGo) {
    AddTile("Tile", 0, 0);
    Press(Middle);
    Input::Push({.Type = WindowEvent::Kind::FocusLost});
    Release();
    // Losing focus ends the touch with an up and an exit but no click, and the later release adds
    // nothing.
    EXPECT_EQ(Take(), (Lines{"Tile enter", "Tile down", "Tile up", "Tile exit"}));

    Press(Middle);
    Input::SetHandlersEnabled(false);
    Release();
    TapAt(Middle);
    EXPECT_EQ(Take(), (Lines{"Tile enter", "Tile down", "Tile up", "Tile exit"}));
}

TEST_F(InputTest, AButtonShrinksWithoutDisturbingItsScaleAndMayDestroyItself) {
    const Handle<Node> node = BuildInCanvas(R"({"size": 200, "scale": 2, "Button": {}, "CanvasGroup": {}})");
    std::vector<float> scalesAtClicks;
    node->GetComponent<Button>()->OnClick.Subscribe(node.Get(), [&] {
        scalesAtClicks.push_back(node->LocalScale().x);
        if (scalesAtClicks.size() == 2)
            node->DestroyNow();
    });

    // At scale 2 the button's edge is 200 from the middle, so 195 is just inside. Sunk to 0.92 the
    // edge moves in to 184, and the click must still count.
    Press(Middle + Vec2(195, 0));
    Wait(0.2);
    EXPECT_FLOAT_EQ(node->LocalScale().x, 2 * 0.92f);
    Release();
    Wait(0.5);
    EXPECT_EQ(node->LocalScale().x, 2);

    node->GetComponent<CanvasGroup>()->Interactable = false;
    Tap(node);
    node->GetComponent<CanvasGroup>()->Interactable = true;
    Tap(node);
    // The tap under the non-interactable group adds nothing. Both clicks read the full 2, not the
    // 1.84 of the sunk button, and the second destroys the node from inside its own handler.
    EXPECT_EQ(scalesAtClicks, (std::vector{2.0f, 2.0f}));
}

// A button whose click nobody would act on (its popup still appears, or its handler only passes the click on to an
// event that nobody hears yet) neither gives way under the finger nor takes the click, so no tap looks taken and is
// lost. A toggle switches itself and always takes it.
TEST_F(InputTest, AButtonGivesWayAndClicksOnlyWhileAHandlerHearsIt) {
    const Handle<Node> node = BuildInCanvas(R"({"size": 200, "Button": {}})");
    const Handle<Button> button = node->GetComponent<Button>();
    // Makes a whole tap, so it may click as well. The last wait lets the scale return, so the next
    // call measures from rest.
    const auto sinks = [&] {
        Press(Middle);
        Wait(0.2);
        const bool sank = node->LocalScale().x < 1;
        Release();
        Wait(0.5);
        return sank;
    };
    EXPECT_FALSE(button->TakesClick());
    EXPECT_FALSE(sinks());

    bool heard = false;
    Event<> passedOn;
    int clicks = 0;
    button->OnClick.Subscribe(node.Get(), [&] { passedOn.Invoke(); }).HeardOnlyWhile([&] {
        return heard && passedOn.IsHeard();
    });
    passedOn.Subscribe(Callback<>::Unowned([&] { ++clicks; }));
    // passedOn has a listener by now, but the condition also needs heard, which is still false.
    EXPECT_FALSE(button->TakesClick());
    EXPECT_FALSE(sinks());
    EXPECT_EQ(clicks, 0);

    heard = true;
    EXPECT_TRUE(button->TakesClick());
    EXPECT_TRUE(sinks());
    EXPECT_EQ(clicks, 1);

    const Handle<Toggle> toggle = BuildInCanvas(R"({"size": 200, "Toggle": {}})")->GetComponent<Toggle>();
    EXPECT_TRUE(toggle->TakesClick());
    Tap(toggle->GetNode());
    EXPECT_TRUE(toggle->IsOn());
}

TEST_F(InputTest, ATriggerAreaNoticesWhatPassesThrough) {
    const Handle<TriggerArea> area = Build(R"({"TriggerArea": {"size": 2}})")->GetComponent<TriggerArea>();
    const Handle<Node> tile = AddTile("Tile", -5, 0);
    area->OnEnter.Subscribe(area.Get(), [&] { calls.push_back(fmt::format("in at {}", tile->Position().x)); });
    area->OnExit.Subscribe(area.Get(), [&] { calls.push_back(fmt::format("out at {}", tile->Position().x)); });
    for (int x = -5; x <= 5; ++x) {
        tile->SetPosition(Vec2(x, 0));
        Wait(0.1);
    }
    // Touching edges do not count: at -2 the tile spans -3 to -1 and only meets the area's edge,
    // and at 2 it meets the other edge at 1.
    EXPECT_EQ(Take(), (Lines{"in at -1", "out at 2"}));
}

}
}
