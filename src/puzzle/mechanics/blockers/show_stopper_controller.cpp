/*
 * Guards against a stage with no move left, in two ways. After a removal or the end of an action
 * it walks the graph once and frees the highest blocked tile if no open one is left. From
 * Initialize on, for as long as blockers remain, a loop also looks at the field itself and frees a
 * tile after a run of looks without a move. Both hold back while the disabled flag is set.
 */
#include "puzzle/mechanics/blockers/show_stopper_controller.h"

#include "puzzle/field/field_manager.h"
#include "runtime/loop.h"

namespace Mahjong::Mechanics {

namespace {

/// Looks in a row, `DELAY` apart. Together they outlast a delivery, a gull's flight and a lock's opening.
constexpr int StandstillLooks = 5;

}

void ShowStopperController::Initialize(const InitializeData& data) {
    _graphState = data.GraphState;
    _field = data.Field;
    _disabled = false;
    WatchForStandstill();
}

void ShowStopperController::OnActionEnded(ActionTypes, const ActionPayload&) {
    _disabled = false;
    TryRemoveShowstoppers();
}

Task<> ShowStopperController::TryRemoveShowstoppers() {
    co_await Delay(DELAY, _cts.Token());
    // Read after the wait, so an action picked within that quarter second still stops the check.
    if (_disabled || !_blockersLocator->HasAny())
        co_return;

    _graphState->UpdateState();
    const std::vector<ChipNode*> blocked = _graphState->Blockers();
    // An empty list passes all_of, so blocked tiles with no potential tile at all count as a dead
    // end too.
    if (blocked.empty() || !std::ranges::all_of(_graphState->Potential(), &ChipNode::Overlapped))
        co_return;

    const ChipNode* highest = std::ranges::max(blocked, {}, [](const ChipNode* node) { return node->Chip->Layer(); });
    Free(highest->Chip);
}

Task<> ShowStopperController::WatchForStandstill() {
    for (int looks = 0; _blockersLocator->HasAny();) {
        co_await Delay(DELAY, _cts.Token());
        // One look with a move sets the count back to zero. Five in a row, 0.25 s apart, make 1.25
        // s before a tile is freed.
        looks = IsAtStandstill() ? looks + 1 : 0;
        if (looks >= StandstillLooks)
            Free(FindObstacle());
    }
}

bool ShowStopperController::IsAtStandstill() const {
    return !_disabled && _blockersLocator->FieldManager().Input().IsPickPending() &&
           std::ranges::none_of(GetFieldChips(*_field), [this](const Handle<IChip>& chip) { return OffersMove(chip); });
}

bool ShowStopperController::OffersMove(const Handle<IChip>& chip) const {
    return !chip->Overlap() &&
           (!chip->IsBlocked || std::ranges::any_of(_blockersLocator->GetBlockers(chip), &IBlocker::YieldsToTap));
}

Handle<IChip> ShowStopperController::FindObstacle() const {
    ChipList held = GetFieldChips(*_field);
    std::erase_if(held, [](const Handle<IChip>& chip) { return !chip->IsBlocked; });
    // The ice on a lock goes before the key that waits for it.
    const auto worth = [this](const Handle<IChip>& chip) {
        const bool real = !std::ranges::all_of(_blockersLocator->GetBlockers(chip), &IBlocker::Fake);
        // Compared from left to right: an uncovered tile on layer 1 beats a covered one on layer
        // 5.
        return std::tuple(!chip->Overlap(), real, chip->Layer());
    };
    return held.empty() ? nullptr : std::ranges::max(held, {}, worth);
}

void ShowStopperController::Free(const Handle<IChip>& chip) {
    for (const Ref<IBlocker>& blocker : _blockersLocator->GetBlockers(chip))
        _blockersLocator->Break(blocker);
}

}
