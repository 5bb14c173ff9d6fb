#include "engine/render/page_cache.h"

#include <gmock/gmock.h>

#include "engine/render/draw_list.h"
#include "engine/render/gl_textures.h"
#include "engine/render/graphics_device.h"
#include "engine/window/offscreen.h"

namespace Pelagrin {
namespace {

std::shared_ptr<const Texture> NewPage(int side = 2) {
    return Texture::FromBitmap(Bitmap(side, side, 4, 255));
}

/// A device that draws a page, or nothing, frame after frame.
class PageLifetime : public testing::Test {
protected:
    // The offscreen device makes the context that this one draws in.
    PageLifetime() : _context(OffscreenDevice()), _device(GraphicsDevice::Strategy::CallPerRun) {}
    ~PageLifetime() override { PageCache::Clear(); }

    /// One frame that draws each of the pages.
    void DrawFrame(const std::vector<std::shared_ptr<const Texture>>& pages) {
        DrawList list;
        list.BeginPass({.View = {0, 0, 8, 8}});
        for (const auto& page : pages)
            list.AddSprite(Sprite::FromTexture(page), Rect{0, 0, 8, 8}, {}, Color::White);
        _device.Draw(list, 8, 8);
    }

    void DrawFrames(int count, const std::shared_ptr<const Texture>& page = nullptr, const Rect& where = {0, 0, 8, 8}) {
        for (int frame = 0; frame < count; ++frame) {
            DrawList list;
            list.BeginPass({.View = {0, 0, 8, 8}});
            if (page)
                list.AddSprite(Sprite::FromTexture(page), where, {}, Color::White);
            _device.Draw(list, 8, 8);
        }
    }

    GraphicsDevice& _context;
    GraphicsDevice _device;
};

}

TEST(PageCacheTest, HoldsAPageUntilItsLastHolderLetsGo) {
    const std::shared_ptr<const Texture> page = Texture::FromBitmap(Bitmap(2, 2, 4, 255));
    const std::shared_ptr<const Texture> other = Texture::FromBitmap(Bitmap(2, 2, 4, 255));
    PageCache::Acquire(page);
    {
        const PageHold screen(page);
        const PageHold copy = screen;
        PageCache::Acquire(other);
        EXPECT_EQ(PageCache::HoldersOf(*page), 3);
        EXPECT_THAT(PageCache::Held(), testing::ElementsAre(page, other));
    }
    EXPECT_EQ(PageCache::HoldersOf(*page), 1);
    PageCache::Release(*page);
    PageCache::Release(*page);
    EXPECT_EQ(PageCache::HoldersOf(*page), 0);
    EXPECT_THAT(PageCache::Held(), testing::ElementsAre(other));
    PageCache::Clear();
    EXPECT_THAT(PageCache::Held(), testing::IsEmpty());
}

TEST_F(PageLifetime, AnUndrawnPageGoesUnlessHeldAndGoesOnceItsLastHolderLetsGo) {
    const std::shared_ptr<const Texture> loose = NewPage();
    const std::shared_ptr<const Texture> held = NewPage();
    DrawFrames(1, loose);
    DrawFrames(1, held);
    std::optional<PageHold> screen(std::in_place, held);
    std::vector<PageHold> assets{PageHold(held)};
    ASSERT_TRUE(_device.Has(*loose));

    DrawFrames(PageCache::IdleFrames - 1);
    EXPECT_TRUE(_device.Has(*loose)) << "drawn within the idle frames";
    DrawFrames(3);
    EXPECT_FALSE(_device.Has(*loose));
    EXPECT_TRUE(_device.Has(*held));

    screen.reset();
    DrawFrames(1);
    EXPECT_TRUE(_device.Has(*held)) << "another holder is left";
    // Moved holds count once.
    std::vector<PageHold> moved = std::move(assets);
    assets.clear();
    DrawFrames(1);
    EXPECT_TRUE(_device.Has(*held));
    moved.clear();
    DrawFrames(1);
    EXPECT_FALSE(_device.Has(*held)) << "idle long since";
}

TEST_F(PageLifetime, AHeldPageOutlivesItsOtherOwnersAndItsCopyGoesWithIt) {
    std::shared_ptr<const Texture> page = NewPage();
    const Texture* address = page.get();
    DrawFrames(1, page);
    PageCache::Acquire(page);
    const std::weak_ptr<const Texture> watch = page;
    page.reset();
    DrawFrames(PageCache::IdleFrames + 2);
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(_device.Has(*address));

    PageCache::Release(*address);
    EXPECT_TRUE(watch.expired());
    DrawFrames(1);
    EXPECT_EQ(_device.TextureBytes(), 0u) << "no copy of a page that is gone";
}

// What nothing showed in the last frame goes, however long the frames took: a slow device's start kept the loader's
// pages and the covered main screen's, 13 MB, where a quick one had let them go.
TEST_F(PageLifetime, APageGoesOnceAFrameIsDrawnWithoutItUnlessItStillShowsOrIsHeld) {
    const std::shared_ptr<const Texture> gone = NewPage();
    const std::shared_ptr<const Texture> shown = NewPage();
    const std::shared_ptr<const Texture> held = NewPage();
    DrawFrame({gone, shown, held});
    const PageHold screen(held);
    DrawFrame({shown});
    EXPECT_TRUE(_device.Has(*gone)) << "only its first frame without it has been drawn";
    DrawFrame({shown});
    EXPECT_FALSE(_device.Has(*gone));
    EXPECT_TRUE(_device.Has(*shown)) << "drawn in every frame";
    EXPECT_TRUE(_device.Has(*held));

    DrawFrame({gone});
    EXPECT_TRUE(_device.Has(*gone)) << "taken in again as drawn";
    DrawFrame({gone});
    EXPECT_FALSE(_device.Has(*shown));
    EXPECT_TRUE(_device.Has(*held));
}

// A render texture that its pass leaves blank and that nothing draws with shows nothing, and goes: a level held the
// screen's worth of its lit tiles' target, 3.5 MB, long after its lesson. Made again, it starts blank.
TEST_F(PageLifetime, ARenderTextureLeftBlankThatNothingDrawsWithGoesAndComesBackBlank) {
    const std::shared_ptr<RenderTexture> target = RenderTexture::Create(4, 4);
    const auto draw = [&](bool intoTarget, bool fromTarget) {
        DrawList list;
        list.BeginPass({.View = {0, 0, 8, 8}, .Clear = Color::Clear, .Target = target});
        if (intoTarget)
            list.AddSprite(Sprite::White(), Rect{0, 0, 8, 8}, {}, Color::White);
        list.BeginPass({.View = {0, 0, 8, 8}});
        if (fromTarget)
            list.AddSprite(Sprite::FromTexture(target), Rect{0, 0, 8, 8}, {}, Color::White);
        _device.Draw(list, 8, 8);
        return _device.Shown().Bytes.at(0);
    };
    EXPECT_EQ(draw(true, true), 255) << "drawn white into the target, and from it onto the screen";
    draw(true, false);
    EXPECT_TRUE(_device.Has(*target)) << "drawn into";
    draw(false, false);
    EXPECT_FALSE(_device.Has(*target)) << "blank, and nothing drew with it";
    EXPECT_EQ(draw(false, true), 0) << "made again, blank";
    EXPECT_TRUE(_device.Has(*target)) << "drawn with";
    EXPECT_EQ(draw(true, true), 255);
}

TEST_F(PageLifetime, APageHoldsOnlyTheLevelsSampledGainsTheFinerOnesWhenDrawnLargerAndLetsThemGoLater) {
    const std::shared_ptr<const Texture> page = NewPage(32);
    ASSERT_EQ(page->Levels(), 3);
    DrawFrames(1, page, {0, 0, 2, 2});
    // Two pixels for 32 texels: only the smallest level, 8 by 8, is sampled.
    EXPECT_EQ(_device.TextureBytes(), 8u * 8 * 4);
    DrawFrames(1, page, {0, 0, 64, 64});
    EXPECT_EQ(_device.TextureBytes(), (32u * 32 + 16 * 16 + 8 * 8) * 4);
    DrawFrames(GlTextures::ShrinkFrames / 2, page, {0, 0, 2, 2});
    DrawFrames(1, page, {0, 0, 64, 64});
    DrawFrames(GlTextures::ShrinkFrames / 2 + 2, page, {0, 0, 2, 2});
    EXPECT_EQ(_device.TextureBytes(), (32u * 32 + 16 * 16 + 8 * 8) * 4) << "kept while drawn larger now and then";
    DrawFrames(GlTextures::ShrinkFrames / 2 + 2, page, {0, 0, 2, 2});
    EXPECT_EQ(_device.TextureBytes(), 8u * 8 * 4) << "the finer levels go once unsampled for a while";
    DrawFrames(PageCache::IdleFrames + 2);
    EXPECT_EQ(_device.TextureBytes(), 0u);
    DrawFrames(1, page, {0, 0, 2, 2});
    EXPECT_EQ(_device.TextureBytes(), 8u * 8 * 4) << "taken in again as drawn";
}

// A page made for a larger screen is kept at about the size it shows at, which is what a screen of 720x1280 draws
// of a picture made for 1080x1920; it looks as it did, and is made anew, whole, once drawn larger.
TEST_F(PageLifetime, APageDrawnSmallerIsKeptAtTheSizeItShowsAndLooksTheSame) {
    // Bars of red and blue, 64 texels wide, over 512 by 512.
    Bitmap bars(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            for (int channel = 0; channel < 4; ++channel)
                bars.Bytes[(y * 512 + x) * 4 + channel] = channel == 3                             ? 255
                                                          : channel == ((x / 64) % 2 == 0 ? 0 : 2) ? 255
                                                                                                   : 0;
    const std::shared_ptr<const Texture> page = Texture::FromBitmap(bars);
    GraphicsDevice& device = _device;
    const auto drawn = [&](float side) {
        DrawList list;
        list.BeginPass({.View = {0, 0, 342, 342}});
        list.AddSprite(Sprite::FromTexture(page), Rect{0, 0, side, side}, {}, Color::White);
        device.Draw(list, 342, 342);
        return device.Shown();
    };
    const Bitmap small = drawn(342);
    // 1.5 texels a pixel: eleven sixteenths of 512, and its two mipmaps.
    EXPECT_EQ(_device.TextureBytes(), (352u * 352 + 176 * 176 + 88 * 88) * 4);
    // Each bar, 42.7 pixels wide, keeps its colour whole but for a pixel at either edge.
    for (int bar = 0; bar < 8; ++bar) {
        const int middle = static_cast<int>((bar + 0.5f) * 342 / 8);
        for (int x = middle - 19; x <= middle + 19; ++x) {
            const std::array<int, 4> pixel = small.At(x, 100);
            EXPECT_EQ(pixel[bar % 2 == 0 ? 0 : 2], 255) << "bar " << bar << " at " << x;
            EXPECT_EQ(pixel[bar % 2 == 0 ? 2 : 0], 0) << "bar " << bar << " at " << x;
        }
    }
    // Drawn a little larger, it takes its level whole at once rather than a sixteenth more in each frame.
    drawn(400);
    EXPECT_EQ(_device.TextureBytes(), (512u * 512 + 256 * 256 + 128 * 128) * 4);
}

}
