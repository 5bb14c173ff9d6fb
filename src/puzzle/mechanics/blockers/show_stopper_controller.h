#pragma once

#include "puzzle/mechanics/blockers/blockers_locator.h"
#include "puzzle/mechanics/blockers/graph_state.h"
#include "puzzle/mechanics/mahjong_hook.h"
#include "runtime/inject.h"

namespace Mahjong::Mechanics {

/// Prevents a dead end: when a move leaves no tile to take, it frees the highest blocked one.
///
/// That check counts a key, a bubble, a map and a generator as moves, which they are not while the tile they wait for
/// is held too. So a slower watch backs it up: it frees a tile when the player's turn has stayed without any move.
class ShowStopperController : public MahjongHookBase {
public:
    static constexpr float DELAY = 0.25f;

    void Initialize(const InitializeData& data) override;
    void OnChipLateRemovedFromField(const ChipInfo& chip) override { TryRemoveShowstoppers(); }
    void OnChipsBombDestroyed(const std::vector<ChipInfo>& chips) override { TryRemoveShowstoppers(); }
    /// It rests from the pick of an action to its end, so every action must report an end, also one that hit nothing.
    void OnActionPicked(ActionTypes action) override { _disabled = true; }
    void OnActionEnded(ActionTypes action, const ActionPayload& payload) override;
    void DisposeStage() override { _cts.Cancel(); }

private:
    Task<> TryRemoveShowstoppers();
    Task<> WatchForStandstill();
    bool IsAtStandstill() const;
    bool OffersMove(const Handle<IChip>& chip) const;
    /// The held tile that is most worth freeing; empty when none is held.
    Handle<IChip> FindObstacle() const;
    void Free(const Handle<IChip>& chip);

    Inject<BlockersLocator> _blockersLocator;
    Ref<GraphState> _graphState;
    Ref<IField> _field;
    CancellationSource _cts;
    bool _disabled = false;
};

}
