#pragma once

#include "engine/scene/node.h"
#include "puzzle/chip/chip.h"

namespace Mahjong::Mechanics {

/// For a view that carries tiles as its children. Tiles are pooled, so each must be put down before the view goes.
class ChipCarrier {
public:
    /// The tile keeps its place in the world, and no longer swells or shakes by itself.
    void PickUp(const Handle<IChip>& chip, Node& place);
    /// Harmless for a tile that has gone. One that a booster has taken away stays with the booster.
    void PutDown(const Handle<IChip>& chip) const;

private:
    Handle<Node> _place;
    Handle<Node> _home;
};

/// Whether the tile shakes at a tap that its blocker refuses.
void TurnWrongEffect(IChip& chip, bool on);

}
