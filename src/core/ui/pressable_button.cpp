/*
 * Scales the node down on press and back on release over 0.3 s, and raises a click event of its
 * own; each handler runs the base button's first.
 */
#include "core/ui/pressable_button.h"

#include "engine/tween/tween.h"

namespace Pelagrin::Core::UiKit {

REGISTER_TYPE(PressableButtonComponent);

namespace {

constexpr float DURATION = 0.3f;
constexpr float HeldScale = 0.9f;

}

void PressableButtonComponent::PointerDown(const PointerEvent& event) {
    Button::PointerDown(event);
    Tweens::Scale(GetNode(), HeldScale, DURATION);
}

void PressableButtonComponent::PointerUp(const PointerEvent& event) {
    Button::PointerUp(event);
    Tweens::Scale(GetNode(), 1, DURATION);
}

void PressableButtonComponent::PointerClick(const PointerEvent& event) {
    Button::PointerClick(event);
    OnPointerClicked.Invoke();
}

void PressableButtonComponent::WhenDestroyed() {
    // A tween from the last press or release may still be running here.
    Tweens::CompleteAll(GetNode());
}

}
