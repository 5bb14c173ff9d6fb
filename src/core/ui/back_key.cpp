#include "core/ui/back_key.h"

#include "engine/input/hit_test.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scenes.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_field.h"
#include "runtime/collections.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Core::UiKit {

REGISTER_TYPE(BackKey);

namespace {

constexpr std::string_view Escape = "Escape";

std::vector<Handle<BackKey>>& Marks() {
    static auto* marks = new std::vector<Handle<BackKey>>;
    return *marks;
}

Subscription& Listening() {
    static auto* listening = new Subscription;
    return *listening;
}

bool CanAct(const BackKey& mark) {
    if (!mark.IsRunning() || !CanvasGroup::AllowsInteraction(mark.GetNode()))
        return false;
    const Handle<Button> button = mark.GetComponent<Button>();
    return mark.OnBack.HasSubscribers() ? !button || button->CanBePressed() : button && button->CanBePressed();
}

bool IsWithin(const Node* node, const Node& ancestor) {
    for (; node; node = node->Parent()) {
        if (node == &ancestor)
            return true;
    }
    return false;
}

bool IsOnScreen(Vec2 point) {
    const Vec2 size = Screen::Size();
    return point.x >= 0 && point.y >= 0 && point.x < size.x && point.y < size.y;
}

/// As the phone's keyboard, a field being typed in takes the press for itself.
bool IsTyping() {
    return std::ranges::any_of(Scenes::FindAll<TextField>(),
                               [](const Handle<TextField>& field) { return field->IsEditing(); });
}

/// The frame of the last press heard, from the time the input began anew.
int64_t lastPressFrame = -1;

/// Held repeats of the key come as further presses in later frames, and do nothing.
void HearKey(const std::string& key) {
    int64_t& lastFrame = lastPressFrame;
    if (key != Escape || !Input::WasKeyPressed(Escape) ||
        std::exchange(lastFrame, FrameTime::FrameCount()) == FrameTime::FrameCount() || IsTyping())
        return;
    BackKey::Press();
}

}

Handle<BackKey> BackKey::Frontmost() {
    std::erase_if(Marks(), [](const Handle<BackKey>& mark) { return !mark; });
    if (!Input::AreHandlersEnabled())
        return nullptr;
    const HitTest hits;
    const std::vector<PaintedNode>& painted = hits.Painted();
    Handle<BackKey> frontmost;
    std::ptrdiff_t frontmostOrder = -1;
    for (const Handle<BackKey>& mark : Marks()) {
        if (!CanAct(*mark))
            continue;
        const Node& node = mark->GetNode();
        const Vec2 centre = WorldToScreen(node, node.LocalToWorld(Vec3(node.LocalRect().Center(), 0)));
        // No finger reaches a button that has slid off the screen, as a screen's do while another stands in front.
        if (!IsOnScreen(centre))
            continue;
        const Handle<Node> hit = hits.TopmostAt(centre);
        if (!hit || !IsWithin(hit.Get(), node))
            continue;
        const auto order = std::ranges::find(painted, hit.Get(), &PaintedNode::Target) - painted.begin();
        if (order > frontmostOrder) {
            frontmost = mark;
            frontmostOrder = order;
        }
    }
    return frontmost;
}

bool BackKey::Press() {
    const Handle<BackKey> mark = Frontmost();
    if (!mark)
        return false;
    if (mark->OnBack.HasSubscribers())
        mark->OnBack.Invoke();
    else
        mark->GetComponent<Button>()->OnClick.Invoke();
    return true;
}

void BackKey::WhenEnabled() {
    std::erase_if(Marks(), [](const Handle<BackKey>& mark) { return !mark; });
    if (!Contains(Marks(), Handle<BackKey>(this)))
        Marks().emplace_back(this);
    if (!Listening().IsActive()) {
        // The input and the frames have begun anew, as in a game started over in the same program.
        lastPressFrame = -1;
        Listening() = Input::OnKeyDown().Subscribe(Callback<std::string>::Unowned(&HearKey));
    }
}

}
