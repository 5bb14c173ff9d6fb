#pragma once

#include "engine/input/pointer.h"

namespace Pelagrin {

class Text;

/// One line that the player types. A tap on it starts the editing; Return, Escape or a tap elsewhere ends it.
class TextField : public Component, public IPointerHandler {
public:
    /// Is given the text, the index at which the character would go, and the character. Answers the character to
    /// insert, or 0 to refuse it.
    using Validator = std::function<char32_t(const std::string& text, int index, char32_t character)>;

    Event<std::string> OnSelect;
    Event<std::string> OnValueChanged;
    Event<std::string> OnEndEdit;
    /// 0 is no limit.
    int CharacterLimit = 0;

    const std::string& GetText() const { return _text; }
    /// Passes by the validator and the limit, and raises `OnValueChanged`.
    void SetText(std::string text);
    /// It is no longer asked once its owner is gone.
    void SetValidator(Borrowed<Object> owner, Validator validator);

    bool IsEditing() const { return _editing; }
    /// The mark that blinks after the last character while the text is edited.
    Handle<Node> Caret() const { return _caret; }
    void BeginEditing();
    void EndEditing();

    void PointerClick(const PointerEvent& event) override;

private:
    void WhenCreated() override { Refresh(); }
    void WhenDisabled() override { EndEditing(); }
    void LateUpdate() override;

    void Type(const std::string& typed);
    void PressKey(const std::string& key);
    void Refresh();

    std::string _text;
    Handle<Text> _label;
    /// Active while the field is empty and at rest.
    Handle<Node> _placeholder;
    /// A child of the label, which blinks after the last character.
    Handle<Node> _caret;
    Handle<Object> _validatorOwner;
    Validator _validator;
    DisposableGroup _listening;
    double _lastChange = 0;
    bool _editing = false;

    FIELDS(_text, _label, _placeholder, _caret, CharacterLimit, OnSelect, OnValueChanged, OnEndEdit);
};

}
