/*
 * Passes clicks on to OnClick, shrinks the node while it is held and fades it to grey while it is
 * not interactable. The pointer methods act at once; LateUpdate moves the grey towards its target
 * each frame.
 */
#include "engine/ui/button.h"

#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/press_feedback.h"

namespace Pelagrin {

REGISTER_TYPE(Button);

namespace {

constexpr float GreyingSeconds = 0.25f;

}

bool Button::CanBePressed() const {
    return IsRunning() && Interactable && CanvasGroup::AllowsInteraction(GetNode());
}

bool Button::TakesClick() const {
    return CanBePressed() && OnClick.IsHeard();
}

void Button::PointerDown(const PointerEvent&) {
    const Vec2 stretch = GetNode().AnchorMax() - GetNode().AnchorMin();
    if (TakesClick() && (stretch.x == 0 || stretch.y == 0))
        PressFeedback::Press(GetNode(), PressedScale);
}

void Button::PointerUp(const PointerEvent&) {
    PressFeedback::Release(GetNode());
}

void Button::PointerClick(const PointerEvent&) {
    if (CanBePressed() && OnClick.IsHeard())
        OnClick.Invoke();
}

// A button switched off while held must not stay shrunk.
void Button::WhenDisabled() {
    PressFeedback::Release(GetNode());
}

void Button::LateUpdate() {
    // A button that was just enabled takes its final look in one step. Otherwise a frame of 0.05 s
    // moves the grey by 0.2, in real time.
    const float step = std::exchange(_justShown, false) ? 1 : FrameTime::Delta(TimeKind::Real) / GreyingSeconds;
    const float target = GreysOut && !Interactable ? 1 : 0;
    if (_grey != target)
        ShowGrey(MoveTowards(_grey, target, step));
}

void Button::ShowGrey(float grey) {
    // Leaving 0 is the moment when the outlines still have their own colours, which later blends
    // start from.
    if (std::exchange(_grey, grey) == 0) {
        _outlines.clear();
        for (const Handle<Text>& text : GetComponentsInChildren<Text>(Search::All)) {
            if (text->Outline)
                _outlines.emplace_back(Handle<Text>::Lasting(text.Get()), *text->Outline);
        }
    }
    for (const Handle<Image>& image : GetComponentsInChildren<Image>(Search::All))
        image->Material.Grey = grey;
    for (const auto& [text, outline] : _outlines) {
        if (text)
            text->Outline = Lerp(outline, PaletteColor("outline_grey"), grey);
    }
}

}
