/*
 * Sizes canvases to the screen or their camera's view and decides whether canvas groups let a node
 * be used. Running canvases are kept in one shared list, which FitAll walks; only the outermost
 * canvas of a tree is fitted, and nested ones follow its scale.
 */
#include "engine/ui/canvas.h"

#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace Pelagrin {

REGISTER_TYPE(Canvas);
REGISTER_TYPE(CanvasGroup);

namespace {

std::vector<Handle<Canvas>>& RunningCanvases() {
    static std::vector<Handle<Canvas>> canvases;
    return canvases;
}

Canvas* OutermostCanvas(const Node& node) {
    Canvas* outermost = nullptr;
    for (const Node* at = &node; at; at = at->Parent()) {
        if (Canvas* canvas = at->GetComponent<Canvas>().Get()) {
            outermost = canvas;
        }
    }
    return outermost;
}

}

Canvas& Canvas::Root() {
    Canvas* outermost = OutermostCanvas(GetNode());
    return outermost ? *outermost : *this;
}

float Canvas::ScaleFactor() const {
    const Canvas* root = OutermostCanvas(GetNode());
    // The smaller ratio wins, so the whole reference area fits: a 1200 x 1600 screen over 600 x
    // 1000 gives 2 and 1.6, hence 1.6 and a canvas of 750 x 1000.
    const Vec2 scales = Screen::Size() / (root ? root : this)->ReferenceResolution;
    return std::min(scales.x, scales.y);
}

Camera* Canvas::FacedCamera() const {
    if (Mode != CanvasMode::Camera) {
        return nullptr;
    }
    return WorldCamera && WorldCamera->IsRunning() ? WorldCamera.Get() : Camera::Main().Get();
}

void Canvas::FitAll() {
    for (const Handle<Canvas>& canvas : RunningCanvases()) {
        if (canvas) {
            canvas->Fit();
        }
    }
}

void Canvas::WhenEnabled() {
    RunningCanvases().push_back(Handle<Canvas>::Lasting(this));
    Fit();
}

void Canvas::WhenDisabled() {
    std::erase_if(RunningCanvases(), [this](const Handle<Canvas>& canvas) { return !canvas || canvas.Get() == this; });
}

void Canvas::Fit() {
    if (Mode == CanvasMode::World || &Root() != this) {
        return;
    }
    const Camera* camera = FacedCamera();
    const Rect view = camera ? camera->View() : Rect::FromMinMax({0, 0}, Screen::Size());
    const Vec2 size = Screen::Size() / ScaleFactor();

    Node& node = GetNode();
    const Node* parent = node.Parent();
    node.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    node.SetPivot(Vec2(0.5f));
    node.SetSizeDelta(size);
    // Divides out the parent's scale, so the canvas fills the view whatever it hangs under. A
    // scale of 0 counts as 1 to avoid dividing by it.
    const float inherited = parent && parent->WorldScale().y != 0 ? parent->WorldScale().y : 1;
    node.SetLocalScale(view.Height / size.y / inherited);
    node.SetPosition(view.Center());
}

bool CanvasGroup::AllowsInteraction(const Node& node) {
    for (const Node* at = &node; at; at = at->Parent()) {
        const Handle<CanvasGroup> group = at->GetComponent<CanvasGroup>();
        // The nearest enabled group that blocks or ignores its parents decides. An interactable
        // one that does neither passes the question upwards.
        if (group && group->IsEnabled() && (!group->Interactable || group->IgnoreParentGroups)) {
            return group->Interactable;
        }
    }
    return true;
}

}
