/*
 * Streams a page's mipmap levels from a run-length file to a painter, largest first, in bands of
 * at most 32 rows. A stretch in the file is two 32-bit counts and then pixels: the first count
 * says how many are stored, the second how often the last of them repeats. A stretch that is cut
 * short or overruns its band or level ends in an exception.
 */
#include "engine/render/baked_page.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace Pelagrin {

namespace {

constexpr int BandRows = 32;
constexpr size_t PixelBytes = 4;

/// Doubles the last pixel before `begin` until the range is full.
void RepeatLastPixel(char* begin, char* end) {
    // Needs a whole pixel before `begin`. The filled part doubles with each copy, so seven repeats
    // take copies of 1, 2 and 4 pixels, and source and target never overlap.
    const char* const source = begin - PixelBytes;
    while (begin != end) {
        const auto bytes = static_cast<size_t>(std::min(begin - source, end - begin));
        std::memcpy(begin, source, bytes);
        begin += bytes;
    }
}

bool ReadBand(std::istream& file, Bitmap& band) {
    char* next = reinterpret_cast<char*>(band.Bytes.data());
    for (size_t room = band.Bytes.size(); room > 0;) {
        std::array<std::uint32_t, 2> counts{};
        file.read(reinterpret_cast<char*>(counts.data()), sizeof counts);
        const size_t written = counts[0] * PixelBytes;
        const size_t whole = written + counts[1] * PixelBytes;
        // The size is checked before reading, so nothing lands outside the band. Zero stored
        // pixels are refused, as there would be nothing to repeat; counts that could not be read
        // stay zero and fail likewise.
        if (written == 0 || whole > room || !file.read(next, static_cast<std::streamsize>(written)))
            return false;
        RepeatLastPixel(next + written, next + whole);
        next += whole;
        room -= whole;
    }
    return true;
}

/// Passes over a level's stretches, counting their pixels.
bool SkipLevel(std::istream& file, size_t pixels) {
    while (pixels > 0) {
        std::array<std::uint32_t, 2> counts{};
        file.read(reinterpret_cast<char*>(counts.data()), sizeof counts);
        const size_t whole = size_t{counts[0]} + counts[1];
        if (!file || counts[0] == 0 || whole > pixels || !file.ignore(std::streamsize{counts[0]} * PixelBytes))
            return false;
        pixels -= whole;
    }
    return true;
}

}

void BakedPage::PaintSince(int, const Painter& paint) const {
    PaintLevelsFrom(0, paint);
}

void BakedPage::PaintLevelsFrom(int firstLevel, const Painter& paint) const {
    std::vector<char> buffer(1 << 17);
    std::ifstream file;
    // Set before opening, since a stream may ignore a later buffer; declared before the stream, so
    // that it outlives it.
    file.rdbuf()->pubsetbuf(buffer.data(), std::ssize(buffer));
    file.open(_file, std::ios::binary);

    const auto fail = [this] { throw std::runtime_error(_file.string() + " is missing or damaged"); };
    Bitmap band;
    for (int level = 0; level < Levels(); ++level) {
        // Sides stop at 1: level 7 of a 256 by 64 page is 2 by 1.
        const int width = std::max(Width() >> level, 1);
        const int height = std::max(Height() >> level, 1);
        if (level < firstLevel) {
            if (!SkipLevel(file, static_cast<size_t>(width) * height))
                fail();
            continue;
        }
        for (int top = 0; top < height; top += BandRows) {
            band.Width = width;
            band.Height = std::min(BandRows, height - top);
            band.Bytes.resize(PixelBytes * band.Width * band.Height);
            if (!ReadBand(file, band))
                fail();
            paint(level - firstLevel, 0, top, band);
        }
    }
}

}
