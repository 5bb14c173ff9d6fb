/*
 * Walks the baked index and compares each picture that Sprite::Get returns with the entry that
 * describes it. Every entry names a page by its position in the index's page list, and the page's
 * size turns the entry's pixel rectangle into the UVs to expect. The index is read from the
 * content folder next to the program's folder, so the content must be baked before the test runs.
 */
#include "engine/render/sprite.h"

#include <gmock/gmock.h>

#include "engine/render/texture.h"
#include "runtime/files.h"
#include "runtime/json.h"

namespace Pelagrin {
namespace {

Vec2 PairOf(const Json& array, size_t first = 0) {
    return {array.Items().at(first).AsFloat(), array.Items().at(first + 1).AsFloat()};
}

/// An empty part where the bake names none, as the pictures keep it.
Rect PartOf(const Json* part, Rect none) {
    return part ? Rect::FromMinMax(PairOf(*part), PairOf(*part, 2)) : none;
}

}

// The game reads the words of pictures.index at its start, each picture when it is first asked for; pictures.json is
// the same index as the bake made it.
TEST(BakedPictures, EveryPictureReadsAsTheBakeIndexedIt) {
    const Json index = Json::Parse(Files::ReadText(Files::ProgramFolder() / ".." / "content" / "pictures.json"));
    const auto& pictures = index.At("pictures").Members();
    // With an empty index the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(pictures.empty());
    for (const auto& [name, entry] : pictures) {
        SCOPED_TRACE(name);
        const Sprite picture = Sprite::Get(name);
        const Json& page = index.At("pages").Items().at(entry.At("page").AsInt());
        const Vec2 pageSize = PairOf(page.At("size"));
        ASSERT_TRUE(picture.Page());
        EXPECT_EQ(Vec2(picture.Page()->Width(), picture.Page()->Height()), pageSize);
        const Json& rect = entry.At("rect");
        // The second pair of "rect" is a size, not a corner as in PartOf: [64, 32, 16, 8] on a 256
        // by 128 page gives (0.25, 0.25) and (0.3125, 0.3125).
        const Vec2 corner = PairOf(rect) / pageSize;
        const Vec2 farCorner = corner + PairOf(rect, 2) / pageSize;
        // Points count y upwards while the page counts it downwards, so (0, 1), the picture's top
        // left, belongs to the smaller UV corner.
        for (const auto& [point, uv] : {std::pair(Vec2(0, 1), corner), std::pair(Vec2(1, 0), farCorner)}) {
            EXPECT_FLOAT_EQ(picture.UvAt(point).x, uv.x);
            EXPECT_FLOAT_EQ(picture.UvAt(point).y, uv.y);
        }
        EXPECT_EQ(picture.Size(), PairOf(entry.At("size")));
        const Json& border = entry.At("border");
        EXPECT_EQ(picture.Border().Left, border.Items()[0].AsFloat());
        EXPECT_EQ(picture.Border().Bottom, border.Items()[1].AsFloat());
        EXPECT_EQ(picture.Border().Right, border.Items()[2].AsFloat());
        EXPECT_EQ(picture.Border().Top, border.Items()[3].AsFloat());
        EXPECT_EQ(picture.Pivot(), PairOf(entry.At("pivot")));
        EXPECT_EQ(picture.PixelsPerUnit(), entry.At("ppu").AsFloat());
        const bool isOpaque = entry.Find("opaque") && entry.At("opaque").AsBool();
        EXPECT_EQ(picture.IsOpaque(), isOpaque);
        if (isOpaque)
            EXPECT_TRUE(picture.Page()->IsOpaque()) << "an opaque picture is alone on its page";
        const auto same = [](const Rect& a, const Rect& b) { return a.Min() == b.Min() && a.Max() == b.Max(); };
        EXPECT_PRED2(same, picture.Solid(), PartOf(entry.Find("solid"), {}));
        // A picture without "shown" is shown whole, from 0 to 1 on both axes, whereas one without
        // "solid" has an empty solid part.
        EXPECT_PRED2(same, picture.Shown(), PartOf(entry.Find("shown"), {0, 0, 1, 1}));
    }
}

}
