#pragma once

#include <filesystem>

#include "engine/render/texture.h"

namespace Pelagrin {

/// A texture page in the file that tools/bake/page_file.py writes. It is painted band by band through one small
/// buffer: inflating a PNG into fresh memory and making its mipmaps took several frames.
class BakedPage final : public Texture {
public:
    BakedPage(std::filesystem::path file, int width, int height, bool isOpaque = false)
        : Texture(Kind::Picture, width, height), _file(std::move(file)), _isOpaque(isOpaque) {}

    bool BringsMipmaps() const override { return true; }
    bool IsOpaque() const override { return _isOpaque; }
    /// Throws, naming the file, when it is missing or does not fit the size.
    void PaintSince(int revision, const Painter& paint) const override;
    /// Reads past the levels it leaves out without unpacking them.
    void PaintLevelsFrom(int firstLevel, const Painter& paint) const override;

private:
    std::filesystem::path _file;
    bool _isOpaque;
};

}
