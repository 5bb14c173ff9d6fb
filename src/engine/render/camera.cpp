/*
 * Keeps a list of the enabled cameras and carries points between world, viewport and screen.
 * Cameras join the list in `WhenEnabled` and leave it in `WhenDisabled`; `Main` and `All` search
 * it anew on each call. The conversions rest on `ViewFor`, which fits the view to a size in
 * pixels, and apply the roll separately. The free functions at the end first choose the camera
 * that shows a node, then use its conversions.
 */
#include "engine/render/camera.h"

#include "engine/render/draw_list.h"
#include "engine/render/paint_plan.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"

namespace Pelagrin {

REGISTER_TYPE(Camera);

namespace {

std::vector<Handle<Camera>>& RunningCameras() {
    static std::vector<Handle<Camera>> cameras;
    return cameras;
}

Vec2 Turned(Vec2 vector, float degrees) {
    if (degrees == 0) {
        return vector;
    }
    const float radians = glm::radians(degrees);
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return {vector.x * cosine - vector.y * sine, vector.x * sine + vector.y * cosine};
}

/// Null where world units are screen pixels.
Camera* CameraFor(const Node& space) {
    int layer = space.Layer;
    // Inside a canvas the root decides: unless it is in world mode its faced camera counts, which
    // may be null, and otherwise the root's layer replaces the node's own.
    if (const Handle<Canvas> canvas = space.GetComponentInParent<Canvas>()) {
        const Canvas& root = canvas->Root();
        if (root.Mode != CanvasMode::World) {
            return root.FacedCamera();
        }
        layer = root.GetNode().Layer;
    }
    Camera* camera = TopCameraSeeing(Camera::All(), layer);
    // When no camera sees the layer, the main one stands in.
    return camera ? camera : Camera::Main().Get();
}

}

Handle<Camera> Camera::Main() {
    Camera* main = nullptr;
    for (const Handle<Camera>& camera : RunningCameras()) {
        if (camera && camera->GetNode().Tag == "MainCamera" && (!main || camera->Depth > main->Depth)) {
            main = camera.Get();
        }
    }
    return main;
}

// Sorts by a pair, where false comes before true: a camera with a `Target` and depth 5 precedes a
// screen camera of depth 0. Equals keep the order in which they were enabled.
std::vector<Camera*> Camera::All() {
    std::vector<Camera*> cameras;
    for (const Handle<Camera>& camera : RunningCameras()) {
        if (camera) {
            cameras.push_back(camera.Get());
        }
    }
    // Textures are filled first, so that whatever shows them shows this frame.
    std::ranges::stable_sort(cameras, {},
                             [](const Camera* camera) { return std::pair(!camera->Target, camera->Depth); });
    return cameras;
}

void Camera::WhenEnabled() {
    RunningCameras().push_back(Handle<Camera>::Lasting(this));
    Canvas::FitAll();
}

void Camera::WhenDisabled() {
    // Handles whose camera is gone are swept out along with this one.
    std::erase_if(RunningCameras(), [this](const Handle<Camera>& camera) { return !camera || camera.Get() == this; });
}

bool Camera::Sees(int layer) const {
    return Layers.empty() || std::ranges::find(Layers, layer) != Layers.end();
}

Rect Camera::View() const {
    return ViewFor(Target ? Vec2(Target->Width(), Target->Height()) : Screen::Size());
}

Rect Camera::ViewFor(Vec2 pixels) const {
    const float aspect = pixels.x / pixels.y;
    // With `MinimumAspect` 1.6, a window of 800 by 1000 has aspect 0.8 and growth 2: at size 5 the
    // view becomes 16 by 20, as wide as at 1.6.
    const float growth = std::max(1.0f, MinimumAspect / aspect);
    const float height = 2 * OrthographicSize * growth;
    // With pivot 2 and growth 2 the centre drops by 2, so the view runs from -12 to 8 instead of
    // -5 to 5, and height 2 stays at 70 percent.
    const Vec2 centre = Vec2(GetNode().Position()) + Vec2(0, GrowthPivot * (1 - growth));
    return Rect::FromCenter(centre, {height * aspect, height});
}

float Camera::Roll() const {
    return GetNode().Angle();
}

DrawPass Camera::PassFor(Vec2 pixels) const {
    return {.View = ViewFor(pixels), .Roll = Roll(), .Clear = Background};
}

Vec2 Camera::WorldToScreen(Vec3 point) const {
    return WorldToViewport(point) * Screen::Size();
}

Vec3 Camera::ScreenToWorld(Vec2 point) const {
    return ViewportToWorld(point / Screen::Size());
}

Vec2 Camera::WorldToViewport(Vec3 point) const {
    const Rect view = View();
    // `View` leaves out the roll, so the point is turned back around the centre before it is
    // measured against the upright rectangle.
    const Vec2 upright = Turned(Vec2(point) - view.Center(), -Roll()) + view.Center();
    return (upright - view.Min()) / view.Size();
}

Vec3 Camera::ViewportToWorld(Vec2 point) const {
    const Rect view = View();
    const Vec2 upright = view.Min() + point * view.Size();
    return {Turned(upright - view.Center(), Roll()) + view.Center(), 0};
}

Sprite Camera::Capture(Vec2Int pixels) const {
    const auto texture = RenderTexture::Create(pixels.x, pixels.y);
    DrawList drawing;
    drawing.BeginPass(PassFor(Vec2(texture->Width(), texture->Height())));
    PaintPlan plan;
    plan.Build();
    plan.Paint(drawing, this);
    texture->Record(std::move(drawing));
    return Sprite::FromTexture(texture);
}

Vec2 ScreenPointOf(const Node& node) {
    return WorldToScreen(node, node.Position());
}

Vec2 WorldToScreen(const Node& space, Vec3 point) {
    const Camera* camera = CameraFor(space);
    // Without a camera, x and y already are screen pixels.
    return camera ? camera->WorldToScreen(point) : Vec2(point);
}

Vec3 ScreenToWorld(const Node& space, Vec2 screenPoint) {
    const Camera* camera = CameraFor(space);
    return camera ? camera->ScreenToWorld(screenPoint) : Vec3(screenPoint, 0);
}

}
