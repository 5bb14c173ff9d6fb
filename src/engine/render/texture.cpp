#include "engine/render/texture.h"

#include <algorithm>
#include <stdexcept>

#include "engine/render/draw_list.h"

namespace Pelagrin {

namespace {

class PngTexture final : public Texture {
public:
    PngTexture(std::string path, int width, int height)
        : Texture(Kind::Picture, width, height), _path(std::move(path)) {}

    void PaintSince(int, const Painter& paint) const override {
        Bitmap pixels = Bitmap::ReadPng(_path);
        if (pixels.Width != Width() || pixels.Height != Height()) {
            throw std::runtime_error(_path + ": the size differs from the one in the picture catalog");
        }
        pixels.PremultiplyAlpha();
        paint(0, 0, pixels);
    }

private:
    std::string _path;
};

class BitmapTexture final : public Texture {
public:
    explicit BitmapTexture(Bitmap pixels)
        : Texture(Kind::Picture, pixels.Width, pixels.Height), _pixels(std::move(pixels)) {
        _pixels.PremultiplyAlpha();
    }

    void PaintSince(int, const Painter& paint) const override { paint(0, 0, _pixels); }

private:
    Bitmap _pixels;
};

}

std::shared_ptr<Texture> Texture::FromPng(std::string path, int width, int height) {
    return std::make_shared<PngTexture>(std::move(path), width, height);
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
