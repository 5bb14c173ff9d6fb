#include "puzzle/mechanics/blockers/show_stopper_controller.h"

#include "runtime/loop.h"

namespace Mahjong::Mechanics {

void ShowStopperController::Initialize(const InitializeData& data) {
    _graphState = data.GraphState;
    _disabled = false;
}

void ShowStopperController::OnActionEnded(ActionTypes, const ActionPayload&) {
    _disabled = false;
    TryRemoveShowstoppers();
}

Task<> ShowStopperController::TryRemoveShowstoppers() {
    co_await Delay(DELAY, _cts.Token());
    if (_disabled || !_blockersLocator->HasAny())
        co_return;

    _graphState->UpdateState();
    const std::vector<ChipNode*> blocked = _graphState->Blockers();
    if (blocked.empty() || !std::ranges::all_of(_graphState->Potential(), &ChipNode::Overlapped))
        co_return;

    const ChipNode* highest = std::ranges::max(blocked, {}, [](const ChipNode* node) { return node->Chip->Layer(); });
    for (const Ref<IBlocker>& blocker : _blockersLocator->GetBlockers(highest->Chip))
        _blockersLocator->Break(blocker);
}

}
