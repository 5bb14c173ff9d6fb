#pragma once

#include "puzzle/chip/chip_parts.h"
#include "puzzle/field/field_manager.h"

namespace Mahjong::Game {

/// A return place that has been reserved for a tile.
struct ChipToMove {
    Handle<IChip> Chip;
    int Layer = 0;
    Vec3 Position;
};

/// The three stacks below the field, to which boosters return tiles from the slot row.
class FieldDischarge : public IFieldDischarge {
public:
    static constexpr int Rows = 20;
    static constexpr int Columns = 3;

    using ColumnOrder = std::array<int, Columns>;

    /// A row is a level of the stacks, 0 the lowest.
    struct Cell {
        int Column = 0;
        int Row = 0;
    };

    explicit FieldDischarge(std::vector<Handle<Node>> roots) : _fieldDischargeRoots(std::move(roots)) {}

    /// The lowest empty cells; none when there are fewer than `count`.
    std::vector<Cell> GetFreePlaces(int count, const ColumnOrder& order) const;
    /// The number of empty cells, counted up to 3.
    int FreePlacesCheck() const;

    /// Reserves places, without moving the tiles. Empty when they do not all fit.
    std::vector<ChipToMove> Add(const ChipList& chips, const ColumnOrder& order = {0, 1, 2});
    std::vector<ChipToMove> PutOnPlace(const ChipList& chips, std::vector<Cell> cells);
    ChipToMove PutOneOnPlace(const Handle<IChip>& chip, Cell cell);
    void Remove(int row, int column) override { _field[row][column] = nullptr; }

    /// Lets the stacks sink into the gaps that a bomb has left.
    Task<> RefreshPosition(CancellationToken ct);
    void DebugTimeSlot() const;

private:
    bool IsEmpty(Cell cell) const { return IsNull(_field[cell.Row][cell.Column]); }
    void Compact(int column);

    Inject<IFieldManager> _fieldManager;
    std::vector<Handle<Node>> _fieldDischargeRoots;
    std::array<std::array<Handle<IChip>, Columns>, Rows> _field;
};

}
