/*
 * Turns pointer events into touch events; cover is checked at the press and again at the release,
 * while an exit is always reported.
 */
#include "puzzle/chip/chip_controller.h"

namespace Mahjong::Chip {

REGISTER_TYPE(ChipController);

void ChipController::PointerDown(const PointerEvent& event) {
    if (_chip->Overlap())
        return;
    _isHover = true;
    TouchDown.Invoke();
}

void ChipController::PointerUp(const PointerEvent& event) {
    if (_isHover && !_chip->Overlap())
        TouchUp.Invoke();
}

void ChipController::PointerExit(const PointerEvent& event) {
    _isHover = false;
    TouchExit.Invoke();
}

}
