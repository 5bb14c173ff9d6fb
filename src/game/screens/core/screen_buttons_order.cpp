/*
 * Sorts a layout's buttons by their place in the given order and writes the result back as sibling
 * indices counted from 0.
 */
#include "game/screens/core/screen_buttons_order.h"

namespace Pelagrin::Game::Screens::Core {

void SortButtons(Borrowed<Node> layout, const ButtonsOrder& order) {
    auto placeOf = [&order](const Handle<ISortableScreenElement>& button) {
        auto entry = order.find(button->ScreenButtonType());
        return entry == order.end() ? INT32_MAX : entry->second;
    };
    auto buttons = layout->GetComponentsInChildren<ISortableScreenElement>();
    // Stable, so buttons tied at INT32_MAX keep the order they were found in.
    std::ranges::stable_sort(buttons, {}, placeOf);
    for (int index = 0; const auto& button : buttons)
        button->SceneObject()->SetSiblingIndex(index++);
}

}
