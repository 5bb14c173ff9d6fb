#include "engine/render/texture.h"

#include <algorithm>
#include <bit>

#include "engine/render/draw_list.h"

namespace Pelagrin {

namespace {

/// Smaller mipmaps would mix neighbours on an atlas page.
constexpr int MostLevels = 3;

class BitmapTexture final : public Texture {
public:
    explicit BitmapTexture(Bitmap pixels)
        : Texture(Kind::Picture, pixels.Width, pixels.Height), _pixels(std::move(pixels)) {
        _pixels.PremultiplyAlpha();
    }

    void PaintSince(int, const Painter& paint) const override { paint(0, 0, 0, _pixels); }

private:
    Bitmap _pixels;
};

}

int Texture::Levels() const {
    const int possible = std::bit_width(static_cast<unsigned>(std::max(_width, _height)));
    return _kind == Kind::Picture ? std::min(MostLevels, possible) : 1;
}

std::shared_ptr<Texture> Texture::FromBitmap(Bitmap straightAlpha) {
    return std::make_shared<BitmapTexture>(std::move(straightAlpha));
}

const Texture& Texture::White() {
    static const auto white = FromBitmap(Bitmap(4, 4, 4, 255));
    return *white;
}

RenderTexture::RenderTexture(int width, int height) : Texture(Kind::Target, std::max(width, 1), std::max(height, 1)) {}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height) {
    return std::make_shared<RenderTexture>(width, height);
}

void RenderTexture::Record(DrawList drawing) {
    _recording = std::make_shared<DrawList>(std::move(drawing));
    ++_revision;
}

}
