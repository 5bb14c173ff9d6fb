#include "engine/render/page_cache.h"

#include <gmock/gmock.h>

#include <cmath>

#include "engine/render/draw_list.h"
#include "engine/render/gl_textures.h"
#include "engine/render/graphics_device.h"
#include "engine/window/offscreen.h"
#include "runtime/loop.h"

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
    ~PageLifetime() override {
        PageCache::Clear();
        Loop::Reset();
    }

    /// One frame that draws each of the pages a texel a pixel, so that it is kept whole, at once after the last.
    void DrawFrame(const std::vector<std::shared_ptr<const Texture>>& pages) {
        DrawList list;
        list.BeginPass({.View = {0, 0, 8, 8}});
        for (const auto& page : pages) {
            const auto side = static_cast<float>(page->Width());
            list.AddSprite(Sprite::FromTexture(page), Rect{0, 0, side, side}, {}, Color::White);
        }
        _device.Draw(list, 8, 8);
    }

    /// At 60 a second of real time.
    void DrawFrames(int count, const std::shared_ptr<const Texture>& page = nullptr, const Rect& where = {0, 0, 8, 8}) {
        for (int frame = 0; frame < count; ++frame) {
            Loop::BeginFrame(1.0f / 60);
            DrawList list;
            list.BeginPass({.View = {0, 0, 8, 8}});
            if (page)
                list.AddSprite(Sprite::FromTexture(page), where, {}, Color::White);
            _device.Draw(list, 8, 8);
        }
    }

    /// Frames at 60 a second for that long.
    void DrawFramesFor(double seconds, const std::shared_ptr<const Texture>& page = nullptr) {
        DrawFrames(static_cast<int>(std::ceil(seconds * 60)), page);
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

// A page that comes back within a few seconds, such as a booster's effects between two boosters, is not read and
// uploaded again: a level took its pages in 102 times where it had 58.
TEST_F(PageLifetime, AnUndrawnPageStaysAFewSecondsUnlessHeldAndGoesThatLongAfterItsLastHolderLetsGo) {
    const std::shared_ptr<const Texture> loose = NewPage();
    const std::shared_ptr<const Texture> held = NewPage();
    DrawFrames(1, loose);
    DrawFrames(1, held);
    std::optional<PageHold> screen(std::in_place, held);
    std::vector<PageHold> assets{PageHold(held)};
    ASSERT_TRUE(_device.Has(*loose));

    DrawFramesFor(PageCache::KeptSeconds - 0.1);
    EXPECT_TRUE(_device.Has(*loose)) << "undrawn for less than the seconds kept";
    DrawFrames(1, loose);
    DrawFramesFor(PageCache::KeptSeconds - 0.1);
    EXPECT_TRUE(_device.Has(*loose)) << "counted from its last drawing";
    DrawFramesFor(0.2);
    EXPECT_FALSE(_device.Has(*loose));
    EXPECT_TRUE(_device.Has(*held));

    screen.reset();
    DrawFramesFor(PageCache::KeptSeconds + 0.1);
    EXPECT_TRUE(_device.Has(*held)) << "another holder is left";
    // Moved holds count once.
    std::vector<PageHold> moved = std::move(assets);
    assets.clear();
    DrawFrames(1);
    EXPECT_TRUE(_device.Has(*held));
    moved.clear();
    DrawFrames(1);
    EXPECT_FALSE(_device.Has(*held)) << "undrawn long since";
}

TEST_F(PageLifetime, AHeldPageOutlivesItsOtherOwnersAndItsCopyGoesWithIt) {
    std::shared_ptr<const Texture> page = NewPage();
    const Texture* address = page.get();
    DrawFrames(1, page);
    PageCache::Acquire(page);
    const std::weak_ptr<const Texture> watch = page;
    page.reset();
    DrawFramesFor(PageCache::KeptSeconds + 0.1);
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(_device.Has(*address));

    PageCache::Release(*address);
    EXPECT_TRUE(watch.expired());
    DrawFrames(1);
    EXPECT_EQ(_device.TextureBytes(), 0u) << "no copy of a page that is gone";
}

// Past the budget, undrawn pages go at once however quick the frames, the largest first: a slow device's start kept
// the loader's pages and the covered main screen's, 13 MB, where a quick one had let them go. Where the pages drawn
// take the budget on their own, the smallest undrawn still stay within the reserve.
TEST_F(PageLifetime, PastTheBudgetTheLargestUndrawnPagesGoFirstWhateverTheFramesPace) {
    // On this screen of 8 by 8, 2,560 bytes in all, or a reserve of 128 of undrawn pages.
    ASSERT_EQ(PageCache::KeptScreens * 8 * 8 * 4, 2560);
    ASSERT_EQ(PageCache::ReservedScreens * 8 * 8 * 4, 128);
    const std::shared_ptr<const Texture> large = NewPage(16);
    const std::shared_ptr<const Texture> middle = NewPage(8);
    const std::shared_ptr<const Texture> small = NewPage(2);
    const std::vector<std::shared_ptr<const Texture>> shown{NewPage(16), NewPage(16), NewPage(16)};
    const std::shared_ptr<const Texture> held = NewPage(2);
    const PageHold screen(held);
    DrawFrame({large, middle, small, held, shown[0]});
    // Each with two mipmaps, or one: 1,344 bytes for each of the two pages of 16 drawn, 336 and 20.
    ASSERT_EQ(_device.TextureBytes(),
              2 * (16 * 16 + 8 * 8 + 4 * 4) * 4 + (8 * 8 + 4 * 4 + 2 * 2) * 4 + 2 * (2 * 2 + 1) * 4);
    DrawFrame({shown[0]});
    EXPECT_TRUE(_device.Has(*large)) << "only its first frame without it has been drawn";
    DrawFrame({shown[0]});
    EXPECT_FALSE(_device.Has(*large)) << "the pages drawn and held and the three undrawn took 3,064 bytes";
    EXPECT_TRUE(_device.Has(*middle));
    EXPECT_TRUE(_device.Has(*small));
    EXPECT_TRUE(_device.Has(*held));

    DrawFrame(shown);
    DrawFrame(shown);
    EXPECT_FALSE(_device.Has(*middle)) << "the pages drawn take the budget: 356 bytes undrawn are past the reserve";
    EXPECT_TRUE(_device.Has(*small));
    EXPECT_TRUE(_device.Has(*held));

    DrawFrame({large});
    EXPECT_TRUE(_device.Has(*large)) << "taken in again as drawn";
    EXPECT_TRUE(_device.Has(*small));
    DrawFramesFor(PageCache::KeptSeconds + 0.1);
    EXPECT_FALSE(_device.Has(*small));
    EXPECT_FALSE(_device.Has(*large));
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
    DrawFramesFor(PageCache::KeptSeconds + 0.1);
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
