/*
 * Makes one-pixel sprites and turns pictures into letters, so that a test can compare a picture
 * with a short string. Red, green and blue each count as on or off, and alpha is ignored.
 */
#include "support/pixels.h"

#include "engine/render/texture.h"

namespace Pelagrin::Pixels {

namespace {

char LetterOf(const std::array<int, 4>& pixel) {
    int bits = 0;
    for (int channel = 0; channel < 3; ++channel) {
        // 40 and 215 themselves still pass as off and on.
        if (pixel[channel] > 40 && pixel[channel] < 215) {
            return '?';
        }
        bits |= (pixel[channel] > 127 ? 1 : 0) << channel;
    }
    // Red is bit 0, green bit 1 and blue bit 2: red with green gives 3, which is 'Y'.
    return ".RGYBMCW"[bits];
}

}

Sprite Solid(Color color) {
    Bitmap pixel(1, 1);
    pixel.Bytes.clear();
    // Channels run from 0 to 1, and the cast drops the fraction: 0.5 becomes 127.
    for (const float channel : {color.R, color.G, color.B, color.A}) {
        pixel.Bytes.push_back(static_cast<std::uint8_t>(channel * 255));
    }
    return Sprite::FromTexture(Texture::FromBitmap(pixel), {0.5f, 0.5f}, 1);
}

std::string Letters(const Bitmap& picture) {
    std::string letters;
    for (int y = 0; y < picture.Height; ++y) {
        letters += y > 0 ? " " : "";
        for (int x = 0; x < picture.Width; ++x) {
            letters += LetterOf(picture.At(x, y));
        }
    }
    return letters;
}

}
