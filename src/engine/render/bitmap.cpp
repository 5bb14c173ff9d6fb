/*
 * Moves RGBA or single-channel pixels between memory and PNG files through libpng's simplified
 * interface, and premultiplies them. Each read or write starts from a fresh `png_image`, and
 * failures become exceptions that carry libpng's own message.
 */
#include "engine/render/bitmap.h"

#include <png.h>

#include <stdexcept>

namespace Pelagrin {

namespace {

png_image NewPng() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return image;
}

[[noreturn]] void Fail(const std::string& path, const png_image& image) {
    throw std::runtime_error(path + ": " + image.message);
}

}

Bitmap::Bitmap(int width, int height, int channels, std::uint8_t fill)
    : Width(width), Height(height), Channels(channels), Bytes(static_cast<size_t>(width) * height * channels, fill) {}

Bitmap Bitmap::ReadPng(const std::string& path) {
    png_image image = NewPng();
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        Fail(path, image);
    }
    // Set between the two read calls: libpng then converts any PNG to four channels, which is the
    // size that the bitmap's buffer is given.
    image.format = PNG_FORMAT_RGBA;
    Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, bitmap.Bytes.data(), 0, nullptr)) {
        Fail(path, image);
    }
    return bitmap;
}

void Bitmap::WritePng(const std::string& path) const {
    png_image image = NewPng();
    image.width = Width;
    image.height = Height;
    image.format = Channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
    image.flags = PNG_IMAGE_FLAG_FAST;
    if (!png_image_write_to_file(&image, path.c_str(), 0, Bytes.data(), 0, nullptr)) {
        Fail(path, image);
    }
}

std::array<int, 4> Bitmap::At(int x, int y) const {
    // For four channels only: in a bitmap 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 =
    // 92.
    const size_t first = (static_cast<size_t>(y) * Width + x) * 4;
    return {Bytes.at(first), Bytes.at(first + 1), Bytes.at(first + 2), Bytes.at(first + 3)};
}

void Bitmap::PremultiplyAlpha() {
    std::uint8_t* const end = Bytes.data() + Bytes.size();
    for (std::uint8_t* pixel = Bytes.data(); pixel != end; pixel += 4) {
        const unsigned alpha = pixel[3];
        if (alpha == 255) {
            continue;
        }
        for (int channel = 0; channel < 3; ++channel) {
            // Adding 127 rounds to the nearest: 101 at alpha 128 becomes 51, not 50. A second call
            // would darken translucent pixels again.
            pixel[channel] = static_cast<std::uint8_t>((pixel[channel] * alpha + 127) / 255);
        }
    }
}

}
