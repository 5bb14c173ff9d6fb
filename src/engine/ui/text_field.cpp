/*
 * Typed characters and key presses reach the field only between `BeginEditing`, which subscribes
 * to the input events, and `EndEditing`, which drops the subscriptions. Both handlers edit through
 * `SetText`, which stores the text, has `Refresh` update the label and caret, and then raises
 * `OnValueChanged`. `LateUpdate` blinks the caret by the time since the last `Refresh`.
 */
#include "engine/ui/text_field.h"

#include "engine/input/input.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "runtime/utf8.h"

namespace Pelagrin {

REGISTER_TYPE(TextField);

namespace {

constexpr float BlinkSeconds = 1;

// Text wider than the box counts as the box's width, so the caret stops at its right edge.
// Centred, a box from -100 of width 200 with text 60 wide gives -100 + 140 * 0.5 + 60 = 30.
float EndOfLine(const Text& label) {
    const Rect box = label.GetNode().LocalRect();
    const float width = label.GetText().empty() ? 0 : std::min(label.PreferredSize().x, box.Width);
    const float roomBefore = label.Align == TextAlign::Left ? 0 : label.Align == TextAlign::Center ? 0.5f : 1;
    return box.X + (box.Width - width) * roomBefore + width;
}

}

void TextField::SetText(std::string text) {
    if (text == _text)
        return;
    _text = std::move(text);
    Refresh();
    OnValueChanged.Invoke(_text);
}

void TextField::SetValidator(Borrowed<Object> owner, Validator validator) {
    _validatorOwner = owner.Get();
    _validator = std::move(validator);
}

void TextField::PointerClick(const PointerEvent&) {
    if (CanvasGroup::AllowsInteraction(GetNode()))
        BeginEditing();
}

void TextField::BeginEditing() {
    if (!IsRunning() || std::exchange(_editing, true))
        return;
    _listening.Add(Input::OnText().Subscribe(this, &TextField::Type));
    _listening.Add(Input::OnKeyDown().Subscribe(this, &TextField::PressKey));
    _listening.Add(Input::OnPointerDown().Subscribe(this, [this](const PointerEvent& event) {
        if (event.Hit != &GetNode())
            EndEditing();
    }));
    Refresh();
    OnSelect.Invoke(_text);
}

void TextField::EndEditing() {
    // The flag falls before `OnEndEdit` is raised, so a listener that calls this again returns
    // here.
    if (!std::exchange(_editing, false))
        return;
    _listening.Clear();
    Refresh();
    OnEndEdit.Invoke(_text);
}

void TextField::Type(const std::string& typed) {
    for (char32_t character : Utf8::Decode(typed)) {
        // Counted anew for each character, as `SetText` may have lengthened the text within this
        // loop.
        const int length = Utf8::Length(_text);
        if (character < U' ' || (CharacterLimit > 0 && length >= CharacterLimit))
            continue;
        if (const char32_t accepted = _validatorOwner ? _validator(_text, length, character) : character)
            SetText(_text + Utf8::Encode({&accepted, 1}));
    }
}

void TextField::PressKey(const std::string& key) {
    if (key == "Backspace" && !_text.empty())
        SetText(Utf8::Substring(_text, 0, Utf8::Length(_text) - 1));
    else if (key == "Return" || key == "Keypad Enter" || key == "Escape")
        EndEditing();
}

void TextField::Refresh() {
    // Restarts the blink, so the caret shows for the first half second after a change.
    _lastChange = FrameTime::Now(TimeKind::Real);
    if (_placeholder)
        _placeholder->SetActive(_text.empty() && !_editing);
    if (!_label)
        return;
    _label->SetText(_text);
    if (_caret)
        _caret->SetLocalPosition(Vec2(EndOfLine(*_label), _caret->LocalPosition().y));
}

void TextField::LateUpdate() {
    const auto sinceChange = static_cast<float>(FrameTime::Now(TimeKind::Real) - _lastChange);
    if (_caret)
        _caret->SetActive(_editing && Repeat(sinceChange, BlinkSeconds) < BlinkSeconds / 2);
}

}
