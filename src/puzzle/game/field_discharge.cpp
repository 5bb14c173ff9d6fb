/*
 * Reserves cells in the return stacks and works out where their tiles belong. Add picks free
 * cells, pairs them with the tiles and records each tile in the grid before it has moved; the
 * caller gets the targets back. RefreshPosition later closes gaps by the same recording step.
 */
#include "puzzle/game/field_discharge.h"

#include "core/logging/log.h"

namespace Mahjong::Game {

namespace {

/// Only the lowest tiles of a stack peep out, so that a full one stays clear of the field.
float Lift(int row) {
    // Row 2 is raised by 0.1, and row 4 and those above it by 0.2.
    return 0.05f * static_cast<float>(std::min(row, 4));
}

}

std::vector<FieldDischarge::Cell> FieldDischarge::GetFreePlaces(int count, const ColumnOrder& order) const {
    std::vector<Cell> cells;
    // Rows form the outer loop, so a level fills across the columns before the next one starts.
    // With only column 0 taken at the bottom, three tiles in the order 0, 1, 2 get column 1 row 0,
    // column 2 row 0 and column 0 row 1.
    for (int row = 0; row < Rows; ++row) {
        for (const int column : order) {
            if (Count(cells) < count && IsEmpty({column, row}))
                cells.push_back({column, row});
        }
    }
    return Count(cells) == count ? cells : std::vector<Cell>();
}

int FieldDischarge::FreePlacesCheck() const {
    int free = 0;
    for (const auto& row : _field)
        free += static_cast<int>(std::ranges::count_if(row, [](const Handle<IChip>& chip) { return IsNull(chip); }));
    return std::min(free, Columns);
}

std::vector<ChipToMove> FieldDischarge::Add(const ChipList& chips, const ColumnOrder& order) {
    return PutOnPlace(chips, GetFreePlaces(Count(chips), order));
}

std::vector<ChipToMove> FieldDischarge::PutOnPlace(const ChipList& chips, std::vector<Cell> cells) {
    // Tiles are handed out from column 0 upwards, whatever order the cells were chosen in. There
    // must be at least as many tiles as cells.
    std::ranges::stable_sort(cells, {}, &Cell::Column);
    std::vector<ChipToMove> places;
    for (size_t i = 0; i < cells.size(); ++i)
        places.push_back(PutOneOnPlace(chips[i], cells[i]));
    return places;
}

ChipToMove FieldDischarge::PutOneOnPlace(const Handle<IChip>& chip, Cell cell) {
    _field[cell.Row][cell.Column] = chip;
    chip->PlaceOnLayer(cell.Row);

    const Handle<LastThreeBehaviour> memory = chip->Get<LastThreeBehaviour>();
    memory->fieldDischarge = this;
    // Takes the row first, as Remove does, while Cell starts with the column.
    memory->Add(cell.Row, cell.Column);

    const Vec3 root = _fieldDischargeRoots[cell.Column]->Position();
    return {chip, cell.Row, {root.x, root.y + Lift(cell.Row), 0}};
}

Task<> FieldDischarge::RefreshPosition(CancellationToken ct) {
    for (int column = 0; column < Columns; ++column)
        Compact(column);
    co_await NextFrame();
    _fieldManager->OverlapUpdate();
}

void FieldDischarge::Compact(int column) {
    int lowest = 0;
    for (int row = 0; row < Rows; ++row) {
        if (IsEmpty({column, row}))
            continue;
        if (row != lowest) {
            // The old cell is emptied before the new one is recorded. With rows 0, 2 and 3 filled,
            // row 2 sinks to 1 and row 3 to 2; the target is always empty, since the rows are
            // visited upwards.
            const ChipToMove place = PutOneOnPlace(std::exchange(_field[row][column], nullptr), {column, lowest});
            place.Chip->RootPosition = place.Position;
            place.Chip->Transition().MoveDiscard(place.Position);
        }
        ++lowest;
    }
}

void FieldDischarge::DebugTimeSlot() const {
    Log::Mahjong::Debug("---NEW---");
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column)
            Log::Mahjong::Debug("row {0} column {1} {2}", row, column, IsEmpty({column, row}) ? "EMPTY" : "BUSY");
    }
}

}
