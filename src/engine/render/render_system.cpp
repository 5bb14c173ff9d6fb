#include "engine/render/render_system.h"

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/paint_plan.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"

namespace Pelagrin {

namespace {

/// The plan is kept only for its memory.
const PaintPlan& FreshPlan() {
    static PaintPlan plan;
    Canvas::FitAll();
    plan.Build();
    return plan;
}

void PaintToTexture(DrawList& list, const PaintPlan& plan, const Camera& camera) {
    constexpr Rect Whole{0, 0, 1, 1};
    const int firstVertex = list.VertexCount();
    DrawPass pass = camera.PassFor(Vec2(camera.Target->Width(), camera.Target->Height()));
    pass.Clear = camera.Background.value_or(Color::Clear);
    pass.Target = camera.Target;
    list.BeginPass(std::move(pass));
    plan.Paint(list, &camera);

    const Rect drawn = list.BoundsSince(firstVertex);
    const Rect part =
        Rect::FromMinMax(camera.WorldToViewport(Vec3(drawn.Min(), 0)), camera.WorldToViewport(Vec3(drawn.Max(), 0)));
    camera.Target->DrawnPart = camera.Background && camera.Background->A > 0 ? Whole : part.Intersection(Whole);
}

}

void RenderSystem::FitCanvases() {
    Canvas::FitAll();
}

void RenderSystem::BuildFrame(DrawList& list) {
    const PaintPlan& plan = FreshPlan();
    list.Reset();
    const std::vector<Camera*> cameras = Camera::All();
    const auto clearsScreen = [](const Camera* camera) { return !camera->Target && camera->Background; };
    for (auto next = cameras.begin(); next != cameras.end();) {
        const Camera* camera = *next++;
        if (camera->Target) {
            PaintToTexture(list, plan, *camera);
        } else if (std::none_of(next, cameras.end(), clearsScreen)) {
            list.BeginPass(camera->PassFor(Screen::Size()));
            plan.Paint(list, camera);
        }
    }
    list.BeginPass({.View = Rect::FromMinMax({0, 0}, Screen::Size())});
    plan.Paint(list, nullptr);
}

std::vector<PaintedNode> RenderSystem::PaintedNodes() {
    return FreshPlan().Nodes();
}

}
