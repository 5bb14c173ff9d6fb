#pragma once

#include "engine/input/pointer.h"
#include "puzzle/chip/chip.h"

namespace Mahjong::Chip {

/// The finger on a tile. A press that began on a covered tile, or that left the tile, never taps.
class ChipController : public Component, public IPointerHandler {
public:
    Event<> TouchDown;
    Event<> TouchUp;
    Event<> TouchExit;

    void PointerDown(const PointerEvent& event) override;
    void PointerUp(const PointerEvent& event) override;
    void PointerExit(const PointerEvent& event) override;

private:
    void WhenDisabled() override { _isHover = false; }

    Handle<IChip> _chip;
    FIELDS(_chip, TouchDown, TouchUp, TouchExit);

    bool _isHover = false;
};

}
