#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "runtime/enums.h"
#include "runtime/event.h"

#include <optional>

namespace Pelagrin {
class Button;
class Image;
class Text;
}

namespace Pelagrin::Game::Features::InGameDebug {

/// A choice among texts: its caption shows the chosen one, and a tap on it opens the list of all of them below it,
/// the chosen one green. A tap on an option chooses it and closes the list. The caption's arrow says which way it goes.
class DebugDropdown final : public Component {
public:
    /// The chosen index, whenever it changes.
    Event<int> OnValueChanged;

    int Value() const { return _value; }
    int OptionCount() const { return static_cast<int>(_options.size()); }
    const std::vector<std::string>& Options() const { return _options; }
    /// Raises `OnValueChanged` when the index differs from the chosen one.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& options);

    bool IsExpanded() const;
    void SetExpanded(bool expanded);

private:
    void WhenCreated() override;
    void Refresh();

    Handle<Button> _captionButton;
    Handle<Text> _captionText;
    /// What the caption says before the chosen option: "Filter: " makes "Filter: All".
    std::string _captionPrefix;
    Handle<Node> _list;
    Handle<Image> _arrow;
    Sprite _openSprite;
    Sprite _closedSprite;
    Template _itemTemplate;
    std::vector<std::string> _options;
    std::vector<Handle<Node>> _items;
    int _value = 0;

    FIELDS(_captionButton, _captionText, _captionPrefix, _list, _arrow, _openSprite, _closedSprite, _itemTemplate);
};

/// What `EnumDropdown` does whatever its enumeration: the dropdown's options are the members' names.
class EnumDropdownBase : public Component {
public:
    Handle<DebugDropdown> Dropdown;

    virtual void Initialize() = 0;

    /// The whole numbers from `from` up to, but not including, `to`.
    static std::vector<int> Range(int to) { return Range(0, to); }
    static std::vector<int> Range(int from, int to);

protected:
    void WhenCreated() override { Initialize(); }
    void WhenEnabled() override;
    void WhenDisabled() override;

    void SetNames(std::vector<std::string> names);
    int Index() const;
    /// With `notify`, the choice is announced even when it was already made: the dropdown passes through another
    /// option first, quietly.
    void Select(int index, bool notify);
    virtual void OnClickDropdown(int index) = 0;

    std::optional<std::vector<std::string>> _names;
    DisposableGroup _listening;

    FIELDS(Dropdown);
};

/// A dropdown over the members of an enumeration, in their declaration order.
template <class T>
class EnumDropdown : public EnumDropdownBase {
public:
    /// The chosen member, when the player chooses one or `SetValue` announces it.
    Event<T> OnClick;

    void Initialize() override {
        if (_names)
            return;
        std::vector<std::string> names;
        _types = EnumValues<T>();
        for (const T value : _types)
            names.push_back(ToString(value));
        SetNames(std::move(names));
    }
    T Value() const { return _types.at(static_cast<size_t>(Index())); }
    void SetValue(T value, bool notify) {
        const auto found = std::find(_types.begin(), _types.end(), value);
        if (found != _types.end())
            Select(static_cast<int>(found - _types.begin()), notify);
    }

protected:
    void OnClickDropdown(int index) override {
        if (index >= 0 && index < static_cast<int>(_types.size()))
            OnClick.Invoke(_types[static_cast<size_t>(index)]);
    }

    std::vector<T> _types;
};

}
