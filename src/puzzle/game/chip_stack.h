#pragma once

#include "puzzle/game/chip_info.h"
#include "puzzle/game/slots.h"

namespace Mahjong::Game {

/// The slot row's model: the same tiles in slot order and in the order they came.
class ChipStack : public ISlots {
public:
    const ChipList& Hand() const { return _hand; }
    int AvailableCount() const { return _maxSize - static_cast<int>(_hand.size()); }
    bool HasFree(int extra = 0) const { return AvailableCount() + extra > 0; }
    bool Contain(const Handle<IChip>& chip) const { return Contains(_hand, chip); }

    /// Puts the tile after the last of its type, and answers that one; without one, at the end.
    Handle<IChip> Insert(const Handle<IChip>& chip);
    void TryRemove(const Handle<IChip>& chip);

    /// The leftmost three neighbours of one type, with their slots.
    std::optional<ChipTriplet> FindTriplet() const;
    static std::optional<ChipTriplet> FindTriplet(const ChipList& chips);
    Handle<IChip> GetLastAdded() const { return _undoStack.empty() ? nullptr : _undoStack.back(); }
    std::vector<ChipInfo> GetLastInHand(int count) const;

    const SlotPoints& Points() const override { return _points; }
    void SetPoints(const SlotPoints& points) override { _points = points; }
    int Count() const override { return _maxSize; }
    void Initialize(int count) override { _maxSize = count; }
    void AddSlot() override { ++_maxSize; }
    void RemoveSlot() override { --_maxSize; }

private:
    int _maxSize = DEFAULT;
    SlotPoints _points;
    ChipList _undoStack;
    ChipList _hand;
};

/// Tiles beyond the last point gather on it.
Vec3 SlotPosition(const SlotPoints& points, int index);

}
