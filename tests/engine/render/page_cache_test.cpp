#include "engine/render/page_cache.h"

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

}
}
