/*
 * Scrolls a content node inside its parent, which serves as the view. The offset is not stored but
 * read from the content's position, so moves made elsewhere count too. Dragging, the wheel and
 * coasting all end in `SetOffset`, while `LateUpdate` tracks the speed during a drag, coasts after
 * it and reports changes.
 */
#include "engine/ui/scroll_view.h"

#include "engine/render/camera.h"

namespace Pelagrin {

REGISTER_TYPE(ScrollView);

namespace {

/// The content moves left as the offset grows to the right, and up as it grows downwards.
const Vec2 ContentWay{-1, 1};
constexpr float NotchLength = 140;
constexpr float RestingSpeed = 5;
/// Rates a second: how fast an end pulls the content back, how fast it brakes it, how fast speed follows the finger.
constexpr float PullBack = 12;
constexpr float Braking = 24;
constexpr float SpeedFollowing = 20;

/// The further the content is pulled past its end, the less it gives.
float Stretch(float pull, float viewLength) {
    // Approaches the view's length but never reaches it: in a view of 1000, a pull of 100 gives
    // about 52. The test for zero avoids 0/0 in a view without length.
    return pull == 0 ? 0 : std::copysign(viewLength - viewLength / (0.55f * std::abs(pull) / viewLength + 1), pull);
}

}

Vec2 ScrollView::Offset() const {
    const Rect view = Content->Parent()->LocalRect();
    const Rect content = Content->LocalRect();
    const Vec2 corner = Vec2(Content->LocalPosition()) + Vec2(content.X, content.Max().y);
    return (corner - Vec2(view.X, view.Max().y)) * ContentWay;
}

void ScrollView::SetOffset(Vec2 offset) {
    // Moves by the difference, so the content's anchors and pivot need no special care.
    Content->SetAnchoredPosition(Content->AnchoredPosition() + (offset - Offset()) * ContentWay * Axes());
}

Vec2 ScrollView::MaximumOffset() const {
    // Content smaller than the view has a maximum of 0 and rests at the top left.
    return glm::max(Content->Size() - Content->Parent()->Size(), Vec2(0));
}

Vec2 ScrollView::ViewPoint(Vec2 screenPoint) const {
    const Node& view = *Content->Parent();
    return view.WorldToLocal(ScreenToWorld(view, screenPoint));
}

Vec2 ScrollView::Overshoot(Vec2 offset) const {
    if (Movement == ScrollMovement::Unrestricted)
        return {};
    return (offset - glm::clamp(offset, Vec2(0), MaximumOffset())) * Axes();
}

void ScrollView::BeginDrag(const PointerEvent& event) {
    _dragging = true;
    _grabPoint = ViewPoint(event.Position);
    _grabOffset = Offset();
}

void ScrollView::Drag(const PointerEvent& event) {
    if (!_dragging)
        return;
    // Reckoned from the grab, not from the last event, so the damping does not add up and the
    // content returns under the finger.
    const Vec2 wanted = _grabOffset + (ViewPoint(event.Position) - _grabPoint) * ContentWay;
    const Vec2 pull = Overshoot(wanted);
    const Vec2 view = Content->Parent()->Size();
    const Vec2 give{Stretch(pull.x, view.x), Stretch(pull.y, view.y)};
    SetOffset(wanted - pull + (Movement == ScrollMovement::Elastic ? give : Vec2(0)));
}

void ScrollView::Wheel(Vec2 notches) {
    StopMovement();
    // Without vertical scrolling, an ordinary wheel scrolls sideways.
    const Vec2 step = Vertical ? Vec2(notches.x, -notches.y) : Vec2(notches.x - notches.y, 0);
    SetOffset(glm::clamp(Offset() + step * NotchLength, Vec2(0), MaximumOffset()));
}

void ScrollView::WhenDisabled() {
    _dragging = false;
    StopMovement();
}

void ScrollView::LateUpdate() {
    const float seconds = FrameTime::Delta(TimeKind::Real);
    // The speed below is divided by `seconds`.
    if (!Content || seconds <= 0)
        return;
    if (!_dragging)
        Coast(seconds);
    else if (Deceleration > 0)
        Velocity = Lerp(Velocity, (Offset() - _previousOffset) / seconds, SpeedFollowing * seconds);
    // The exchange runs each time, so a move made between updates is reported once.
    if (const Vec2 offset = Offset(); offset != std::exchange(_previousOffset, offset))
        OnScrolled.Invoke();
}

void ScrollView::Coast(float seconds) {
    Vec2 offset = Offset() + Velocity * seconds;
    const Vec2 overshoot = Overshoot(offset);
    if (Velocity == Vec2(0) && overshoot == Vec2(0))
        return;
    for (int axis = 0; axis < 2; ++axis) {
        if (overshoot[axis] == 0) {
            // `Deceleration` is the part of the speed left after a second, whatever the frame
            // rate: at 0.1, 1000 drops to 100.
            Velocity[axis] *= std::pow(Deceleration, seconds);
        } else if (Movement == ScrollMovement::Elastic && std::abs(overshoot[axis]) > 0.5f) {
            Velocity[axis] *= std::exp(-Braking * seconds);
            // At 60 frames a second, this takes back about 18% of the overshoot each frame.
            offset[axis] -= overshoot[axis] * (1 - std::exp(-PullBack * seconds));
        } else {
            Velocity[axis] = 0;
            offset[axis] -= overshoot[axis];
        }
        // Decay alone would hardly ever reach zero, and the early return above needs exactly zero.
        if (std::abs(Velocity[axis]) < RestingSpeed)
            Velocity[axis] = 0;
    }
    SetOffset(offset);
}

}
