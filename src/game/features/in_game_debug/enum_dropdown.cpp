/*
 * Implements a drop-down list and a base that ties one to a set of names. DebugDropdown keeps the
 * option texts, the chosen index and one list item per option built from the template; a click on
 * an item closes the list and sets the value. EnumDropdownBase fills the dropdown through SetNames
 * and, while enabled, receives its value changes in OnClickDropdown.
 */
#include "game/features/in_game_debug/enum_dropdown.h"

#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "runtime/random.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(DebugDropdown);

void DebugDropdown::WhenCreated() {
    if (_captionButton)
        _captionButton->OnClick.Subscribe(this, [this] { SetExpanded(!IsExpanded()); });
    SetExpanded(false);
    Refresh();
}

void DebugDropdown::SetValue(int index) {
    // Choosing the current value again is silent, which is why Select goes through another option
    // when it must notify.
    if (index < 0 || index >= OptionCount() || index == _value)
        return;
    SetValueWithoutNotify(index);
    OnValueChanged.Invoke(index);
}

void DebugDropdown::SetValueWithoutNotify(int index) {
    if (index < 0 || index >= OptionCount())
        return;
    _value = index;
    Refresh();
}

void DebugDropdown::ClearOptions() {
    for (const Handle<Node>& item : _items)
        if (item)
            item->Destroy();
    _items.clear();
    _options.clear();
    // Back to the first option without raising OnValueChanged.
    _value = 0;
    Refresh();
}

void DebugDropdown::AddOptions(const std::vector<std::string>& options) {
    for (const std::string& option : options) {
        const int index = OptionCount();
        _options.push_back(option);
        if (!_list || !_itemTemplate)
            continue;
        const Handle<Node> item = _itemTemplate.Instantiate(_list.Get());
        item->SetName(option);
        if (const Handle<Text> label = item->GetComponentInChildren<Text>())
            label->SetText(option);
        // Each button keeps the index its option had when added. ClearOptions destroys the items
        // along with the options, so these indexes stay right.
        if (const Handle<Button> button = item->GetComponent<Button>())
            button->OnClick.Subscribe(this, [this, index] {
                SetExpanded(false);
                SetValue(index);
            });
        _items.push_back(item);
    }
    Refresh();
}

bool DebugDropdown::IsExpanded() const {
    return _list && _list->IsActiveSelf();
}

void DebugDropdown::SetExpanded(bool expanded) {
    if (_list)
        _list->SetActive(expanded);
    if (_arrow)
        _arrow->Sprite = expanded ? _openSprite : _closedSprite;
}

void DebugDropdown::Refresh() {
    // With no options the value is 0 and nothing matches it, so only the prefix is shown.
    if (_captionText)
        _captionText->SetText(_captionPrefix + (_value < OptionCount() ? _options[static_cast<size_t>(_value)] : ""));
    for (size_t index = 0; index < _items.size(); ++index)
        if (const Handle<Node> selected = _items[index] ? _items[index]->Find("Selected") : nullptr)
            selected->SetActive(static_cast<int>(index) == _value);
}

// The end is left out: from 2 to 5 gives 2, 3 and 4, and an end not above the start gives an empty
// list.
std::vector<int> EnumDropdownBase::Range(int from, int to) {
    std::vector<int> range;
    for (int value = from; value < to; ++value)
        range.push_back(value);
    return range;
}

void EnumDropdownBase::WhenEnabled() {
    // Drops any earlier subscription first, so a change is not handled twice.
    _listening.Clear();
    if (Dropdown)
        _listening.Add(Dropdown->OnValueChanged.Subscribe(this, &EnumDropdownBase::OnClickDropdown));
}

void EnumDropdownBase::WhenDisabled() {
    _listening.Clear();
}

void EnumDropdownBase::SetNames(std::vector<std::string> names) {
    _names = std::move(names);
    if (!Dropdown)
        return;
    Dropdown->ClearOptions();
    Dropdown->AddOptions(*_names);
}

int EnumDropdownBase::Index() const {
    return Dropdown ? Dropdown->Value() : 0;
}

void EnumDropdownBase::Select(int index, bool notify) {
    if (!Dropdown)
        return;
    if (!notify) {
        Dropdown->SetValueWithoutNotify(index);
        return;
    }
    std::vector<int> others;
    for (const int other : Range(Dropdown->OptionCount()))
        if (other != index)
            others.push_back(other);
    // With a single member there is nothing to pass through, and the choice is announced directly.
    if (others.empty()) {
        Dropdown->SetValueWithoutNotify(index);
        OnClickDropdown(index);
        return;
    }
    // Moves silently to another option so that SetValue sees a change and announces it, even when
    // the index was already chosen. With three options and 1 selected, Select(1, true) passes
    // through 0 or 2, then raises the event once with 1.
    Dropdown->SetValueWithoutNotify(Random::Shared().Pick(others));
    Dropdown->SetValue(index);
}

}
