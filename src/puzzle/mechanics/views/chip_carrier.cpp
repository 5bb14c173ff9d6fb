/*
 * Hangs a tile under another node and later returns it to its former parent, which `PickUp` has to
 * record before it moves the tile.
 */
#include "puzzle/mechanics/views/chip_carrier.h"

#include "puzzle/chip/feedback_effects.h"

namespace Mahjong::Mechanics {

void ChipCarrier::PickUp(const Handle<IChip>& chip, Node& place) {
    _place = &place;
    _home = chip->Root().Parent();
    chip->Root().SetParent(place, Keep::World);
    chip->HoverDisabled = true;
    TurnWrongEffect(*chip, false);
}

void ChipCarrier::PutDown(const Handle<IChip>& chip) const {
    if (!chip)
        return;
    chip->HoverDisabled = false;
    Node& root = chip->Root();
    // Another parent means that something else has taken the tile since; its hover is restored,
    // but its place, scale and angle are left alone.
    if (!_place || root.Parent() != _place.Get())
        return;
    root.SetParent(_home, Keep::World);
    root.SetLocalScale(1);
    root.SetLocalAngle(0);
}

void TurnWrongEffect(IChip& chip, bool on) {
    if (const Handle<WrongEffect> shake = chip.Get<WrongEffect>())
        shake->Disabled = !on;
}

}
