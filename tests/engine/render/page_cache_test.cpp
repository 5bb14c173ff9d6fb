#include "engine/render/page_cache.h"
#include "engine/render/shown_frame.h"

#include <gmock/gmock.h>

namespace Pelagrin {
namespace {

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

TEST(ShownFrameTest, TellsAFrameThatLooksTheSameFromOneThatDoesNot) {
    const Sprite sprite = Sprite::FromTexture(Texture::FromBitmap(Bitmap(4, 4, 4, 255)));
    const auto frame = [&](Vec2 place, const Color& color) {
        DrawList list;
        list.BeginPass({.View = Rect{0, 0, 100, 100}});
        list.AddSprite(sprite, Affine::From(place, 0), color);
        return list;
    };
    ShownFrame shown;
    EXPECT_TRUE(shown.Differs(frame({1, 1}, Color::White).Data(), 100, 100));
    EXPECT_FALSE(shown.Differs(frame({1, 1}, Color::White).Data(), 100, 100));
    EXPECT_TRUE(shown.Differs(frame({1, 1}, Color::White).Data(), 100, 120));
    EXPECT_TRUE(shown.Differs(frame({2, 1}, Color::White).Data(), 100, 120));
    EXPECT_TRUE(shown.Differs(frame({2, 1}, {1, 0, 0, 1}).Data(), 100, 120));
    EXPECT_FALSE(shown.Differs(frame({2, 1}, {1, 0, 0, 1}).Data(), 100, 120));
    shown.Forget();
    EXPECT_TRUE(shown.Differs(frame({2, 1}, {1, 0, 0, 1}).Data(), 100, 120));
}

}
}
