#pragma once

#include "puzzle/chip/chip.h"

namespace Mahjong::Game {

/// A snapshot of a tile. It stays readable after the tile has gone.
struct ChipInfo {
    ChipInfo() = default;
    explicit ChipInfo(Handle<IChip> chip, std::optional<int> index = {});
    ChipInfo(Handle<IChip> chip, int index, Vec3 slotPosition);

    Handle<IChip> Chip;
    std::string Type;
    std::string ProxyType;
    Vec3 Position;
    std::optional<Vec3> SlotPosition;
    /// The slot that the tile is in.
    std::optional<int> Index;
    bool Overlapped = false;
    int Layer = 0;

    /// Reads the tile again, if it is still there.
    void Update();
};

struct ChipTriplet {
    std::array<ChipInfo, 3> Items;

    const ChipInfo& A() const { return Items[0]; }
    const ChipInfo& B() const { return Items[1]; }
    const ChipInfo& C() const { return Items[2]; }

    /// Whether the three tiles have one type now, whatever they had in the snapshots.
    bool HasCoherentType() const;
    void Update();
};

}

namespace Mahjong {
using Game::ChipInfo;
using Game::ChipTriplet;
}
