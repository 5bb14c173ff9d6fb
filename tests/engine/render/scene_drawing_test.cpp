/*
 * Builds small scenes from JSON templates, draws them offscreen at 4 by 4 pixels and compares the
 * result with a string of colour letters. The fixture sets the screen size, registers a sprite and
 * adds a main camera, and the tests then add world nodes, canvases or both. A shot collects the
 * scene into a draw list and reads the pixels back, without advancing the engine's time. Other
 * tests read the paint order, clips, screen points or text layout directly. Screen size and
 * registered sprites are static state, so set-up comes before any scene and tear-down follows each
 * test.
 */
#include <array>
#include <random>
#include <string>
#include <tuple>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/scenes.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/window/offscreen.h"
#include "support/pixels.h"

namespace Pelagrin {

namespace {

/// A screen of 4 by 4 pixels that shows the world from (-2, -2) to (2, 2).
class SceneDrawing : public testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize({4, 4});
        // Registered before a scene is built, because the templates refer to it by name. It covers
        // one world unit, which is one pixel here, so a scale of 4 fills the screen; its white
        // page lets the node's colour come out unchanged.
        Sprite::Register(Sprite({.Name = "square", .Page = Texture::White().shared_from_this(), .Size = {100, 100}}));
        _camera =
            Template::Parse(R"({"tag": "MainCamera", "Camera": {"size": 2, "layers": [0]}})").Instantiate<Camera>();
    }

    void TearDown() override {
        Engine::Shutdown();
        // The screen size is static and would otherwise stay at 4 by 4 for tests that run later in
        // the same process.
        Screen::SetSize({1080, 1920});
    }

    // The children are JSON objects separated by commas. The node returned is the root around
    // them, so the first one described is `Children()[0]`.
    static Handle<Node> World(const std::string& children) {
        return Template::Parse(R"({"children": [)" + children + "]}").Instantiate();
    }

    // The reference of 40 units falls on 4 pixels, so 10 canvas units make one pixel.
    static Handle<Node> Overlay(const std::string& children) {
        return Template::Parse(R"({"Canvas": {"referenceResolution": [40, 40]}, "children": [)" + children + "]}")
            .Instantiate();
    }

    // The letters read row by row from the top, left to right, with a dot where nothing was drawn.
    // No frame is run here, so what depends on passing time needs `Engine::RunFrame` first.
    static std::string Shot() {
        DrawList list;
        RenderSystem::BuildFrame(list);
        return Pixels::Letters(OffscreenDevice().Capture(list, 4, 4));
    }

    Handle<Camera> _camera;
};

}

TEST_F(SceneDrawing, SortsByOrderThenDepthThenHierarchy) {
    World(R"(
        {"position": [-1.5, 0, 9], "scale": [1, 4, 1], "SpriteRenderer": {"sprite": "square", "color": "#f00", "order": 1}},
        {"position": [-1, 0, -1], "scale": [2, 4, 1], "SpriteRenderer": {"sprite": "square", "color": "#0f0"}},
        {"scale": 4, "SpriteRenderer": {"sprite": "square", "color": "#fff"}},
        {"position": [0, 1], "scale": [4, 2, 1], "SpriteRenderer": {"sprite": "square", "color": "#00f"}},
        {"SortingGroup": {"order": -1}, "scale": 4, "SpriteRenderer": {"sprite": "square", "color": "#ff0", "order": 9}},
        {"layer": 9, "scale": 4, "SpriteRenderer": {"sprite": "square", "color": "#f0f", "order": 9}})");

    // Red wins the left column by its order although it is farthest, at depth 9. Green at depth -1
    // lies before white at 0, and blue covers white by coming later at the same depth. Yellow's
    // order 9 counts only within its group of order -1, so it stays behind, and the camera leaves
    // out layer 9.
    EXPECT_EQ(Shot(), "RGBB RGBB RGWW RGWW");
}

// Many pictures of few orders and depths, negative zero among them, nested in groups of the hierarchy: each painted
// after those of a lower order, then after the farther ones, then after those before it in the hierarchy.
TEST_F(SceneDrawing, PaintsBackToFrontByOrderDepthAndHierarchyWhateverTheMix) {
    // A fixed seed repeats the same mix on each run, so a failure can be reproduced.
    std::mt19937 chance(97);
    const std::array<float, 5> depths{-1, -0.0f, 0, 0.5f, 2};
    const auto depth = [&] { return std::to_string(depths[chance() % depths.size()]); };
    std::string children;
    for (int group = 0; group < 20; ++group) {
        std::string members;
        for (int member = 0; member < 15; ++member) {
            // The remainder is made an int before 2 is taken off, giving orders from -2 to 2; an
            // unsigned 0 - 2 would wrap to a huge number.
            members += std::string(member == 0 ? "" : ",") + R"({"position": [0, 0, )" + depth() +
                       R"(], "SpriteRenderer": {"sprite": "square", "order": )" +
                       std::to_string(static_cast<int>(chance() % 5) - 2) + "}}";
        }
        children += std::string(group == 0 ? "" : ",") + R"({"position": [0, 0, )" + depth() + R"(], "children": [)" +
                    members + "]}";
    }
    World(children);

    std::vector<PaintOrder> painted;
    for (const PaintedNode& node : RenderSystem::PaintedNodes()) {
        // Group nodes may be listed too but have no sprite, so they are left out of the
        // comparison.
        if (node.Target->GetComponent<SpriteRenderer>())
            painted.push_back(node.Order);
    }
    // 20 groups of 15 members. Without this check an empty list would pass the loop below
    // unnoticed.
    ASSERT_EQ(painted.size(), 300u);
    for (size_t index = 1; index < painted.size(); ++index) {
        const PaintOrder& before = painted[index - 1];
        const PaintOrder& after = painted[index];
        // Strictly less, so no two pictures may share a whole key. Floats compare -0 and 0 as
        // equal, so such a pair must be told apart by its sequence.
        EXPECT_TRUE(std::tuple(before.SortingOrder, before.Nearness, before.Sequence) <
                    std::tuple(after.SortingOrder, after.Nearness, after.Sequence))
            << "at " << index;
    }
}

TEST_F(SceneDrawing, APictureThatReachesRunsOnMirroredBesideItsSides) {
    Bitmap halves(2, 1);
    halves.Bytes = {255, 0, 0, 255, 0, 255, 0, 255};
    Sprite::Register(
        Sprite({.Name = "halves", .Page = Texture::FromBitmap(halves), .Size = {2, 1}, .PixelsPerUnit = 2}));
    // Two pixels at 2 per unit make the sprite 1 by 0.5 units, which the scale turns into 2 by 4:
    // the two middle columns at full height.
    const auto ground = World(R"({"scale": [2, 8, 1], "SpriteRenderer": {"sprite": "halves"}})");
    EXPECT_EQ(Shot(), ".RG. .RG. .RG. .RG.");

    ground->GetComponentInChildren<SpriteRenderer>()->Reach = 1;
    // A plain repeat would give GRGR, with green from the far side next to red.
    EXPECT_EQ(Shot(), "RRGG RRGG RRGG RRGG") << "each side meets a mirrored copy of itself, not the far side";
}

TEST_F(SceneDrawing, SpriteMasksShowAndHideWithinTheirGroup) {
    World(R"(
        {"scale": 2, "SpriteMask": {"sprite": "square"}},
        {"scale": 4, "SpriteRenderer": {"sprite": "square", "color": "#f00", "mask": "VisibleInside"}},
        {"position": [0, 1], "scale": [4, 2, 1],
         "SpriteRenderer": {"sprite": "square", "color": "#0f0", "mask": "VisibleOutside"}},
        {"SortingGroup": {}, "children": [
            {"position": [1.5, -1.5], "SpriteMask": {"sprite": "square"}},
            {"scale": 4, "SpriteRenderer": {"sprite": "square", "color": "#00f", "mask": "VisibleInside"}}]})");

    // The first mask holds the middle 2 by 2 pixels: red shows inside it and green, in the top
    // half, around it. The group's own mask leaves blue just the bottom right pixel; if the outer
    // mask counted there too, blue would cover the middle.
    EXPECT_EQ(Shot(), "GGGG GRRG .RR. ...B");
}

TEST_F(SceneDrawing, CanvasesClipFadeAndLiftAsHitTestsSeeIt) {
    Overlay(R"(
        {"name": "Clip", "size": [20, 40], "RectMask": {}, "children": [
            {"name": "Lifted", "size": [40, 10], "position": [0, 15], "Image": {"color": "#00f"},
             "Canvas": {"overrideSorting": true, "order": 1}},
            {"name": "Mask", "size": [40, 30], "position": [0, 5], "Image": {}, "Mask": {}, "children": [
                {"name": "Red", "size": [80, 80], "Image": {"color": "#f00"}}]}]},
        {"name": "Faded", "anchor": "stretch", "CanvasGroup": {"alpha": 0, "blocksTaps": false}, "Image": {}},
        {"name": "Bar", "anchor": "stretch", "Image": {"color": "#0f0", "fill": "Horizontal", "fillAmount": 0.25}})");

    // Lifted fills the whole top row, since sorting on its own canvas frees it from Clip's two
    // middle columns. Red is cut to those columns by Clip and to the top three rows by Mask. Bar's
    // quarter is the left column, hidden by Lifted at the top.
    EXPECT_EQ(Shot(), "BBBB GRR. GRR. G...");

    std::vector<PaintedNode> nodes = RenderSystem::PaintedNodes();
    const auto painted = [&](const char* name) {
        // The name must belong to a painted node, as the search result is dereferenced at once.
        // Faded must therefore be listed even at alpha 0.
        return *std::ranges::find(nodes, Scenes::Find(name).Get(), &PaintedNode::Target);
    };
    EXPECT_EQ(nodes.back().Target->Name(), "Lifted");
    EXPECT_FALSE(nodes.back().Clip);
    // The clip is in screen pixels and combines both ancestors: 2 columns from Clip by 3 rows from
    // Mask.
    EXPECT_NEAR(painted("Red").Clip->Width * painted("Red").Clip->Height, 2 * 3, 0.01f);
    EXPECT_FALSE(painted("Faded").BlocksTaps);
}

TEST_F(SceneDrawing, ACameraTextureShowsOverTheInterface) {
    const Handle<Node> world = World(R"(
        {"Camera": {"size": 2, "layers": [9]}},
        {"name": "Tile", "layer": 9, "position": [-1, 1], "scale": 2, "SpriteRenderer": {"sprite": "square", "color": "#f00"}})");
    const Handle<Node> overlay = Overlay(R"({"anchor": "stretch", "Image": {"color": "#00f"}},
                                            {"anchor": "stretch", "RawImage": {}})");
    // Assigns from right to left, so the camera draws into the very texture that the raw image
    // shows.
    overlay->GetComponentInChildren<RawImage>()->Texture = world->GetComponentInChildren<Camera>()->Target =
        RenderTexture::Create(4, 4);
    EXPECT_EQ(Shot(), "RRBB RRBB BBBB BBBB");

    world->Find("Tile")->SetLocalPosition(Vec2(1, 0));
    // The tile now spans x from 0 to 2 and y from -1 to 1. Blue in its old corner shows that the
    // texture was cleared before it was drawn again.
    EXPECT_EQ(Shot(), "BBBB BBRR BBRR BBBB");
}

TEST_F(SceneDrawing, ACaptureKeepsWhatIsGoneByTheTimeItShows) {
    const Handle<Node> world =
        World(R"({"position": [1, 1], "scale": 2, "SpriteRenderer": {"sprite": "square", "color": "#0f0"}})");
    const Sprite capture = _camera->Capture({4, 4});
    // Destroyed before the shot, so the green can come from the capture alone and not from the
    // main camera.
    world->DestroyNow();

    Overlay(R"({"anchor": "stretch", "Image": {}})")->GetComponentInChildren<Image>()->Sprite = capture;
    EXPECT_EQ(Shot(), "..GG ..GG .... ....");
}

TEST_F(SceneDrawing, ATrailFollowsItsNodeAndFades) {
    const Handle<Node> node =
        World(R"({"position": [-2, 1.5], "TrailRenderer": {"sprite": "square", "width": 1, "time": 0.5}})")
            ->Children()[0];
    // The trail needs a frame at the starting place before the node moves; the next frame then
    // stretches it from x = -2 to 1, three pixels of the top row.
    Engine::RunFrame();
    node->SetLocalPosition(Vec2(1, 1.5f));
    Engine::RunFrame();
    EXPECT_EQ(Shot(), "WWW. .... .... ....");

    Engine::RunFrame(0.3f);
    // Together 0.6, past the trail's time of 0.5, so even its newest point has expired.
    Engine::RunFrame(0.3f);
    EXPECT_EQ(Shot(), ".... .... .... ....");
}

TEST_F(SceneDrawing, PointsTravelBetweenTheWorldAndEveryKindOfCanvas) {
    Screen::SetSize({2048, 1536});
    _camera->GetNode().SetPosition(Vec2(3, 7));
    for (const std::string mode : {"Overlay", "Camera"}) {
        const Handle<Node> canvas =
            Template::Parse(R"({"Canvas": {"mode": ")" + mode + R"("}, "children": [{"anchor": "top"}]})")
                .Instantiate();
        const Vec2 top = ScreenPointOf(*canvas->Children()[0]);

        EXPECT_NEAR(canvas->Size().x, 2560, 0.01f);
        EXPECT_LT(glm::distance(top, Vec2(1024, 1536)), 0.01f);
        // Screen y grows upwards, so the top centre is (1024, 1536). The camera at (3, 7) sees 2
        // units up from its centre, which puts that point at y = 9.
        EXPECT_LT(glm::distance(ScreenToWorld(_camera->GetNode(), top), Vec3(3, 9, 0)), 0.001f);
    }
}

TEST_F(SceneDrawing, TextFollowsItsKeyAndItsRectangle) {
    const Handle<Text> text = Overlay(R"({"size": [900, 90], "Text": {"size": 40}})")->GetComponentInChildren<Text>();
    text->SetKey("greeting");
    Text::SetTranslator([](const std::string&) { return "Hi"; });
    EXPECT_EQ(text->Layout().Characters.size(), 2);

    // The key is not set again: a new translator alone must bring the layout up to date.
    Text::SetTranslator([](const std::string&) { return "Bonjour"; });
    EXPECT_EQ(text->Layout().Characters.size(), 7);
    EXPECT_EQ(text->Layout().FontSize, 40);

    // Three quarters of the width needed at size 40 makes the text shrink to about 40 * 0.75 = 30.
    text->GetNode().SetSize({text->PreferredSize().x * 0.75f, 90});
    EXPECT_NEAR(text->Layout().FontSize, 30, 0.5f);
}

}
