/*
 * Builds draw lists on a view of 8 by 8 units and checks them in two ways: by the figures the list
 * keeps, such as overdraw, draw calls and vertices, and by the pixels a device draws from it.
 * Pixels are compared as letters, a row at a time from the top, while y in the list counts
 * upwards. The pixel tests run once for each strategy of issuing calls. Much of the file is about
 * work the list saves by dropping, cutting or merging what would not show, so a figure proves the
 * saving and the pixels prove that the picture did not suffer.
 */
#include "engine/render/draw_list.h"

#include <functional>

#include "engine/render/draw_data.h"
#include "engine/render/sprite_shapes.h"
#include "engine/render/texture.h"
#include "engine/window/offscreen.h"
#include "support/pixels.h"

namespace Pelagrin {

namespace {

using namespace Pixels;

// The pass is already begun, so sprites can be added at once. Its view is captured at 8 by 8
// pixels, which makes one unit one pixel.
DrawList NewList() {
    DrawList list;
    list.BeginPass({.View = {0, 0, 8, 8}});
    return list;
}

Sprite OpaqueSolid(Color color) {
    // The sprite made by Solid is gone at the end of this statement; shared_from_this keeps its
    // page alive for the new one.
    Sprite::Description picture{.Name = "opaque", .Page = Solid(color).Page()->shared_from_this(), .Size = {1, 1}};
    picture.PixelsPerUnit = 1;
    picture.IsOpaque = true;
    return Sprite(std::move(picture));
}

/// Opaque in the middle half of each side.
Sprite SolidInTheMiddle(Color color) {
    Sprite::Description picture{.Name = "plate", .Page = Solid(color).Page()->shared_from_this(), .Size = {1, 1}};
    picture.PixelsPerUnit = 1;
    // In fractions of the picture: drawn 8 by 8 from the origin, the solid part spans 2 to 6 on
    // both axes.
    picture.Solid = {0.25f, 0.25f, 0.5f, 0.5f};
    return Sprite(std::move(picture));
}

// A fill is not taken for an opaque picture, even in an opaque colour over the whole view, so
// tests can lay one down without hiding what came before.
void Fill(DrawList& list, const Rect& rect, Color color, const Material& material = {}) {
    list.AddSprite(Sprite::White(), rect, {}, color, material);
}

/// Both ways of issuing calls must give the same picture.
class DrawListPixels : public testing::TestWithParam<GraphicsDevice::Strategy> {
protected:
    std::string Draw(const DrawList& list) {
        // Called for its side effect: it makes the context in which the device of the tested
        // strategy then draws.
        OffscreenDevice();
        return Letters(GraphicsDevice(GetParam()).Capture(list, 8, 8));
    }
};

INSTANTIATE_TEST_SUITE_P(Strategies, DrawListPixels,
                         testing::Values(GraphicsDevice::Strategy::CallPerBatch, GraphicsDevice::Strategy::CallPerRun));

}

TEST_P(DrawListPixels, TexturesAndMaterialsShareOneCall) {
    DrawList list = NewList();
    list.AddSprite(Solid(Red), {0, 4, 8, 4}, {}, Color::White);
    // Additive green over red gives yellow in the upper rows, and plain green below, where nothing
    // lies under it. The blue Fill replaces the texture's green in both.
    list.AddSprite(Solid(Green), {2, 0, 2, 6}, {}, Color::White, {.Additive = true});
    list.AddSprite(Solid(Green), {4, 0, 2, 6}, {}, Color::White, {.Fill = Blue});
    list.AddSprite(Solid({1, 1, 0, 1}), {7, 0, 1, 1}, {}, Color::White, {.Grey = 1});

    EXPECT_EQ(list.DrawCalls(), 1);
    EXPECT_EQ(Draw(list), "RRRRRRRR RRRRRRRR RRYYBBRR RRYYBBRR ..GGBB.. ..GGBB.. ..GGBB.. ..GGBB.W");
}

TEST_P(DrawListPixels, MasksNestAndLeaveNothingBehind) {
    DrawList list = NewList();
    list.BeginMask();
    Fill(list, {0, 2, 6, 6}, Color::White);
    // Clear pixels add nothing to a mask: were they counted, the mask would cover the whole view
    // and red would reach columns 6 and 7.
    list.AddSprite(Solid(Color::Clear), {0, 0, 8, 8}, {}, Color::White);
    list.EndMask();
    Fill(list, {0, 0, 8, 8}, Red);
    list.BeginMask();
    Fill(list, {0, 4, 8, 4}, Color::White);
    // The inner mask lets through what is outside its upper half, and the outer one still applies,
    // so green is left with y from 2 to 4 and x from 0 to 6.
    list.EndMask(MaskSide::Outside);
    Fill(list, {0, 0, 8, 8}, Green);
    list.PopMask();
    list.PopMask();

    list.BeginMask();
    Fill(list, {5, 0, 3, 8}, Color::White);
    list.EndMask();
    // Mask and clip work together: x from 5 to 8 and from 0 to 7 leave columns 5 and 6, in the
    // lowest three rows. A mask left over from above would cut the blue further.
    list.PushClip({0, 0, 7, 3});
    Fill(list, {0, 0, 8, 8}, Blue);
    list.PopClip();
    list.PopMask();

    EXPECT_EQ(Draw(list), "RRRRRR.. RRRRRR.. RRRRRR.. RRRRRR.. GGGGGG.. GGGGGBB. .....BB. .....BB.");
}

TEST_P(DrawListPixels, SectorSweepsClockwiseFromTheTop) {
    DrawList list = NewList();
    // It starts at 90 degrees, which is straight up, and the negative sweep runs clockwise through
    // three quarters, leaving the top left blank.
    DrawSector(list, {Sprite::White(), {0, 0, 8, 8}, {}, Red, {}}, {0.5f, 0.5f}, 90, -270);

    EXPECT_EQ(Draw(list), "....RRRR ....RRRR ....RRRR ....RRRR RRRRRRRR RRRRRRRR RRRRRRRR RRRRRRRR");
}

TEST_P(DrawListPixels, APictureDrawnSmallShowsItsOwnMipmaps) {
    Bitmap halves(16, 16);
    for (int pixel = 0; pixel < 16 * 16; ++pixel) {
        // Byte 0 is red, byte 2 blue and byte 3 alpha. Drawn 4 pixels wide, each pixel stands for
        // 4 texels, and the border at texel 8 falls between two pixels, so no pixel mixes the
        // colours.
        halves.Bytes[pixel * 4 + (pixel % 16 < 8 ? 0 : 2)] = halves.Bytes[pixel * 4 + 3] = 255;
    }
    DrawList list = NewList();
    list.AddSprite(Sprite::FromTexture(Texture::FromBitmap(halves)), {0, 4, 4, 4}, {}, Color::White);

    EXPECT_EQ(Draw(list), "RRBB.... RRBB.... RRBB.... RRBB.... ........ ........ ........ ........");
}

TEST_P(DrawListPixels, AnOpaquePictureOverTheWholeScreenHidesWhatCameBefore) {
    DrawList list = NewList();
    Fill(list, {0, 0, 8, 8}, Red);
    Fill(list, {2, 2, 4, 4}, Green);
    list.AddSprite(OpaqueSolid(Blue), {-1, -1, 10, 10}, {}, Color::White);
    Fill(list, {0, 0, 2, 2}, Green);

    // Overdraw is the painted area in screenfuls. The picture of 10 by 10 counts only for the part
    // in view, and the fill after it adds 2 * 2 of 64.
    EXPECT_EQ(list.Overdraw(), 1 + 4.0 / 64);
    EXPECT_EQ(Draw(list), "BBBBBBBB BBBBBBBB BBBBBBBB BBBBBBBB BBBBBBBB BBBBBBBB GGBBBBBB GGBBBBBB");
}

TEST(DrawList, KeepsWhatAnOpaquePictureMayNotHide) {
    const auto overdraw = [](const std::function<void(DrawList&)>& around, const Rect& rect, Color tint) {
        DrawList list;
        // This pass draws into a texture, not onto the screen: its fill adds a draw call but no
        // overdraw, and a picture in the later pass must not drop it.
        list.BeginPass({.View = {0, 0, 8, 8}, .Target = std::make_shared<RenderTexture>(8, 8)});
        Fill(list, {0, 0, 8, 8}, Red);
        list.BeginPass({.View = {0, 0, 8, 8}});
        Fill(list, {0, 0, 8, 8}, Red);
        around(list);
        list.AddSprite(OpaqueSolid(Blue), rect, {}, tint);
        return std::pair(list.Overdraw(), list.DrawCalls());
    };
    const auto nothing = [](DrawList&) {};
    // Covering: only the render texture's pass stays.
    EXPECT_EQ(overdraw(nothing, {0, 0, 8, 8}, Color::White), std::pair(1.0, 2));
    // A row is left uncovered, so the red fill stays, and the picture adds its 8 * 7 units.
    EXPECT_EQ(overdraw(nothing, {0, 0, 8, 7}, Color::White).first, 1 + 56.0 / 64);
    EXPECT_EQ(overdraw(nothing, {0, 0, 8, 8}, {1, 1, 1, 0.5f}).first, 2);
    // The clip is left open on purpose, so that the picture is added under it. Even a clip as
    // large as the view keeps the red.
    EXPECT_EQ(overdraw([](DrawList& list) { list.PushClip({0, 0, 8, 8}); }, {0, 0, 8, 8}, Color::White).first, 2);
    // Under a mask the picture shows only in part and may not hide the red. The fill that shapes
    // the mask is not counted as overdraw.
    EXPECT_EQ(overdraw(
                  [](DrawList& list) {
                      list.BeginMask();
                      Fill(list, {0, 0, 4, 4}, Color::White);
                      list.EndMask();
                  },
                  {0, 0, 8, 8}, Color::White)
                  .first,
              2);
}

// The device clears a part of the kept screen only where the frame would see through to it.
TEST(DrawList, SaysWhenItsScreenBeginsWithAnOpaquePictureOverAllOfIt) {
    // The red fill is added first in each case, so the flag can be true only if the picture has
    // dropped it.
    const auto covers = [](const Rect& rect, Color tint, std::optional<PassGrading> grading = std::nullopt) {
        DrawList list;
        list.BeginPass({.View = {0, 0, 8, 8}, .Grading = std::move(grading)});
        Fill(list, {0, 0, 8, 8}, Red);
        list.AddSprite(OpaqueSolid(Blue), rect, {}, tint);
        return list.Data().CoversScreen;
    };
    EXPECT_TRUE(covers({-1, -1, 10, 10}, Color::White));
    EXPECT_FALSE(covers({0, 0, 8, 7}, Color::White));
    EXPECT_FALSE(covers({0, 0, 8, 8}, {1, 1, 1, 0.5f}));
    EXPECT_FALSE(covers({0, 0, 8, 8}, Color::White, PassGrading{}));

    DrawList list = NewList();
    list.AddSprite(OpaqueSolid(Blue), {0, 0, 8, 8}, {}, Color::White);
    // The flag must go with the contents, or a list used again would claim to cover the screen
    // with a fill alone.
    list.Reset();
    list.BeginPass({.View = {0, 0, 8, 8}});
    Fill(list, {0, 0, 8, 8}, Red);
    EXPECT_FALSE(list.Data().CoversScreen);
}

// A dimmer over a fade is one wash of their two colours: one screenful painted, the same pixels but for rounding.
TEST_P(DrawListPixels, WashesOverTheWholeScreenStackIntoOne) {
    const auto frame = [](bool apart) {
        DrawList list = NewList();
        Fill(list, {0, 0, 8, 8}, Red);
        Fill(list, {2, 2, 4, 4}, Green);
        Fill(list, {-1, -1, 10, 10}, {0.04f, 0.12f, 0.22f, 0.85f});
        if (apart) {
            // An empty clip between the two washes keeps them from being merged, which gives the
            // picture to compare with.
            list.PushClip({0, 0, 8, 8});
            list.PopClip();
        }
        Fill(list, {-4, -4, 16, 16}, {0.2f, 0.1f, 0.6f, 0.75f});
        return list;
    };
    const DrawList stacked = frame(false);
    const DrawList apart = frame(true);
    // The red fill, the 4 by 4 green and one wash. Merged, the alphas 0.85 and 0.75 become 1 -
    // 0.15 * 0.25 = 0.9625.
    EXPECT_DOUBLE_EQ(stacked.Overdraw(), 1 + 16.0 / 64 + 1);
    EXPECT_DOUBLE_EQ(apart.Overdraw(), 1 + 16.0 / 64 + 2);
    OffscreenDevice();
    const Bitmap one = GraphicsDevice(GetParam()).Capture(stacked, 8, 8);
    const Bitmap two = GraphicsDevice(GetParam()).Capture(apart, 8, 8);
    ASSERT_EQ(one.Bytes.size(), two.Bytes.size());
    // Two washes are rounded to bytes twice and the merged one once, hence a step of difference.
    for (size_t index = 0; index < one.Bytes.size(); ++index)
        EXPECT_LE(std::abs(one.Bytes[index] - two.Bytes[index]), 1) << "at byte " << index;

    // Only a wash over all the view stacks: a smaller one, or one under a mask, is drawn as it is.
    DrawList partly = NewList();
    Fill(partly, {0, 0, 8, 8}, {0, 0, 0, 0.5f});
    Fill(partly, {0, 0, 8, 7}, {0, 0, 0, 0.5f});
    EXPECT_DOUBLE_EQ(partly.Overdraw(), 1 + 56.0 / 64);
}

// What lies under the solid part of a picture is cut away, around it, and the picture stays the same.
TEST_P(DrawListPixels, APictureHidesWhatLiesUnderItsSolidPart) {
    struct Case {
        std::string Name;
        std::function<void(DrawList&)> Under;
        Color Tint;
        double Overdraw;
        std::string Pixels;
    };
    const std::string green = "GGGGGGGG GGGGGGGG GGGGGGGG GGGGGGGG GGGGGGGG GGGGGGGG GGGGGGGG GGGGGGGG";
    // The plate fills the view, and its solid part takes 4 * 4 = 16 of the 64 units. A red fill of
    // the whole view therefore keeps a frame of 48.
    const auto plate = Affine::From({4, 4}, 0, {8, 8});
    const std::vector<Case> cases{
        {"a frame stays of a quad around it", [](DrawList& list) { Fill(list, {0, 0, 8, 8}, Red); }, Color::White,
         1 + 48.0 / 64, green},
        {"a quad inside goes", [](DrawList& list) { Fill(list, {3, 3, 2, 2}, Red); }, Color::White, 1, green},
        {"a corner keeps two bands, and a later run moves along",
         [](DrawList& list) {
             // The solid part takes 2 * 2 from this quad, leaving 12 in two bands, and 1 from the
             // blue one, leaving 8; the last quad lies outside it and keeps its 4.
             Fill(list, {0, 0, 4, 4}, Red);
             list.AddSprite(Solid(Blue), {5, 5, 3, 3}, {}, Color::White);
             Fill(list, {6, 0, 2, 2}, Red);
         },
         Color::White, 1 + (12.0 + 8 + 4) / 64, green},
        {"a quad outside stays whole", [](DrawList& list) { Fill(list, {0, 0, 1, 8}, Red); }, Color::White,
         1 + 8.0 / 64, green},
        {"a see-through picture hides nothing",
         [](DrawList& list) { Fill(list, {0, 0, 8, 8}, Red); },
         {1, 1, 1, 0.5f},
         2,
         "????????"},
        {"a turned quad stays whole",
         [](DrawList& list) { list.AddSprite(Solid(Red), Affine::From({4, 4}, 90, {2, 2}), Color::White); },
         Color::White, 1 + 4.0 / 64, green},
        {"a clip between them ends the batch",
         [](DrawList& list) {
             Fill(list, {0, 0, 8, 8}, Red);
             list.PushClip({0, 0, 8, 8});
         },
         Color::White, 2, green},
    };
    for (const Case& test : cases) {
        DrawList list = NewList();
        test.Under(list);
        list.AddSprite(SolidInTheMiddle(Green), plate, test.Tint);
        EXPECT_DOUBLE_EQ(list.Overdraw(), test.Overdraw) << test.Name;
        // Only the beginning is compared, so the see-through case can give its top row alone,
        // where the blend of red and green has no letter of its own.
        EXPECT_THAT(Draw(list), testing::StartsWith(test.Pixels)) << test.Name;
    }
}

TEST_P(DrawListPixels, APictureIsDrawnOverOnlyThePartThatShows) {
    Bitmap middle(8, 8);
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 6; ++x)
            middle.Bytes[(y * 8 + x) * 4] = middle.Bytes[(y * 8 + x) * 4 + 3] = 255;
    }
    Sprite::Description picture{.Name = "spot", .Page = Texture::FromBitmap(middle), .Size = {1, 1}};
    picture.PixelsPerUnit = 1;
    // Copied here and moved from below, so the untrimmed sprite has to be made first.
    const Sprite whole(picture);
    picture.Shown = {0.25f, 0.25f, 0.5f, 0.5f};
    const Sprite trimmed(std::move(picture));
    const auto draw = [&](const Sprite& sprite) {
        DrawList list = NewList();
        list.AddSprite(sprite, Affine::From({4, 4}, 0, {8, 8}), Color::White);
        return std::pair(list.Overdraw(), Draw(list));
    };
    EXPECT_EQ(draw(whole).first, 1);
    // Half of each side is shown, so a quarter of the area is painted. The rest of the bitmap is
    // clear, which is why the pixels stay the same.
    EXPECT_EQ(draw(trimmed).first, 0.25);
    EXPECT_EQ(draw(trimmed).second, draw(whole).second);
    EXPECT_EQ(draw(trimmed).second, "........ ........ ..RRRR.. ..RRRR.. ..RRRR.. ..RRRR.. ........ ........");
}

// Beside the screen, as a stage's tiles wait there for their opening, a picture costs nothing; one that reaches in is
// drawn whole, as before.
TEST_P(DrawListPixels, APictureWhollyOutsideTheViewOrTheClipAddsNothing) {
    const auto draw = [&](const Rect& rect, std::optional<Rect> clip = std::nullopt) {
        DrawList list = NewList();
        if (clip)
            list.PushClip(*clip);
        // The same place is filled once by rectangle and once by transform, so both ways of adding
        // a sprite are held to the rule.
        Fill(list, rect, Red);
        list.AddSprite(OpaqueSolid(Blue), Affine::From(rect.Center(), 0, rect.Size()), Color::White);
        if (clip)
            list.PopClip();
        return std::pair(list.VertexCount(), Draw(list));
    };
    const std::string empty = draw({0, 0, 0, 0}).second;
    for (const Rect& outside : {Rect{9, 0, 4, 4}, Rect{-6, -6, 4, 4}, Rect{0, 8.5f, 8, 8}})
        EXPECT_EQ(draw(outside), std::pair(0, empty)) << outside.X << ", " << outside.Y;
    EXPECT_EQ(draw({1, 1, 2, 2}, Rect{4, 4, 4, 4}), std::pair(0, empty));

    // Two quads of four vertices each: what reaches over the edge is not cut down in the list, and
    // only the screen ends it.
    EXPECT_EQ(draw({6, 6, 4, 4}).first, 8);
    EXPECT_EQ(draw({6, 6, 4, 4}).second, draw({6, 6, 2, 2}).second);
    EXPECT_NE(draw({6, 6, 4, 4}).second, empty);
    // The clip begins at 4 and the picture ends at 7, which leaves 3 by 3 units.
    EXPECT_EQ(draw({1, 1, 6, 6}, Rect{4, 4, 4, 4}).second, draw({4, 4, 3, 3}).second);

    // Once the clips are popped, the view alone counts again.
    DrawList list = NewList();
    list.PushClip({4, 4, 4, 4});
    list.PushClip({5, 5, 1, 1});
    // Back to the outer clip, not to the view: the fill from 1 to 3 still lies outside it.
    list.PopClip();
    Fill(list, {1, 1, 2, 2}, Red);
    EXPECT_EQ(list.VertexCount(), 0) << "outside the outer clip";
    list.PopClip();
    Fill(list, {1, 1, 2, 2}, Red);
    EXPECT_EQ(list.VertexCount(), 4);
}

TEST(DrawList, StartsAnotherCallOnlyForTheNinthTexture) {
    DrawList list = NewList();
    for (int count = 1; count <= 9; ++count) {
        // Each call of Solid brings a page of its own, so the count of textures grows by one a
        // round; eight fit in a call.
        list.AddSprite(Solid(Red), {}, Color::White);
        EXPECT_EQ(list.DrawCalls(), count <= 8 ? 1 : 2);
    }
}

}
