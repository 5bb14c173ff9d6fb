#include "engine/render/texture.h"

#include <algorithm>
#include <bit>

#include "engine/render/draw_list.h"

namespace Pelagrin {

namespace {

/// Smaller mipmaps would mix neighbours on an atlas page.
constexpr int MostLevels = 3;

/// Each pixel the mean of a square of two by two, or of the two in line where a side is down to one pixel.
Bitmap HalfSize(const Bitmap& larger) {
    Bitmap smaller(std::max(larger.Width / 2, 1), std::max(larger.Height / 2, 1), larger.Channels);
    const auto at = [&](int x, int y, int channel) {
        x = std::min(x, larger.Width - 1);
        y = std::min(y, larger.Height - 1);
        return unsigned{larger.Bytes[(static_cast<size_t>(y) * larger.Width + x) * larger.Channels + channel]};
    };
    auto out = smaller.Bytes.begin();
    for (int y = 0; y < smaller.Height; ++y) {
        for (int x = 0; x < smaller.Width; ++x) {
            for (int channel = 0; channel < larger.Channels; ++channel) {
                const unsigned sum = at(2 * x, 2 * y, channel) + at(2 * x + 1, 2 * y, channel) +
                                     at(2 * x, 2 * y + 1, channel) + at(2 * x + 1, 2 * y + 1, channel);
                *out++ = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return smaller;
}

/// Brings its own mipmaps: on a software rasteriser the graphics library's first took a shader of its own to compile,
/// about a tenth of a second.
class BitmapTexture final : public Texture {
public:
    explicit BitmapTexture(Bitmap pixels)
        : Texture(Kind::Picture, pixels.Width, pixels.Height), _pixels(std::move(pixels)) {
        _pixels.PremultiplyAlpha();
    }

    bool BringsMipmaps() const override { return true; }

    void PaintSince(int, const Painter& paint) const override {
        paint(0, 0, 0, _pixels);
        Bitmap level;
        for (int index = 1; index < Levels(); ++index) {
            level = HalfSize(index == 1 ? _pixels : level);
            paint(index, 0, 0, level);
        }
    }

private:
    Bitmap _pixels;
};

}

int Texture::Levels() const {
    const int possible = std::bit_width(static_cast<unsigned>(std::max(_width, _height)));
    return _kind == Kind::Picture ? std::min(MostLevels, possible) : 1;
}

void Texture::PaintLevelsFrom(int firstLevel, const Painter& paint) const {
    PaintSince(0, [&](int level, int x, int y, const Bitmap& pixels) {
        if (level >= firstLevel)
            paint(level - firstLevel, x, y, pixels);
    });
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
