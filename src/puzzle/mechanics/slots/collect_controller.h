#pragma once

#include "puzzle/mechanics/hook_composites.h"
#include "puzzle/mechanics/slots/slots_configs.h"
#include "puzzle/mechanics/slots_mechanic.h"

namespace Mahjong::UI {
class IMechanicCounter;
}

namespace Mahjong::Mechanics {

/// What every collect mechanic does: it hears of the tiles that are removed, and keeps count on a view that it owns.
class CollectController : public MahjongHookWithApi, public ISlotsMechanic {
public:
    CollectController(CollectMechanics mechanic, Handle<UI::IMechanicCounter> counter);

    using MahjongHookWithApi::Initialize;
    const SlotPoints& Points() const override { return _points; }
    void SetPoints(const SlotPoints& points) override { _points = points; }
    /// In this session.
    int Collected() const { return _collected; }

    void OnTripletCollapse(const ChipTriplet& triplet) override;
    void OnChipTakenByBomb(const ChipInfo& chip) override { Remove({chip}); }
    void OnActionEnded(ActionTypes action, const ActionPayload& payload) override;
    void Dispose() override;

protected:
    virtual void Remove(const std::vector<ChipInfo>& chips) = 0;
    void CountOne();

    const CollectMechanics Mechanic;

private:
    Handle<UI::IMechanicCounter> _counter;
    SlotPoints _points;
    int _collected = 0;
};

/// A mechanic without creatures: it counts the removed tiles that pass its filter.
class CounterControllerBase final : public CollectController {
public:
    using CollectController::CollectController;

    Ref<CounterControllerBase> WithFilter(CollectFilter filter);

    using CollectController::Initialize;
    int Count() const override { return 0; }
    bool Busy() const override { return false; }
    void Initialize(int count) override {}
    void AddSlot() override {}
    void RemoveSlot() override {}
    void Spawn(int stage, CancellationToken ct) override {}

private:
    void Remove(const std::vector<ChipInfo>& chips) override;

    CollectFilter _filter;
};

}
