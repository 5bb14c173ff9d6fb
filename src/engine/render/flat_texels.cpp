/*
 * Finds out once, at construction, which small blocks of a picture are of one colour, and answers
 * later queries from those flags alone. The constructor gathers the finest level in a temporary
 * buffer, then tests each block with the texels around it. Queries turn a rectangle into a range
 * of blocks and need each of them flat, so a picture repainted afterwards needs a new object.
 */
#include "engine/render/flat_texels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/render/texture.h"

namespace Pelagrin {

FlatTexels::FlatTexels(const Texture& picture)
    : _columns((picture.Width() + Block - 1) / Block), _rows((picture.Height() + Block - 1) / Block),
      _width(picture.Width()), _height(picture.Height()) {
    std::vector<std::uint32_t> texels(static_cast<size_t>(_width) * _height);
    picture.PaintSince(0, [&](int level, int x, int y, const Bitmap& pixels) {
        if (level != 0 || pixels.Channels != 4)
            return;
        for (int row = 0; row < pixels.Height && y + row < _height; ++row) {
            // Pieces that stick out over the right edge are cut here, those over the bottom by the
            // loop; the source still steps by the piece's full width.
            const int count = std::min(pixels.Width, _width - x);
            std::memcpy(&texels[static_cast<size_t>(y + row) * _width + x],
                        &pixels.Bytes[static_cast<size_t>(row) * pixels.Width * 4], static_cast<size_t>(count) * 4);
        }
    });
    _flat.assign(static_cast<size_t>(_columns) * _rows, false);
    for (int blockRow = 0; blockRow < _rows; ++blockRow) {
        for (int blockColumn = 0; blockColumn < _columns; ++blockColumn) {
            // The block and its ring, within the picture: beyond its edges no texel is known to be alike.
            const int left = blockColumn * Block - 1;
            const int top = blockRow * Block - 1;
            const int right = (blockColumn + 1) * Block + 1;
            const int bottom = (blockRow + 1) * Block + 1;
            // The blocks along the left and top edges thus stay unflat: with a width of 16, column
            // 0 starts its ring at -1 and column 3 ends it at 17, so only columns 1 and 2 can be
            // flat.
            if (left < 0 || top < 0 || right > _width || bottom > _height)
                continue;
            const std::uint32_t colour = texels[static_cast<size_t>(top) * _width + left];
            bool flat = true;
            for (int row = top; row < bottom && flat; ++row) {
                const auto* line = &texels[static_cast<size_t>(row) * _width];
                flat =
                    std::all_of(line + left, line + right, [colour](std::uint32_t texel) { return texel == colour; });
            }
            _flat[static_cast<size_t>(blockRow) * _columns + blockColumn] = flat;
        }
    }
}

bool FlatTexels::IsFlat(const Rect& texels) const {
    if (texels.X < 0 || texels.Y < 0 || texels.X + texels.Width > static_cast<float>(_width) ||
        texels.Y + texels.Height > static_cast<float>(_height))
        return false;
    const int left = static_cast<int>(texels.X) / Block;
    const int top = static_cast<int>(texels.Y) / Block;
    // The end counts as touched: X 4 with width 4 also tests block 2, since 8 / 4 = 2. The clamp
    // keeps an end on the picture's edge inside the grid.
    const int right = std::min(static_cast<int>(texels.X + texels.Width) / Block, _columns - 1);
    const int bottom = std::min(static_cast<int>(texels.Y + texels.Height) / Block, _rows - 1);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (!_flat[static_cast<size_t>(row) * _columns + column])
                return false;
        }
    }
    return true;
}

}
