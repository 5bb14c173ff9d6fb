/*
 * Gives a node its own sorting order through a canvas that the first pick adds and later ones
 * reuse; unpicking only switches the override off.
 */
#include "core/views/ui_element_picker.h"

namespace Pelagrin::Core::ViewSystem {

REGISTER_TYPE(UIElementPicker);

void UIElementPicker::Pick(int sortingOrder) {
    if (!_canvas)
        _canvas = GetNode().AddComponent<Canvas>();
    _canvas->OverrideSorting = true;
    _canvas->SortingOrder = sortingOrder;
}

void UIElementPicker::Unpick() {
    if (_canvas)
        _canvas->OverrideSorting = false;
}

}
