#pragma once

#include <vector>

#include "runtime/math.h"

namespace Pelagrin {

class Texture;

/// Where a picture's finest texels are all of one colour, in blocks: a picture that moves over the screen paints
/// such a stretch alike wherever it lands, so only its edges and details change there.
///
/// A block is flat when its texels and the ring of texels around it are all equal, so that flat blocks side by side
/// share their colour: any rectangle of them is of one colour.
class FlatTexels {
public:
    static constexpr int Block = 4;

    /// Paints the picture's finest level to find its flat blocks.
    explicit FlatTexels(const Texture& picture);

    /// Whether all texels that `texels` touches (in texels of the finest level, y as the texture has it) lie in flat
    /// blocks, and so are of one colour.
    bool IsFlat(const Rect& texels) const;

private:
    int _columns = 0;
    int _rows = 0;
    int _width = 0;
    int _height = 0;
    std::vector<bool> _flat;
};

}
