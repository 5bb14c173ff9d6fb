#pragma once

#include "puzzle/mechanics/blockers/blockers_locator.h"
#include "puzzle/mechanics/blockers/graph_state.h"
#include "puzzle/mechanics/mahjong_hook.h"
#include "runtime/inject.h"

namespace Mahjong::Mechanics {

/// Prevents a dead end: when a move leaves no tile to take, it frees the highest blocked one.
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

    Inject<BlockersLocator> _blockersLocator;
    Ref<GraphState> _graphState;
    CancellationSource _cts;
    bool _disabled = false;
};

}
