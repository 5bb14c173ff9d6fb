/*
 * Keeps the hand grouped by type, so that a triplet shows up as three neighbours. Insert and
 * TryRemove change the slot order and the order of arrival together; the searches only read.
 */
#include "puzzle/game/chip_stack.h"

namespace Mahjong::Game {

namespace {

std::optional<int> TripletStart(const ChipList& chips) {
    // Fewer than three tiles never enter the loop.
    for (int i = 0; i + 2 < Count(chips); ++i) {
        if (TypeOf(chips[i]) == TypeOf(chips[i + 1]) && TypeOf(chips[i]) == TypeOf(chips[i + 2]))
            return i;
    }
    return {};
}

}

Vec3 SlotPosition(const SlotPoints& points, int index) {
    // With 5 points, index 6 gives point 4. There must be at least one point.
    return points[std::min(index, Count(points) - 1)]->Position();
}

Handle<IChip> ChipStack::Insert(const Handle<IChip>& chip) {
    const auto last = std::find_if(_hand.rbegin(), _hand.rend(),
                                   [&](const Handle<IChip>& other) { return TypeOf(other) == chip->Type; });
    const Handle<IChip> anchor = last == _hand.rend() ? nullptr : *last;
    // The base of a reverse iterator is the place just after its element. In a hand A A B, a new A
    // goes to index 2 and gives A A A B.
    _hand.insert(anchor ? last.base() : _hand.end(), chip);
    _undoStack.push_back(chip);
    chip->PlaceOnLayer(chip->Layer() + IndexOf(_hand, chip));
    return anchor;
}

void ChipStack::TryRemove(const Handle<IChip>& chip) {
    RemoveFirst(_hand, chip);
    RemoveFirst(_undoStack, chip);
}

std::optional<ChipTriplet> ChipStack::FindTriplet() const {
    const std::optional<int> start = TripletStart(_hand);
    if (!start)
        return {};
    const auto at = [this](int index) { return ChipInfo(_hand[index], index, SlotPosition(_points, index)); };
    return ChipTriplet{{at(*start), at(*start + 1), at(*start + 2)}};
}

std::optional<ChipTriplet> ChipStack::FindTriplet(const ChipList& chips) {
    const std::optional<int> start = TripletStart(chips);
    if (!start)
        return {};
    return ChipTriplet{{ChipInfo(chips[*start]), ChipInfo(chips[*start + 1]), ChipInfo(chips[*start + 2])}};
}

std::vector<ChipInfo> ChipStack::GetLastInHand(int count) const {
    const int size = Pelagrin::Count(_hand);
    std::vector<ChipInfo> last;
    // For 5 tiles and a count of 3 this yields slots 2, 3 and 4; a larger count yields the whole
    // hand.
    for (int index = std::max(size - count, 0); index < size; ++index)
        last.emplace_back(_hand[index], index);
    return last;
}

}
