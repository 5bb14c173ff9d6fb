#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Pelagrin {

/// Pixels in memory, top row first.
struct Bitmap {
    int Width = 0;
    int Height = 0;
    /// 4 for RGBA, 1 for a distance field.
    int Channels = 4;
    std::vector<std::uint8_t> Bytes;

    Bitmap() = default;
    Bitmap(int width, int height, int channels = 4, std::uint8_t fill = 0);

    /// Both throw, naming the file, when it can't be read or written.
    static Bitmap ReadPng(const std::string& path);
    void WritePng(const std::string& path) const;

    /// The RGBA pixel at (x, y) from the top left.
    std::array<int, 4> At(int x, int y) const;

    void PremultiplyAlpha();
};

}
