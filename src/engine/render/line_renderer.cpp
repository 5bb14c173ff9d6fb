/*
 * Turns lines and trails into ribbons: each `Draw` gathers points, has `PointAt` blend width and
 * colour for them, and hands the result to `DrawRibbon`. A line spaces its points by index, a
 * trail by the age of the samples that `LateUpdate` records. Samples are kept in separate strokes,
 * so that a pause in emitting leaves a gap instead of a joining band.
 */
#include "engine/render/line_renderer.h"

#include "engine/render/ribbon.h"

namespace Pelagrin {

REGISTER_TYPE(LineRenderer);
REGISTER_TYPE(TrailRenderer, OPERATION(Clear));

RibbonPoint RibbonRenderer::PointAt(Vec2 position, float along, const DrawContext& context) const {
    const Pelagrin::Color color = Lerp(Color, EndColor.value_or(Color), along);
    return {position, Lerp(Width, EndWidth.value_or(Width), along), color.WithAlpha(color.A * context.Alpha)};
}

void LineRenderer::Draw(DrawList& list, const DrawContext& context) {
    std::vector<RibbonPoint> ribbon;
    for (const Vec3& point : Points) {
        // The ribbon's size is still this point's index: three points get 0, 0.5 and 1, however
        // far apart they lie.
        const float along = InverseLerp(0, static_cast<float>(Points.size() - 1), static_cast<float>(ribbon.size()));
        ribbon.push_back(PointAt(GetNode().LocalToWorld(point), along, context));
    }
    DrawRibbon(list, ribbon, Sprite, Material);
}

void TrailRenderer::LateUpdate() {
    const Sample here{GetNode().Position(), FrameTime::Now()};
    // The exchange stands first so that the flag is updated even when there are no strokes, as
    // after `Clear`.
    const bool continues = std::exchange(_wasEmitting, Emitting) && !_strokes.empty();
    if (Emitting && !continues) {
        _strokes.push_back({here});
    } else if (Emitting) {
        std::vector<Sample>& stroke = _strokes.back();
        if (glm::distance(stroke.back().Position, here.Position) >= MinDistance) {
            stroke.push_back(here);
        } else if (stroke.size() == 1) {
            // A resting node keeps one fresh sample, so that its trail starts where it sets off.
            stroke.back().Time = here.Time;
        }
    }
    for (std::vector<Sample>& stroke : _strokes) {
        std::erase_if(stroke, [&](const Sample& sample) { return here.Time - sample.Time > Time; });
    }
    std::erase_if(_strokes, [](const auto& stroke) { return stroke.empty(); });
}

void TrailRenderer::Draw(DrawList& list, const DrawContext& context) {
    for (const std::vector<Sample>& stroke : _strokes) {
        if (stroke.size() < 2) {
            continue;
        }
        std::vector<RibbonPoint> ribbon;
        // Newest first, so the band starts at the node's end: with `Time` 0.25, a sample 0.1
        // seconds old lies at 0.4.
        for (auto sample = stroke.rbegin(); sample != stroke.rend(); ++sample) {
            const auto age = static_cast<float>(FrameTime::Now() - sample->Time);
            ribbon.push_back(PointAt(sample->Position, InverseLerp(0, Time, age), context));
        }
        DrawRibbon(list, ribbon, Sprite, Material);
    }
}

}
