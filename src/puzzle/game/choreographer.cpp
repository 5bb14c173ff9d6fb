/*
 * Keeps one ordered list of tiles in which a tile's index is its slot, and steers tiles that are
 * bound for another place. An insert takes its index first and flies after the collect animation.
 * Each completed move ends in FinishInsert, which starts the collapse that waits for that tile, if
 * there is one. A collapse takes its three tiles out of the list, closes the gap and then raises
 * the event.
 */
#include "puzzle/game/choreographer.h"

#include "puzzle/game/chip_stack.h"

namespace Mahjong::Game {

Task<> Choreographer::ScheduleInsert(Handle<IChip> chip, Ref<ICollectAnimation> animation, Handle<IChip> anchor) {
    const std::optional<int> anchorIndex = anchor ? GetIndex(anchor) : std::nullopt;
    // An anchor in slot 1 puts the tile in slot 2. If the anchor has left the picture, the tile
    // goes to the end.
    _animatedChips.insert(anchorIndex ? _animatedChips.begin() + *anchorIndex + 1 : _animatedChips.end(), chip);
    _specialAnimatedChips.push_back(chip);

    co_await animation->Complete();

    RemoveFirst(_specialAnimatedChips, chip);
    // The row may have changed during the wait, so the index is read again. A tile that was
    // forgotten meanwhile has none and does not fly.
    if (const std::optional<int> index = GetIndex(chip); index && chip) {
        chip->Transition().Move(true, SlotPosition(_linePoints, *index), *index, _finishInsert);
        UpdateTransitions(Moves::Redirect);
    }
}

void Choreographer::ScheduleCollapse(ChipTriplet triplet, Handle<IChip> trigger) {
    if (trigger)
        _scheduledCollapses.push_back({std::move(trigger), std::move(triplet)});
    else
        Collapse(std::move(triplet));
}

void Choreographer::Forget(const Handle<IChip>& chip) {
    // Tiles of a waiting triplet have left the hand but stay in the picture until Collapse takes
    // them out.
    if (IsOwned(chip))
        return;
    if (chip)
        chip->Transition().Interrupt();
    RemoveFirst(_animatedChips, chip);
    UpdateTransitions(Moves::Reset);
}

std::optional<int> Choreographer::GetIndex(const Handle<IChip>& chip) const {
    const int index = IndexOf(_animatedChips, chip);
    return index < 0 ? std::nullopt : std::optional(index);
}

bool Choreographer::IsOwned(const Handle<IChip>& chip) const {
    return std::ranges::any_of(_scheduledCollapses, [&](const CollapseRequest& request) {
        return std::ranges::any_of(request.Triplet.Items, [&](const ChipInfo& item) { return item.Chip == chip; });
    });
}

bool Choreographer::HasPlayingAnimations() const {
    const auto moves = [](const Handle<IChip>& chip) { return chip && chip->Transition().IsMove(); };
    return !_specialAnimatedChips.empty() || std::ranges::any_of(_animatedChips, moves);
}

void Choreographer::UpdateTransitions(Moves moves) {
    constexpr float Tolerance = 1e-5f;

    for (int index = 0; index < Count(_animatedChips); ++index) {
        const Handle<IChip> chip = _animatedChips[index];
        if (!chip)
            continue;
        ITransition& transition = chip->Transition();
        // Set even for tiles that need no new move, because their index may have changed. Tiles
        // coming from the field stay above those of the row.
        chip->PlaceOnLayer((transition.FromField() ? UPPER_LAYER : COLLECTOR_LAYER) + index);

        const Vec2 slot = SlotPosition(_linePoints, index);
        // Compares the destination, not the present position, so a tile already on its way to the
        // right slot is not restarted.
        if (glm::distance(Vec2(transition.Destination()), slot) < Tolerance)
            continue;
        if (moves == Moves::Reset)
            transition.Move(false, slot, index, _finishInsert);
        else
            transition.Redirect(slot, index, _finishInsert);
    }
}

void Choreographer::FinishInsert(const Handle<IChip>& chip, bool fromField, int index, bool completed) {
    // After an interrupted move, a collapse that waits for this tile stays scheduled.
    if (!completed)
        return;
    // A move that was bent on the way still reports the slot that it set out for.
    chip->PlaceOnLayer(COLLECTOR_LAYER + GetIndex(chip).value_or(index));

    const auto request = std::ranges::find(_scheduledCollapses, chip, &CollapseRequest::Trigger);
    if (request == _scheduledCollapses.end())
        return;
    ChipTriplet triplet = std::move(request->Triplet);
    // The triplet is moved out first because erasing invalidates `request`. The request is gone
    // before Collapse raises its event, so listeners no longer find these tiles owned.
    _scheduledCollapses.erase(request);
    Collapse(std::move(triplet));
}

void Choreographer::Collapse(ChipTriplet triplet) {
    // The last reading before the tiles are destroyed; listeners get these values.
    triplet.Update();
    int number = 0;
    for (const ChipInfo& item : triplet.Items) {
        RemoveFirst(_animatedChips, item.Chip);
        ++number;
        if (item.Chip)
            item.Chip->DestroyCard({.Number = number});
    }
    UpdateTransitions(Moves::Reset);
    OnTripletCollapsed.Invoke(triplet);
}

}
