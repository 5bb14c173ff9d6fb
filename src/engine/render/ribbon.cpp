#include "engine/render/ribbon.h"

namespace Pelagrin {

void DrawRibbon(DrawList& list, std::span<const RibbonPoint> points, const Sprite& sprite, const Material& material) {
    if (points.size() < 2) {
        return;
    }
    const size_t last = points.size() - 1;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    Vec2 side(0, 1);
    for (size_t i = 0; i <= last; ++i) {
        const Vec2 heading = points[std::min(i + 1, last)].Position - points[i > 0 ? i - 1 : 0].Position;
        if (const float length = glm::length(heading); length > 0) {
            side = Vec2(-heading.y, heading.x) / length;
        }
        const RibbonPoint& point = points[i];
        const float along = static_cast<float>(i) / static_cast<float>(last);
        vertices.push_back({point.Position - side * (point.Width / 2), sprite.UvAt({along, 0}), point.Color});
        vertices.push_back({point.Position + side * (point.Width / 2), sprite.UvAt({along, 1}), point.Color});
        if (i < last) {
            for (const size_t corner : {0, 1, 3, 3, 2, 0}) {
                indices.push_back(static_cast<std::uint16_t>(i * 2 + corner));
            }
        }
    }
    list.AddTriangles(sprite.Page(), vertices, indices, material);
}

}
