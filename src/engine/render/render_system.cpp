/*
 * Builds the painting plan, paints frames from it and answers questions about the painted nodes
 * from the same kept plan. Each frame builds it anew. A query does so too, unless a `SharedPlan`
 * lives and no frame has ended since the last build. The full node list is made on demand and
 * dropped with each build.
 */
#include "engine/render/render_system.h"

#include "engine/render/camera.h"
#include "engine/render/color_grading.h"
#include "engine/render/draw_list.h"
#include "engine/render/paint_plan.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/scenes.h"
#include "engine/ui/canvas.h"

namespace Pelagrin {

namespace {

struct KeptPlan {
    PaintPlan Plan;
    /// When it was built. It points into the scene, which is safe only until the next frame ends.
    std::optional<std::uint64_t> BuiltAt;
    /// Counts the builds.
    std::uint64_t Number = 0;
    /// Listed when first asked for.
    std::shared_ptr<const std::vector<PaintedNode>> Nodes;
    // How many `SharedPlan` objects live; at 0 each query builds a new plan.
    int Sharers = 0;
};

KeptPlan& Kept() {
    static auto* kept = new KeptPlan;
    return *kept;
}

const PaintPlan& FreshPlan() {
    KeptPlan& kept = Kept();
    // Comes before the build, so that the plan is made with canvases that fit the present screen
    // size.
    Canvas::FitAll();
    kept.Plan.Build();
    kept.BuiltAt = Scenes::FramesEnded();
    ++kept.Number;
    kept.Nodes.reset();
    return kept.Plan;
}

void PaintToTexture(DrawList& list, const PaintPlan& plan, const Camera& camera) {
    constexpr Rect Whole{0, 0, 1, 1};
    // Taken before painting, so that the bounds below cover this camera's drawing alone.
    const int firstVertex = list.VertexCount();
    DrawPass pass = camera.PassFor(Vec2(camera.Target->Width(), camera.Target->Height()));
    pass.Clear = camera.Background.value_or(Color::Clear);
    pass.Target = camera.Target;
    list.BeginPass(std::move(pass));
    plan.Paint(list, &camera);

    const Rect drawn = list.BoundsSince(firstVertex);
    const Rect part =
        Rect::FromMinMax(camera.WorldToViewport(Vec3(drawn.Min(), 0)), camera.WorldToViewport(Vec3(drawn.Max(), 0)));
    // A visible background fills the whole texture. Otherwise the drawn bounds count, cut to the
    // texture: from -0.2 to 0.5 becomes 0 to 0.5.
    camera.Target->DrawnPart = camera.Background && camera.Background->A > 0 ? Whole : part.Intersection(Whole);
}

}

void RenderSystem::FitCanvases() {
    Canvas::FitAll();
}

void RenderSystem::BuildFrame(DrawList& list, std::vector<NodeOverdraw>* tally) {
    const PaintPlan& plan = FreshPlan();
    list.Reset();
    const std::vector<Camera*> cameras = Camera::All();
    const auto clearsScreen = [](const Camera* camera) { return !camera->Target && camera->Background; };
    for (auto next = cameras.begin(); next != cameras.end();) {
        // `next` already points past this camera, so the search below looks at later ones only. If
        // the second of three screen cameras has a background, the first is not painted, since it
        // would be cleared away.
        const Camera* camera = *next++;
        if (camera->Target) {
            // Gets no tally, so the overdraw counts only what is painted on the screen.
            PaintToTexture(list, plan, *camera);
        } else if (std::none_of(next, cameras.end(), clearsScreen)) {
            DrawPass pass = camera->PassFor(Screen::Size());
            pass.Grading = ColorGrading::For(*camera);
            list.BeginPass(std::move(pass));
            plan.Paint(list, camera, tally);
        }
    }
    // The overlays come last, in a view measured in screen pixels and without grading.
    list.BeginPass({.View = Rect::FromMinMax({0, 0}, Screen::Size())});
    plan.Paint(list, nullptr, tally);
}

std::vector<PaintedNode> RenderSystem::PaintedNodes() {
    return *SharedPaintedNodes();
}

std::uint64_t RenderSystem::SharedPlanNumber() {
    KeptPlan& kept = Kept();
    // `BuiltAt` is empty before the first build and then equals no frame count, so the first query
    // builds.
    if (kept.Sharers == 0 || kept.BuiltAt != Scenes::FramesEnded())
        FreshPlan();
    return kept.Number;
}

std::vector<PaintedNode> RenderSystem::SharedPaintedNodes(const std::function<bool(const PaintedNode&)>& keep) {
    SharedPlanNumber();
    return Kept().Plan.Nodes(keep);
}

std::shared_ptr<const std::vector<PaintedNode>> RenderSystem::SharedPaintedNodes() {
    KeptPlan& kept = Kept();
    // Must come before the look at `Nodes`, because a new build drops the list.
    SharedPlanNumber();
    if (!kept.Nodes)
        kept.Nodes = std::make_shared<const std::vector<PaintedNode>>(kept.Plan.Nodes());
    return kept.Nodes;
}

RenderSystem::SharedPlan::SharedPlan() {
    // Only counts, so these objects may overlap; the plan is built by the first query that needs
    // it.
    ++Kept().Sharers;
}

RenderSystem::SharedPlan::~SharedPlan() {
    --Kept().Sharers;
}

}
