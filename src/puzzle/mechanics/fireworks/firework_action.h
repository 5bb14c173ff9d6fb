#pragma once

#include "puzzle/chip/chip.h"
#include "puzzle/mechanics/mechanic_action.h"

namespace Mahjong::Field {
class IFieldManager;
}

namespace Mahjong::Game {
class IChipCollector;
}

namespace Mahjong::Mechanics {

class ActionEffectProvider;

/// Three fireworks that are matched, or bombed, take the next turn: their rockets clear a triplet of another type.
class FireworkAction : public MechanicActionBase {
public:
    ActionTypes Type() const override { return ActionTypes::Fireworks; }
    Task<> Execute(CancellationToken ct) override;

    void OnTripletFound(const ChipTriplet& triplet) override;
    void OnTripletCollapse(const ChipTriplet& triplet) override;
    void OnActionEnded(ActionTypes action, const ActionPayload& payload) override;
    void OnChipsBombDestroyed(const std::vector<ChipInfo>& chips) override;

    /// The tiles that may be hit. Fireworks are spared, unless they are all that is left.
    static ChipList FilterChips(ChipList chips);
    /// The three lowest of the type of a random tile.
    static ChipList SelectTriplets(ChipList chips);

private:
    void ActionAwaited() override;
    std::vector<ChipInfo> Snapshots(const ChipList& chips) const;
    Task<> PickAfterBomb();
    Task<> EndNextFrame(std::vector<ChipInfo> hits);

    Inject<ActionEffectProvider> _effectProvider;
    Inject<Game::IChipCollector> _chipCollector;
    Inject<Field::IFieldManager> _fieldManager;

    /// Where the next rockets start.
    std::vector<ChipTriplet> _lastTriplets;
    std::optional<CompletionSource<>> _collapseCts;
    bool _scheduled = false;
};

}
