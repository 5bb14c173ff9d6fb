/*
 * Finds a font file by path or through Fontconfig, opens it with FreeType and gives out its glyphs
 * as metrics or straight segments. The Typeface owns its face and releases it when destroyed.
 * Measuring and tracing both load a glyph in font units into the face's one glyph slot, so calls
 * on the same Typeface must not overlap. For tracing, FreeType walks the outline and hands each
 * step to callbacks that share a Pen.
 */
#include "engine/text/typeface.h"

#include <fontconfig/fontconfig.h>
#include <freetype/freetype.h>
#include <freetype/ftoutln.h>

namespace Pelagrin {

namespace {

FT_Face OpenFile(const char* path) {
    static const FT_Library library = [] {
        FT_Library made = nullptr;
        FT_Init_FreeType(&made);
        return made;
    }();
    FT_Face face = nullptr;
    return FT_New_Face(library, path, 0, &face) == 0 ? face : nullptr;
}

FT_Face OpenBestMatch(const std::string& pattern) {
    using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
    const Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())), FcPatternDestroy);
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, wanted.get(), &result), FcPatternDestroy);
    FcChar8* path = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch) {
        return nullptr;
    }
    // The path points into `match`, which must live until the file is open.
    return OpenFile(reinterpret_cast<const char*>(path));
}

/// Flattens an outline into segments.
struct Pen {
    Vec2 Offset;
    Vec2 Scale;
    Vec2 Position;
    std::vector<OutlineSegment> Segments;

    Vec2 Place(const FT_Vector* point) const { return Vec2(point->x, point->y) * Scale + Offset; }

    int LineTo(Vec2 end) {
        Segments.push_back({Position.x, Position.y, end.x, end.y});
        Position = end;
        return 0;
    }

    int CurveTo(Vec2 first, Vec2 second, Vec2 end) {
        const Vec2 start = Position;
        // Measures how far the control points stray from an evenly spaced straight line, which
        // gives 0 and a single step. For (0, 0), (0, 4), (4, 4), (4, 0) it is about 11.3, so the
        // curve gets 1 + 9 = 10 steps.
        const float bend = glm::length(start - 2.f * first + second) + glm::length(first - 2.f * second + end);
        const int steps = 1 + static_cast<int>(std::sqrt(bend * 8));
        for (int step = 1; step < steps; ++step) {
            const float t = static_cast<float>(step) / static_cast<float>(steps);
            const float u = 1 - t;
            LineTo(u * u * u * start + 3 * u * u * t * first + 3 * u * t * t * second + t * t * t * end);
        }
        // Ends on the exact point rather than a computed one, so rounding leaves no gap before the
        // next segment.
        return LineTo(end);
    }
};

int MoveTo(const FT_Vector* end, void* user) {
    Pen& pen = *static_cast<Pen*>(user);
    // Adds no segment: FreeType itself closes each contour with a line back to its start.
    pen.Position = pen.Place(end);
    return 0;
}

int LineTo(const FT_Vector* end, void* user) {
    Pen& pen = *static_cast<Pen*>(user);
    return pen.LineTo(pen.Place(end));
}

int ConicTo(const FT_Vector* control, const FT_Vector* end, void* user) {
    Pen& pen = *static_cast<Pen*>(user);
    // Raises the quadratic curve to the cubic of the same shape, whose inner control points lie
    // two thirds of the way towards the single one.
    const Vec2 pull = pen.Place(control) * 2.f;
    return pen.CurveTo((pen.Position + pull) / 3.f, (pen.Place(end) + pull) / 3.f, pen.Place(end));
}

int CubicTo(const FT_Vector* first, const FT_Vector* second, const FT_Vector* end, void* user) {
    Pen& pen = *static_cast<Pen*>(user);
    return pen.CurveTo(pen.Place(first), pen.Place(second), pen.Place(end));
}

}

std::unique_ptr<Typeface> Typeface::Open(const std::string& pattern, const std::string& usualPath) {
    FT_Face face = OpenFile(usualPath.c_str());
    if (!face) {
        face = OpenBestMatch(pattern);
    }
    return std::unique_ptr<Typeface>(face ? new Typeface(face) : nullptr);
}

Typeface::~Typeface() {
    FT_Done_Face(_face);
}

unsigned Typeface::IndexOf(char32_t character) const {
    return FT_IS_SCALABLE(_face) ? FT_Get_Char_Index(_face, character) : 0;
}

Typeface::Metrics Typeface::Measure(unsigned index) const {
    if (FT_Load_Glyph(_face, index, FT_LOAD_NO_SCALE) != 0) {
        return {};
    }
    const auto ems = [this](FT_Pos units) {
        return static_cast<float>(units) / static_cast<float>(_face->units_per_EM);
    };
    const FT_Glyph_Metrics& glyph = _face->glyph->metrics;
    // The bearing gives the top edge, so the height is taken off to reach the bottom: 0.7 - 0.9 =
    // -0.2 for a letter with a descender.
    return {ems(glyph.horiAdvance),
            {ems(glyph.horiBearingX), ems(glyph.horiBearingY - glyph.height), ems(glyph.width), ems(glyph.height)}};
}

std::vector<OutlineSegment> Typeface::Trace(unsigned index, Vec2 topLeft, float pixelsPerEm) const {
    if (FT_Load_Glyph(_face, index, FT_LOAD_NO_SCALE) != 0) {
        return {};
    }
    // Y is negated because rows count downwards. With a top left of (0, 0.8) and 100 pixels per
    // em, the offset is (0, 80): the baseline falls on row 80 and the top on row 0.
    const Vec2 scale(pixelsPerEm, -pixelsPerEm);
    Pen pen{.Offset = -topLeft * scale, .Scale = scale / static_cast<float>(_face->units_per_EM)};
    const FT_Outline_Funcs steps{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    FT_Outline_Decompose(&_face->glyph->outline, &steps, &pen);
    return std::move(pen.Segments);
}

}
