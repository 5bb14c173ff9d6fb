/*
 * Turns an outline of straight segments into a one-channel bitmap of signed distances. Each
 * segment lowers the squared distances of the pixels near it in one shared buffer. A second pass
 * finds each pixel's winding number row by row, which gives the distance its sign.
 */
#include "engine/text/distance_field.h"

#include <algorithm>
#include <cmath>

namespace Pelagrin {

namespace {

/// The pixels whose centres can lie within `reach` of the span from `a` to `b`.
std::pair<int, int> PixelsNear(float a, float b, float reach, int size) {
    // The end is exclusive: a span from 3.2 to 5.7 with a reach of 2 gives 1 and 8, so pixels 1 to
    // 7.
    return {std::max(static_cast<int>(std::min(a, b) - reach), 0),
            std::min(static_cast<int>(std::max(a, b) + reach) + 1, size)};
}

void ApproachSegment(std::vector<float>& squares, int width, int height, const OutlineSegment& segment, float reach) {
    const float alongX = segment.ToX - segment.FromX;
    const float alongY = segment.ToY - segment.FromY;
    // The lower bound keeps a segment without length from dividing by zero; it then counts as a
    // point.
    const float inverseSquare = 1 / std::max(alongX * alongX + alongY * alongY, 1e-9f);
    const auto [left, right] = PixelsNear(segment.FromX, segment.ToX, reach, width);
    const auto [top, bottom] = PixelsNear(segment.FromY, segment.ToY, reach, height);
    for (int y = top; y < bottom; ++y) {
        const float offsetY = static_cast<float>(y) + 0.5f - segment.FromY;
        float* const row = squares.data() + static_cast<size_t>(y) * width;
        for (int x = left; x < right; ++x) {
            const float offsetX = static_cast<float>(x) + 0.5f - segment.FromX;
            const float share = std::min(std::max((offsetX * alongX + offsetY * alongY) * inverseSquare, 0.0f), 1.0f);
            const float gapX = offsetX - alongX * share;
            const float gapY = offsetY - alongY * share;
            row[x] = std::min(row[x], gapX * gapX + gapY * gapY);
        }
    }
}

/// For each pixel of a row, how the winding number changes on the way from the pixel before it.
void CountCrossings(std::span<const OutlineSegment> outline, float y, std::vector<int>& changes) {
    std::ranges::fill(changes, 0);
    for (const OutlineSegment& segment : outline) {
        // An end exactly on the line counts as above it, so a line through a corner that two
        // segments share is not counted twice, and a level segment never reaches the division.
        if ((segment.FromY <= y) == (segment.ToY <= y)) {
            continue;
        }
        const float x = std::lerp(segment.FromX, segment.ToX, (y - segment.FromY) / (segment.ToY - segment.FromY));
        // The first pixel whose centre is right of the crossing: 3.2 gives 3, and 3.7 gives 4. A
        // crossing left of the bitmap counts at pixel 0, as the whole row comes after it.
        const auto pixel = static_cast<size_t>(std::max(x + 0.5f, 0.0f));
        if (pixel < changes.size()) {
            changes[pixel] += segment.ToY > segment.FromY ? 1 : -1;
        }
    }
}

}

Bitmap MakeDistanceField(std::span<const OutlineSegment> outline, int width, int height, float range) {
    const float reach = range / 2;
    // Starting from the square of the reach caps the distance, which keeps the byte below within 0
    // to 255.
    std::vector<float> squares(static_cast<size_t>(width) * height, reach * reach);
    for (const OutlineSegment& segment : outline) {
        ApproachSegment(squares, width, height, segment, reach);
    }

    Bitmap field(width, height, 1);
    std::vector<int> changes(width);
    for (int y = 0; y < height; ++y) {
        CountCrossings(outline, static_cast<float>(y) + 0.5f, changes);
        int winding = 0;
        for (int x = 0; x < width; ++x) {
            winding += changes[x];
            const size_t pixel = static_cast<size_t>(y) * width + x;
            const float distance = std::sqrt(squares[pixel]) * (winding != 0 ? 1.0f : -1.0f);
            // With a range of 8, distances of -4, 0 and 4 become 0, 128 and 255.
            field.Bytes[pixel] = static_cast<std::uint8_t>((0.5f + distance / range) * 255 + 0.5f);
        }
    }
    return field;
}

}
