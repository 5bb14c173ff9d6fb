#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/text/distance_field.h"
#include "runtime/math.h"

struct FT_FaceRec_;

namespace Pelagrin {

/// One font file. Lengths are in ems, with y up from the baseline.
class Typeface {
public:
    struct Metrics {
        float Advance = 0;
        Rect Bounds;
    };

    /// Tries `usualPath` before asking the system, whose font index takes long to read. Null when neither has it.
    static std::unique_ptr<Typeface> Open(const std::string& pattern, const std::string& usualPath);

    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;
    ~Typeface();

    /// 0 when the file lacks the character.
    unsigned IndexOf(char32_t character) const;
    Metrics Measure(unsigned index) const;
    /// In the pixels of a picture whose top left corner is at `topLeft`.
    std::vector<OutlineSegment> Trace(unsigned index, Vec2 topLeft, float pixelsPerEm) const;

private:
    explicit Typeface(FT_FaceRec_* face) : _face(face) {}

    FT_FaceRec_* _face;
};

}
