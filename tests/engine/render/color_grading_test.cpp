/*
 * Draws a tiny scene through a camera with a colour lookup and compares single pixels, both in a
 * captured shot and in the picture a window shows. The fixture builds the scene afresh for each
 * test, and Frame turns its present state into a draw list. Further tests follow how a graded
 * screen is redrawn from frame to frame, and which bitmaps are accepted as a lookup. Screen size
 * and engine are shared state, so the fixture puts them back after each test.
 */
#include "engine/render/color_grading.h"

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/graphics_device.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/shown_frame.h"
#include "engine/render/texture.h"
#include "engine/window/offscreen.h"

#include <gtest/gtest.h>

namespace Pelagrin {

namespace {

using Rgb = std::array<int, 3>;

/// A lookup of two entries an axis that gives every colour its opposite: linear, so exact between the entries too.
std::shared_ptr<const ColorLookup> Inverting() {
    Bitmap strip = ColorLookup::IdentityStrip(2);
    for (size_t byte = 0; byte < strip.Bytes.size(); ++byte) {
        // Every fourth byte is alpha and stays as it is; only red, green and blue are turned
        // round.
        if (byte % 4 != 3)
            strip.Bytes[byte] = 255 - strip.Bytes[byte];
    }
    return std::make_shared<const ColorLookup>(std::move(strip));
}

/// A screen of 4 by 4 pixels: the world's top half red and a green column below before a grey backdrop, and a white
/// pixel of the overlay at the bottom left, which is not the camera's.
class ColorGradingTest : public testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize({4, 4});
        // Registered before the templates are instantiated, as they refer to the sprite by the
        // name "square".
        Sprite::Register(Sprite({.Name = "square", .Page = Texture::White().shared_from_this(), .Size = {100, 100}}));
        _camera =
            Template::Parse(R"({"tag": "MainCamera", "Camera": {"size": 2, "layers": [0], "background": "#808080"}})")
                .Instantiate<Camera>();
        // One unit is one pixel here, with the origin in the middle of the screen. The red quad
        // spans x from -2 to 2 and y from 0 to 2, the upper half; the green one spans x from 0 to
        // 1 and y from -2 to 0, which is column 2 of the lower half.
        Template::Parse(R"({"children": [
            {"position": [0, 1], "scale": [4, 2, 1], "SpriteRenderer": {"sprite": "square", "color": "#f00"}},
            {"position": [0.5, -1], "scale": [1, 2, 1], "SpriteRenderer": {"sprite": "square", "color": "#0f0"}}]})")
            .Instantiate();
        Template::Parse(R"({"Canvas": {"referenceResolution": [4, 4]}, "children": [
            {"anchor": "bottom_left", "pivot": "bottom_left", "size": [1, 1], "Image": {"color": "#fff"}}]})")
            .Instantiate();
        _grading = _camera->GetNode().AddComponent<ColorGrading>();
        _grading->Lookup = Inverting();
    }

    void TearDown() override {
        Engine::Shutdown();
        // The size is static and would otherwise stay at 4 by 4 for tests that run later in the
        // same process.
        Screen::SetSize({1080, 1920});
    }

    static DrawList Frame() {
        DrawList list;
        RenderSystem::BuildFrame(list);
        return list;
    }

    static Rgb At(const Bitmap& picture, int x, int y) {
        const std::array<int, 4> pixel = picture.At(x, y);
        return {pixel[0], pixel[1], pixel[2]};
    }

    Handle<Camera> _camera;
    Handle<ColorGrading> _grading;
};

void ExpectNear(const Rgb& actual, const Rgb& expected, const std::string& where) {
    // Two steps of 255 are allowed for rounding on the way through the lookup and the blend.
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(actual[channel], expected[channel], 2) << where << ", channel " << channel;
}

}

TEST_F(ColorGradingTest, TheCamerasPictureGoesThroughTheLookupByItsBlend) {
    struct Case {
        float Blend;
        Rgb Red, Green, Grey;
    };
    // Blend is the share of the ungraded colour: 1 leaves the picture alone and 0 shows the
    // lookup's result in full. At 0.25, red keeps 255 * 0.25 = 64 of its own channel, and the
    // other two gain 255 * 0.75 = 191 from its opposite.
    for (const Case& test :
         {Case{1, {255, 0, 0}, {0, 255, 0}, {128, 128, 128}}, Case{0, {0, 255, 255}, {255, 0, 255}, {127, 127, 127}},
          Case{0.5f, {128, 128, 128}, {128, 128, 128}, {128, 128, 128}},
          Case{0.25f, {64, 191, 191}, {191, 64, 191}, {127, 127, 127}}}) {
        _grading->Blend = test.Blend;
        const std::string where = "at blend " + std::to_string(test.Blend);
        const DrawList frame = Frame();
        // The camera's pass comes first in the frame. Without its grading the pixels below would
        // mean nothing, so the test stops here.
        ASSERT_TRUE(frame.Data().Passes.front().Grading) << where;

        // As the driver's shots and the tests take the screen, with the top row first.
        const Bitmap shot = OffscreenDevice().Capture(frame, 4, 4);
        ExpectNear(At(shot, 1, 0), test.Red, where + ", shot, top");
        ExpectNear(At(shot, 2, 2), test.Green, where + ", shot, below the middle");
        ExpectNear(At(shot, 3, 3), test.Grey, where + ", shot, backdrop");
        // White at each blend: had the overlay gone through the lookup, it would be black at blend
        // 0.
        ExpectNear(At(shot, 0, 3), {255, 255, 255}, where + ", shot, overlay");

        // As a window shows it, with the bottom row first.
        GraphicsDevice& device = OffscreenDevice();
        device.Draw(frame, 4, 4);
        const Bitmap shown = device.Shown();
        // The same four pixels as in the shot with y counted from below, so row 0 there is row 3
        // here.
        ExpectNear(At(shown, 1, 3), test.Red, where + ", screen, top");
        ExpectNear(At(shown, 2, 1), test.Green, where + ", screen, below the middle");
        ExpectNear(At(shown, 3, 0), test.Grey, where + ", screen, backdrop");
        ExpectNear(At(shown, 0, 0), {255, 255, 255}, where + ", screen, overlay");
    }
}

TEST_F(ColorGradingTest, TheScreenIsDrawnWholeWhileGradedAndInPartsAgainAfter) {
    ShownFrame shown;
    // ShownFrame compares each frame with the one it took before, so the order of these calls
    // matters.
    EXPECT_EQ(shown.Take(Frame().Data(), 4, 4).What, ShownFrame::Kind::Whole);
    EXPECT_EQ(shown.Take(Frame().Data(), 4, 4).What, ShownFrame::Kind::Whole) << "nothing moved, but it is graded";

    _grading->RemoveFromNode();
    Engine::RunFrame();
    const DrawList ungraded = Frame();
    for (const DrawPass& pass : ungraded.Data().Passes)
        EXPECT_FALSE(pass.Grading);
    EXPECT_EQ(shown.Take(ungraded.Data(), 4, 4).What, ShownFrame::Kind::Whole) << "the graded picture must go";
    // Only now are two ungraded frames compared, and with nothing changed there is nothing to
    // draw.
    EXPECT_EQ(shown.Take(Frame().Data(), 4, 4).What, ShownFrame::Kind::Nothing);
    ExpectNear(At(OffscreenDevice().Capture(Frame(), 4, 4), 1, 0), {255, 0, 0}, "ungraded");
}

TEST(ColorLookupTest, TakesOnlyAStripOfSquares) {
    EXPECT_NO_THROW(ColorLookup(ColorLookup::IdentityStrip(16)));
    // A single square has no further squares for the third axis, and 1 by 1 has only one entry an
    // axis, with nothing to blend between.
    EXPECT_THROW(ColorLookup(Bitmap(16, 16)), std::runtime_error);
    EXPECT_THROW(ColorLookup(Bitmap(1, 1)), std::runtime_error);
    EXPECT_THROW(ColorLookup::Load("no/such/lookup"), std::runtime_error);
}

}
