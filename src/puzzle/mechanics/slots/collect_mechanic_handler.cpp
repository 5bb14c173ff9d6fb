/*
 * Creates the mechanic that the provider names and forwards the session's calls to it.
 * OnSessionStarted must come first, since until then there is no mechanic and Initialize, AddSlot,
 * RemoveSlot and Spawn do nothing. Each stage being built then triggers a spawn, and collected
 * items travel back through OnCollect. Dispose drops the mechanic, ready for another session.
 */
#include "puzzle/mechanics/slots/collect_mechanic_handler.h"

#include "puzzle/api/game_services.h"
#include "puzzle/mechanics/slots/slot_controllers.h"
#include "puzzle/ui/hud/mechanic_counter.h"
#include "puzzle/ui/ui_manager.h"

namespace Mahjong::Mechanics {

Ref<ISlotsMechanic> SlotsControllerFactory::Create(CollectMechanics mechanic) {
    // Tiles and fruits have no creatures, so they get a plain counter with the filter of their
    // mechanic. The other kinds get a controller that runs slots.
    const auto counting = [&](Handle<UI::IMechanicCounter> counter) {
        return New<CounterControllerBase>(mechanic, counter)->WithFilter(_filterProvider->Get(mechanic));
    };
    switch (mechanic) {
    case CollectMechanics::Frogs:
        return New<SimpleSlotsController>(mechanic, _uiManager->Create<UI::IFrogsCounter>());
    case CollectMechanics::Bubbles:
        return New<BubbleSlotController>(mechanic, _uiManager->Create<UI::IBubbleCounter>());
    case CollectMechanics::Flowers:
        return New<FlowerSlotController>(mechanic, _uiManager->Create<UI::IFlowersCounter>());
    case CollectMechanics::Owls:
        return New<SimpleSlotsController>(mechanic, _uiManager->Create<UI::IOwlCounter>());
    case CollectMechanics::Tiles:
        return counting(_uiManager->Create<UI::ITilesCounter>());
    case CollectMechanics::Fruits:
        return counting(_uiManager->Create<UI::IFruitsCounter>());
    default:
        return nullptr;
    }
}

Task<> CollectMechanicHandler::OnSessionStarted(Ref<SessionPayload> payload, CancellationToken ct) {
    if (_provider->CanUse(*payload))
        _mechanic = _factory->Create(_provider->Current());
    if (_mechanic) {
        // The points are handed over once, here, so they must be set on the handler before the
        // session starts.
        _mechanic->SetPoints(_points);
        _mechanic->OnCollect.Subscribe(this, [this](CollectMechanics mechanic) { OnCollect.Invoke(mechanic); });
        Add(_mechanic);
        Reactions.push_back(_mechanic);
    }
    return {};
}

Task<> CollectMechanicHandler::OnStageBuilding(Ref<StageResult> result, CancellationToken ct) {
    // Creatures are asked for before the hook is passed on. Index 0 leads to the first spawn,
    // later ones only refill.
    Spawn(result->StageIndex, ct);
    return APICompositeHooks::OnStageBuilding(result, ct);
}

void CollectMechanicHandler::Initialize(int count) {
    if (_mechanic)
        _mechanic->Initialize(count);
}

void CollectMechanicHandler::AddSlot() {
    if (_mechanic)
        _mechanic->AddSlot();
}

void CollectMechanicHandler::RemoveSlot() {
    if (_mechanic)
        _mechanic->RemoveSlot();
}

void CollectMechanicHandler::Spawn(int stage, CancellationToken ct) {
    if (_mechanic)
        _mechanic->Spawn(stage, std::move(ct));
}

void CollectMechanicHandler::Dispose() {
    MahjongHookTransient::Dispose();
    // Ends the forwarding of OnCollect before the mechanic is let go.
    EndSubscriptions();
    _mechanic = nullptr;
    Reactions.clear();
    Clear();
}

}
