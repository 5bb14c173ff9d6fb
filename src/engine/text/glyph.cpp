/*
 * Measures glyphs and gives each visible one a cell in a shared set of atlas pages. Loading
 * reserves only the place and works out the texture coordinates. The outline is traced and its
 * distance field made later, when a page is asked to paint the cells added since a given revision.
 */
#include "engine/text/glyph.h"

#include "engine/render/texture.h"
#include "engine/text/typeface.h"

namespace Pelagrin {

namespace {

/// A page of the glyph atlas, filled shelf by shelf.
class GlyphPage final : public Texture {
public:
    struct Cell {
        // Read again when the page is painted, so the typeface must outlive the page.
        const Typeface* Face;
        unsigned Index;
        Vec2 TopLeftInEms;
        Vec2Int Size;
        Vec2Int Place;
    };

    GlyphPage() : Texture(Kind::DistanceField, DistanceFieldPageSize, DistanceFieldPageSize) {}

    /// Sets the cell's place; false when the page is full.
    bool TryAdd(Cell& cell) {
        if (_cursor.x + cell.Size.x > Width()) {
            // The next shelf starts below the tallest cell so far.
            _cursor = {0, _shelfBottom};
        }
        if (_cursor.y + cell.Size.y > Height()) {
            return false;
        }
        cell.Place = _cursor;
        _cursor.x += cell.Size.x;
        _shelfBottom = std::max(_shelfBottom, _cursor.y + cell.Size.y);
        // The copy is stored after its place is set, as painting reads the place from it. The
        // number of cells is also the revision, so cells may only be appended, never removed or
        // reordered.
        _cells.push_back(cell);
        return true;
    }

    int Revision() const override { return static_cast<int>(_cells.size()); }

    void PaintSince(int revision, const Painter& paint) const override {
        for (const Cell& cell : std::span(_cells).subspan(revision)) {
            const auto outline = cell.Face->Trace(cell.Index, cell.TopLeftInEms, Glyph::PixelsPerEm);
            paint(0, cell.Place.x, cell.Place.y,
                  MakeDistanceField(outline, cell.Size.x, cell.Size.y, DistanceFieldRange));
        }
    }

private:
    std::vector<Cell> _cells;
    Vec2Int _cursor;
    int _shelfBottom = 0;
};

const GlyphPage& Reserve(GlyphPage::Cell& cell) {
    static std::vector<std::shared_ptr<GlyphPage>> pages;
    // Only the last page is tried; room left on earlier ones stays unused.
    if (pages.empty() || !pages.back()->TryAdd(cell)) {
        pages.emplace_back(std::make_shared<GlyphPage>())->TryAdd(cell);
    }
    return *pages.back();
}

}

Glyph Glyph::Load(const Typeface& typeface, unsigned index, float weight) {
    const Typeface::Metrics metrics = typeface.Measure(index);
    Glyph glyph{.Advance = metrics.Advance + weight / 2, .Bounds = metrics.Bounds, .Weight = weight};
    if (glyph.Bounds.IsEmpty()) {
        return glyph;
    }
    // One pixel more than the field reaches, so that filtering never reads a neighbour.
    constexpr float Margin = Reach * PixelsPerEm + 1;
    const Vec2 pixels = glyph.Bounds.Size() * PixelsPerEm;
    // Ems run upwards but the page runs downwards, so the cell starts at the greatest y, one
    // margin further up and to the left.
    const Vec2 topLeft = Vec2(glyph.Bounds.X, glyph.Bounds.Max().y) + Vec2(-Margin, Margin) / PixelsPerEm;
    GlyphPage::Cell cell{&typeface, index, topLeft, Vec2Int(glm::ceil(pixels + 2 * Margin))};
    // This sets the cell's place, which the next line reads.
    glyph.Page = &Reserve(cell);
    // Skips the margin, so that the coordinates cover the bounds alone. What rounding up adds to
    // the cell lies at its right and bottom.
    const Vec2 corner = Vec2(cell.Place) + Margin;
    constexpr float PageSize = DistanceFieldPageSize;
    glyph.Uv = Rect::FromMinMax(corner / PageSize, (corner + pixels) / PageSize);
    return glyph;
}

}
