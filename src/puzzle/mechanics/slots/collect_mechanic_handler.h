/*
 * Declares the factory that picks a slot mechanic and the handler that holds the result for a
 * session. The handler is both a hook, which hears of session and stage events, and an
 * ISlotsMechanic, so callers can use it without knowing which mechanic runs or whether one does.
 */
#pragma once

#include "puzzle/mechanics/hook_composites.h"
#include "puzzle/mechanics/slots_mechanic.h"

namespace Mahjong::API {
class ISlotMechanicsProvider;
}

namespace Mahjong::UI {
class IUIManager;
}

namespace Mahjong::Mechanics {

class ICollectFilterProvider;

class ISlotsControllerFactory : public virtual Object {
public:
    /// With its counter on the screen. Empty for `None` and for unknown values.
    virtual Ref<ISlotsMechanic> Create(CollectMechanics mechanic) = 0;
};

class SlotsControllerFactory final : public ISlotsControllerFactory {
public:
    Ref<ISlotsMechanic> Create(CollectMechanics mechanic) override;

private:
    InjectLazy<UI::IUIManager> _uiManager;
    Inject<ICollectFilterProvider> _filterProvider;
};

/// The session's one slot mechanic. It stands in for whichever the running live event asks for, or for none.
class CollectMechanicHandler final : public MahjongHookTransientWithAPI, public ISlotsMechanic {
public:
    int HookOrder() const override { return 200; }
    Task<> OnSessionStarted(Ref<SessionPayload> payload, CancellationToken ct) override;
    Task<> OnStageBuilding(Ref<StageResult> result, CancellationToken ct) override;

    using MahjongHookTransientWithAPI::Initialize;
    const SlotPoints& Points() const override { return _points; }
    // Only stored here. A running mechanic keeps the points that it got at the start of the
    // session.
    void SetPoints(const SlotPoints& points) override { _points = points; }
    // Without a mechanic there are 0 slots and nothing is busy, so callers need no check of their
    // own.
    int Count() const override { return _mechanic ? _mechanic->Count() : 0; }
    bool Busy() const override { return _mechanic && _mechanic->Busy(); }
    void Initialize(int count) override;
    void AddSlot() override;
    void RemoveSlot() override;
    void Spawn(int stage, CancellationToken ct) override;
    void Dispose() override;

private:
    Inject<ISlotMechanicsProvider> _provider;
    Inject<ISlotsControllerFactory> _factory;
    // Empty before the session starts, after Dispose, and when no mechanic is wanted.
    Ref<ISlotsMechanic> _mechanic;
    // Not reset by Dispose, so it stays until SetPoints replaces it.
    SlotPoints _points;
};

}
