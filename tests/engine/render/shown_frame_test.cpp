#include "engine/render/shown_frame.h"

#include "engine/render/graphics_device.h"
#include "engine/render/sprite_shapes.h"
#include "engine/render/texture.h"
#include "engine/window/offscreen.h"
#include "support/pixels.h"

#include <gmock/gmock.h>

#include <functional>

namespace Pelagrin {
namespace {

using Kind = ShownFrame::Kind;

constexpr int Size = 16;

const std::shared_ptr<RenderTexture> target = RenderTexture::Create(8, 8);

/// A picture drawn into a texture, a backdrop, a square masked by a bar, a square over all and the texture.
/// With a spark, a speck comes at the back of the screen's drawing, as a particle is born.
DrawList Frame(Vec2 square, const Color& color = {1, 0, 0, 1}, const Color& inTexture = {1, 0, 1, 1},
               Vec2 dot = {14, 14}, bool spark = false) {
    DrawList list;
    list.BeginPass({.View = Rect{0, 0, 8, 8}, .Clear = Color::Clear, .Target = target});
    list.AddSprite(Sprite::White(), Rect{2, 2, 4, 4}, {}, inTexture);
    list.BeginPass({.View = Rect{0, 0, Size, Size}, .Clear = Color{0, 0, 1, 1}});
    list.AddSprite(Sprite::White(), Rect{0, 0, Size, 8}, {}, {0, 1, 0, 1});
    if (spark)
        list.AddSprite(Sprite::White(), Rect{1, 14, 1, 1}, {}, {1, 1, 0, 1});
    list.BeginMask();
    list.AddSprite(Sprite::White(), Rect{0, 2, Size, 10}, {}, Color::White);
    list.EndMask();
    list.AddSprite(Sprite::White(), Rect{square.x, square.y, 4, 4}, {}, color);
    list.PopMask();
    list.AddSprite(Sprite::White(), Rect{10, 10, 3, 3}, {}, {1, 1, 1, 0.5f});
    list.AddSprite(Sprite::FromTexture(target), Rect{12, 0, 4, 4}, {}, Color::White);
    list.AddSprite(Sprite::White(), Rect{dot.x, dot.y, 1, 1}, {}, {1, 1, 1, 1});
    return list;
}

TEST(ShownFrameTest, FindsWhereAFrameDiffersFromTheLastOne) {
    ShownFrame shown;
    EXPECT_EQ(shown.Take(Frame({1, 1}).Data(), Size, Size).What, Kind::Whole);
    EXPECT_EQ(shown.Take(Frame({1, 1}).Data(), Size, Size).What, Kind::Nothing);

    const ShownFrame::Change moved = shown.Take(Frame({3, 1}).Data(), Size, Size);
    ASSERT_EQ(moved.What, Kind::Part);
    ASSERT_EQ(moved.Pixels.size(), 1);
    EXPECT_LE(moved.Pixels[0].X, 1);
    EXPECT_GE(moved.Pixels[0].X + moved.Pixels[0].Width, 7);
    EXPECT_LT(moved.Pixels[0].Width, Size);
    EXPECT_THAT(moved.Unchanged, testing::ElementsAre(true, false));

    EXPECT_EQ(shown.Take(Frame({3, 1}, {1, 1, 0, 1}).Data(), Size, Size).What, Kind::Part);
    EXPECT_EQ(shown.Take(Frame({1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {13, 14}).Data(), Size, Size).Pixels.size(), 2);
    EXPECT_EQ(shown.Take(Frame({3, 1}, {1, 1, 0, 1}, Color::White).Data(), Size, Size).What, Kind::Whole);
    EXPECT_EQ(shown.Take(Frame({3, 1}, {1, 1, 0, 1}).Data(), Size, Size + 1).What, Kind::Whole);
    shown.Forget();
    EXPECT_EQ(shown.Take(Frame({3, 1}, {1, 1, 0, 1}).Data(), Size, Size + 1).What, Kind::Whole);
}

// What came or went counts alone, and so does what changed after it, however much lies between them in the list.
TEST(ShownFrameTest, ASpeckThatComesOrGoesChangesOnlyItsOwnPlace) {
    ShownFrame shown;
    shown.Take(Frame({1, 1}).Data(), Size, Size);
    for (const bool spark : {true, false}) {
        const ShownFrame::Change change =
            shown.Take(Frame({1, 1}, {1, 0, 0, 1}, {1, 0, 1, 1}, {14, 14}, spark).Data(), Size, Size);
        ASSERT_EQ(change.What, Kind::Part);
        ASSERT_EQ(change.Pixels.size(), 1);
        EXPECT_LE(change.Pixels[0].Width * change.Pixels[0].Height, 25);
    }
    const ShownFrame::Change both =
        shown.Take(Frame({1, 1}, {1, 0, 0, 1}, {1, 0, 1, 1}, {13, 14}, true).Data(), Size, Size);
    ASSERT_EQ(both.What, Kind::Part);
    EXPECT_EQ(both.Pixels.size(), 2);
}

TEST(ShownFrameTest, DrawingOnlyTheChangedPartGivesTheWholeFrame) {
    GraphicsDevice& device = OffscreenDevice();
    ShownFrame shown;
    for (const Vec2& square : {Vec2(1, 1), Vec2(6, 3), Vec2(9, 9), Vec2(9, 9), Vec2(0, 12), Vec2(0, 12), Vec2(4, 12)}) {
        const DrawList frame = Frame(square, {1, 0, 0, 1}, square.x > 5 ? Color::White : Color{1, 0, 1, 1},
                                     {15 - square.y, 14}, square.y == 12 && square.x == 0);
        const ShownFrame::Change change = shown.Take(frame.Data(), Size, Size);
        if (change.What != Kind::Nothing)
            device.Draw(frame, Size, Size, change.Pixels, change.Unchanged);
        const Bitmap partly = device.Shown();
        device.Draw(frame, Size, Size);
        EXPECT_EQ(partly.Bytes, device.Shown().Bytes) << "with the square at " << square.x << ", " << square.y;
    }
}

/// An opaque picture over all of the screen or its left half, and a see-through square that moves across it.
DrawList OverABackdrop(Vec2 square, bool coversAll) {
    static const Sprite backdrop = [] {
        Sprite::Description picture{.Name = "backdrop",
                                    .Page = Pixels::Solid({0.2f, 0.6f, 0.3f, 1}).Page()->shared_from_this(),
                                    .Size = {1, 1}};
        picture.PixelsPerUnit = 1;
        picture.IsOpaque = true;
        return Sprite(std::move(picture));
    }();
    DrawList list;
    list.BeginPass({.View = Rect{0, 0, Size, Size}});
    list.AddSprite(backdrop, Rect{0, 0, coversAll ? Size : Size / 2.0f, Size}, {}, Color::White);
    list.AddSprite(Sprite::White(), Rect{square.x, square.y, 5, 5}, {}, {1, 0.5f, 0, 0.5f});
    return list;
}

// Where the backdrop hides everything the parts are not cleared first; where it does not, what the last frame left
// there must not show through. Both when the device keeps its own surface and when it draws on the screen's buffer.
TEST(ShownFrameTest, APartIsClearedWhereverTheFrameWouldSeeThroughIt) {
    OffscreenDevice();
    for (const bool onScreen : {false, true}) {
        GraphicsDevice device;
        if (onScreen)
            device.DrawOnScreen();
        for (const bool coversAll : {true, false}) {
            ShownFrame shown;
            for (const Vec2& square : {Vec2(1, 1), Vec2(6, 3), Vec2(9, 9), Vec2(10, 2)}) {
                const DrawList frame = OverABackdrop(square, coversAll);
                const ShownFrame::Change change = shown.Take(frame.Data(), Size, Size);
                device.Draw(frame, Size, Size, change.Pixels, change.Unchanged);
                const Bitmap partly = device.Shown();
                device.Draw(frame, Size, Size);
                EXPECT_EQ(partly.Bytes, device.Shown().Bytes)
                    << "on the screen's buffer: " << onScreen << ", covered: " << coversAll << ", at " << square.x;
            }
        }
    }
}

// A window that puts only the parts on its screen keeps the rest as it was, and its back buffer holds nothing
// trustworthy outside what `Show` copied into it: the boxes it answers must hold every changed pixel, in the right
// place, for the screen to show the whole frame.
TEST(ShownFrameTest, PuttingOnlyTheChangedPartsOnTheScreenShowsTheWholeFrame) {
    GraphicsDevice& device = OffscreenDevice();
    ShownFrame shown;
    Bitmap screen(Size, Size, 4, 7);
    const auto putOnScreen = [&](const std::vector<PixelBox>& boxes) {
        const Bitmap back = device.OnScreen(Size, Size);
        for (const PixelBox& box : boxes) {
            ASSERT_TRUE(box.X >= 0 && box.Y >= 0 && box.X + box.Width <= Size && box.Y + box.Height <= Size);
            for (int row = box.Y; row < box.Y + box.Height; ++row) {
                const auto from = static_cast<std::ptrdiff_t>((row * Size + box.X) * 4);
                std::copy_n(back.Bytes.begin() + from, box.Width * 4, screen.Bytes.begin() + from);
            }
        }
    };
    const std::vector<Vec2> squares{{1, 1}, {6.5f, 3.25f}, {9, 9}, {9, 9}, {9.75f, 8.5f}, {0, 12}, {4.4f, 11.6f}};
    for (size_t step = 0; step < squares.size(); ++step) {
        const Vec2 square = squares[step];
        if (step == 5)
            shown.Forget();
        const DrawList frame = Frame(square, {1, 0, 0, 1}, {1, 0, 1, 1}, {15 - square.y, 14});
        const ShownFrame::Change change = shown.Take(frame.Data(), Size, Size);
        if (change.What != Kind::Nothing) {
            device.Draw(frame, Size, Size, change.Pixels, change.Unchanged);
            const std::vector<PixelBox> boxes =
                device.Show(change.What == Kind::Part ? change.Pixels : std::vector<Rect>{});
            if (change.What == Kind::Whole)
                EXPECT_THAT(boxes, testing::ElementsAre(PixelBox{0, 0, Size, Size}));
            putOnScreen(boxes);
        }
        device.Draw(frame, Size, Size);
        device.Show();
        EXPECT_EQ(screen.Bytes, device.OnScreen(Size, Size).Bytes)
            << "with the square at " << square.x << ", " << square.y;
    }
}

/// A small square drawn as a piece of its own over a panel that fills half of a large screen.
DrawList Drifting(Vec2 square, float panelAlpha = 1) {
    static const int owner = 0;
    static const int panel = 0;
    DrawList list;
    list.BeginPass({.View = Rect{0, 0, 400, 400}, .Clear = Color{0, 0, 1, 1}});
    list.BeginPiece(&panel);
    list.AddSprite(Sprite::White(), Rect{50, 50, 300, 300}, {}, {0.2f, 0.6f, 0.3f, panelAlpha});
    list.EndPiece();
    list.BeginPiece(&owner);
    list.AddSprite(Sprite::White(), Rect{square.x, square.y, 10, 10}, {}, {1, 0.5f, 0, 0.5f});
    list.EndPiece();
    return list;
}

// Motion that adds up to less than a pixel from where the square is shown draws nothing; once it does, or once the
// square comes to rest, the square is drawn where it is, and only around itself, never the panel it lies on.
TEST(ShownFrameTest, ADriftBelowAPixelWaitsUntilItAddsUpOrComesToRest) {
    struct Step {
        float X;
        Kind Drawn;
        /// Where the square's left edge is shown.
        float ShownX;
    };
    const std::vector<Step> steps{
        {100.0f, Kind::Whole, 100.0f},   {100.3f, Kind::Nothing, 100.0f}, {100.6f, Kind::Nothing, 100.0f},
        {100.9f, Kind::Nothing, 100.0f}, {101.2f, Kind::Part, 101.2f},    {101.5f, Kind::Nothing, 101.2f},
        {101.5f, Kind::Part, 101.5f},    {101.5f, Kind::Nothing, 101.5f}, {140.0f, Kind::Part, 140.0f},
    };
    ShownFrame shown;
    for (const Step& step : steps) {
        const DrawList frame = Drifting({step.X, 200});
        const ShownFrame::Change change = shown.Take(frame.Data(), 400, 400);
        EXPECT_EQ(change.What, step.Drawn) << "at " << step.X;
        const std::span<const PackedVertex> drawn = change.Vertices.empty() ? frame.Data().Vertices : change.Vertices;
        EXPECT_FLOAT_EQ(drawn[4].X, step.ShownX) << "at " << step.X;
        for (const Rect& part : change.Pixels)
            EXPECT_LE(part.Width * part.Height, 2 * 60.0f * 20) << "at " << step.X;
    }
    // A change that is not a drift is drawn at once: here the panel's colour, which the square's drawing holds
    // nowhere.
    shown.Take(Drifting({140.4f, 200}).Data(), 400, 400);
    const ShownFrame::Change faded = shown.Take(Drifting({140.4f, 200}, 0.5f).Data(), 400, 400);
    EXPECT_EQ(faded.What, Kind::Part);
    EXPECT_GT(faded.Pixels.at(0).Width, 250);
}

/// One frame of two drifting pieces: the one under at `underX`, the one over it at `overX`.
struct DriftStep {
    float UnderX;
    float OverX;
    Kind Drawn;
    /// Where the left edge of the piece over it is shown.
    float ShownX;
};

/// Two pieces of one square or bar each, the second drawn over the first.
DrawList TwoPieces(Rect under, const Color& underColor, Rect over, const Color& overColor) {
    static const int first = 0;
    static const int second = 0;
    DrawList list;
    list.BeginPass({.View = Rect{0, 0, 400, 400}, .Clear = Color{0, 0, 1, 1}});
    list.BeginPiece(&first);
    list.AddSprite(Sprite::White(), under, {}, underColor);
    list.EndPiece();
    list.BeginPiece(&second);
    list.AddSprite(Sprite::White(), over, {}, overColor);
    list.EndPiece();
    return list;
}

/// Plays the steps: each frame draws what was asked, shows the piece over where the step says, and drawn in parts
/// equals the frame drawn whole.
void PlayDrift(const std::function<DrawList(float underX, float overX)>& frame, const std::vector<DriftStep>& steps) {
    OffscreenDevice();
    GraphicsDevice partly;
    GraphicsDevice whole;
    ShownFrame shown;
    for (const DriftStep& step : steps) {
        const DrawList list = frame(step.UnderX, step.OverX);
        const ShownFrame::Change change = shown.Take(list.Data(), 400, 400);
        EXPECT_EQ(change.What, step.Drawn) << "at " << step.OverX;
        DrawData data = list.Data();
        if (!change.Vertices.empty())
            data.Vertices = change.Vertices;
        EXPECT_FLOAT_EQ(data.Vertices[4].X, step.ShownX) << "at " << step.OverX;
        if (change.What != Kind::Nothing)
            partly.Draw(data, 400, 400, change.Pixels, change.Unchanged);
        whole.Draw(data, 400, 400);
        EXPECT_EQ(partly.Shown().Bytes, whole.Shown().Bytes) << "at " << step.OverX;
    }
}

// A drifting piece that lies within a part drawn for another is shown where it is in that frame: a small square on a
// larger one, both drifting, steps with it instead of in a frame of its own.
TEST(ShownFrameTest, ADriftingPieceCatchesUpWhereTheScreenIsDrawnAnyway) {
    PlayDrift(
        [](float bigX, float smallX) {
            return TwoPieces(Rect{bigX, 100, 40, 40}, {0.2f, 0.6f, 0.3f, 1}, Rect{smallX + 10, 110, 10, 10},
                             {1, 0.5f, 0, 1});
        },
        {
            {100, 100, Kind::Whole, 110},
            {100.4f, 100.3f, Kind::Nothing, 110},
            {100.8f, 100.6f, Kind::Nothing, 110},
            {101.2f, 100.9f, Kind::Part, 110.9f},
            {101.3f, 101.2f, Kind::Nothing, 110.9f},
        });
}

// A drifting piece that the part drawn for another's motion mostly holds catches up there too, drawing the little
// beyond it: a taller bar over a square, drifting more slowly, steps with it. One that a band of light alone crosses
// waits (see below).
TEST(ShownFrameTest, ADriftingPieceMostlyWhereAnotherMovedStepsWithIt) {
    PlayDrift(
        [](float squareX, float barX) {
            return TwoPieces(Rect{squareX, 100, 40, 40}, {0.2f, 0.6f, 0.3f, 1}, Rect{barX + 5, 95, 30, 50},
                             {1, 0.5f, 0, 0.5f});
        },
        {
            {100, 100, Kind::Whole, 105},
            {100.4f, 100.3f, Kind::Nothing, 105},
            {100.8f, 100.6f, Kind::Nothing, 105},
            {101.2f, 100.9f, Kind::Part, 105.9f},
            {101.3f, 101.2f, Kind::Nothing, 105.9f},
        });
}

// What a window draws of a frame with pieces held back is the frame it is told to show, drawn whole.
TEST(ShownFrameTest, HeldPiecesDrawnInPartsGiveTheFrameAsShown) {
    OffscreenDevice();
    GraphicsDevice partly;
    GraphicsDevice whole;
    ShownFrame shown;
    for (const float x : {100.0f, 100.4f, 100.8f, 101.1f, 101.1f, 130.5f, 130.9f, 20.0f}) {
        const DrawList frame = Drifting({x, 200 + x / 10});
        const ShownFrame::Change change = shown.Take(frame.Data(), 400, 400);
        DrawData data = frame.Data();
        if (!change.Vertices.empty())
            data.Vertices = change.Vertices;
        if (change.What != Kind::Nothing)
            partly.Draw(data, 400, 400, change.Pixels, change.Unchanged);
        whole.Draw(data, 400, 400);
        EXPECT_EQ(partly.Shown().Bytes, whole.Shown().Bytes) << "with the square at " << x;
    }
}

/// A square drawn as a piece of its own under a picture that is solid all over, laid whole or sliced as a panel is,
/// which a clip may cut to the left of `clipRight`.
DrawList UnderACover(float squareX, float coverX, float coverAlpha, bool sliced, float clipRight = 400) {
    static const Sprite cover = [] {
        Sprite::Description picture{
            .Name = "cover", .Page = Pixels::Solid({0.9f, 0.8f, 0.2f, 1}).Page()->shared_from_this(), .Size = {4, 4}};
        picture.PixelsPerUnit = 1;
        picture.Border = {1, 1, 1, 1};
        picture.Solid = {0, 0, 1, 1};
        return Sprite(std::move(picture));
    }();
    static const int square = 0;
    static const int panel = 0;
    DrawList list;
    list.BeginPass({.View = Rect{0, 0, 400, 400}, .Clear = Color{0, 0, 1, 1}});
    list.BeginPiece(&square);
    list.AddSprite(Sprite::White(), Rect{squareX, 200, 10, 10}, {}, {1, 0.5f, 0, 1});
    list.EndPiece();
    list.PushClip(Rect{0, 0, clipRight, 400});
    list.BeginPiece(&panel);
    const Rect area{coverX, 150, 200, 120};
    const Color color{1, 1, 1, coverAlpha};
    static const Material plain;
    if (sliced)
        DrawSliced(list, {cover, area, {}, color, plain}, 1);
    else
        list.AddSprite(cover, area, {}, color);
    list.EndPiece();
    list.PopClip();
    return list;
}

// What changes under a solid picture draws nothing; what comes out from under it, what it uncovers, and what changes
// under a picture that only looks solid (see-through, or clipped away there) are drawn, and the screen shows the whole
// frame throughout.
TEST(ShownFrameTest, WhatChangesUnderASolidPictureDrawsNothing) {
    struct Step {
        float SquareX;
        float CoverX;
        float CoverAlpha;
        float ClipRight;
        Kind Drawn;
    };
    const std::vector<Step> steps{
        {100, 50, 1, 400, Kind::Whole},   {110, 50, 1, 400, Kind::Nothing}, {200, 50, 1, 400, Kind::Nothing},
        {245, 50, 1, 400, Kind::Part},    {230, 50, 1, 400, Kind::Part},    {230, 60, 1, 400, Kind::Part},
        {150, 60, 1, 400, Kind::Nothing}, {150, 60, 0.9f, 400, Kind::Part}, {160, 60, 0.9f, 400, Kind::Part},
        {160, 60, 1, 400, Kind::Part},    {170, 60, 1, 140, Kind::Part},    {180, 60, 1, 140, Kind::Part},
        {100, 60, 1, 140, Kind::Part},    {110, 60, 1, 140, Kind::Nothing},
    };
    OffscreenDevice();
    for (const bool sliced : {false, true}) {
        GraphicsDevice partly;
        GraphicsDevice whole;
        ShownFrame shown;
        for (const Step& step : steps) {
            const DrawList frame = UnderACover(step.SquareX, step.CoverX, step.CoverAlpha, sliced, step.ClipRight);
            const ShownFrame::Change change = shown.Take(frame.Data(), 400, 400);
            EXPECT_EQ(change.What, step.Drawn) << "sliced: " << sliced << ", at " << step.SquareX;
            if (change.What != Kind::Nothing)
                partly.Draw(frame, 400, 400, change.Pixels, change.Unchanged);
            whole.Draw(frame, 400, 400);
            EXPECT_EQ(partly.Shown().Bytes, whole.Shown().Bytes) << "sliced: " << sliced << ", at " << step.SquareX;
        }
    }
}

// A band of light that crosses a wide picture changes only where it was and is: the parts drawn hold that and not the
// whole picture, also while the picture swells by less than a pixel and is held where it is shown, and the screen
// shows the whole frame at every step.
TEST(ShownFrameTest, ABandOfLightDrawsOnlyWhereItPasses) {
    const auto frame = [](float shine) {
        static const int face = 0;
        const float swell = shine * 1.5f;
        DrawList list;
        list.BeginPass({.View = Rect{0, 0, 400, 400}, .Clear = Color{0, 0, 1, 1}});
        list.BeginPiece(&face);
        list.AddSprite(Sprite::White(), Rect{50 - swell, 150, 300 + 2 * swell, 100}, {}, {0.3f, 0.4f, 0.2f, 1},
                       Material{.Shine = shine, .ShineBrightness = 0.8f});
        list.EndPiece();
        return list;
    };
    OffscreenDevice();
    GraphicsDevice partly;
    GraphicsDevice whole;
    ShownFrame shown;
    float last = 0;
    for (const float shine : {0.1f, 0.15f, 0.2f, 0.2f, 0.25f, 0.6f, 0.65f, 0.9f}) {
        const DrawList list = frame(shine);
        const ShownFrame::Change change = shown.Take(list.Data(), 400, 400);
        // A step as small as a frame's.
        if (shine > last && shine - last < 0.06f) {
            EXPECT_EQ(change.What, Kind::Part) << "at " << shine;
            float area = 0;
            for (const Rect& part : change.Pixels)
                area += part.Width * part.Height;
            EXPECT_LT(area, 0.7f * 304 * 104) << "at " << shine;
        }
        DrawData data = list.Data();
        if (!change.Vertices.empty())
            data.Vertices = change.Vertices;
        if (change.What != Kind::Nothing)
            partly.Draw(data, 400, 400, change.Pixels, change.Unchanged);
        whole.Draw(data, 400, 400);
        EXPECT_EQ(partly.Shown().Bytes, whole.Shown().Bytes) << "at " << shine;
        last = shine;
    }
}

// A turned view puts its triangles elsewhere than their places in the list, and turning it moves them all.
TEST(ShownFrameTest, ATurnedViewIsDrawnWhole) {
    const auto frame = [](float roll, float x) {
        DrawList list;
        list.BeginPass({.View = Rect{0, 0, Size, Size}, .Roll = roll, .Clear = Color{0, 0, 1, 1}});
        list.AddSprite(Sprite::White(), Rect{x, 2, 3, 3}, {}, Color::White);
        return list;
    };
    ShownFrame shown;
    shown.Take(frame(0, 1).Data(), Size, Size);
    EXPECT_EQ(shown.Take(frame(0, 2).Data(), Size, Size).What, Kind::Part);
    EXPECT_EQ(shown.Take(frame(10, 2).Data(), Size, Size).What, Kind::Whole);
    EXPECT_EQ(shown.Take(frame(10, 2).Data(), Size, Size).What, Kind::Nothing);
    EXPECT_EQ(shown.Take(frame(10, 3).Data(), Size, Size).What, Kind::Whole);
}

}
}
