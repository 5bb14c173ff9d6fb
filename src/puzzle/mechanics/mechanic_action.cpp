/*
 * Gathers the session's actions so that the game can treat them as one. Each action opens a pick
 * of its own, the composite returns the first to finish, and the start and end events of the
 * actions are raised again on the composite.
 */
#include "puzzle/mechanics/mechanic_action.h"

#include "puzzle/mechanics/hook_composites.h"
#include "runtime/type_registry.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(ActionEffectViewConfig);

Task<Ref<IMechanicAction>> MechanicActionBase::Pick(CancellationToken ct) {
    // Opened before ActionAwaited, where an action that is ready completes it at once; the task
    // may thus be finished when it is returned.
    const Task<Ref<IMechanicAction>> pick = _actionSource.Open();
    ActionAwaited();
    _actionSource.CancelWith(this, ct);
    return pick;
}

Ref<IMahjongHook> AutoActionCreator::Create() {
    const std::vector<Ref<IMechanicObserver>> actions = Get();
    return New<MahjongHookTransient>(ReactionList(actions.begin(), actions.end()));
}

MechanicsActionComposite::MechanicsActionComposite() {
    for (const Ref<IMechanicObserver>& action : _creator->Get()) {
        action->OnStared.Subscribe(this, [this](ActionTypes type, const auto& data) { OnStared.Invoke(type, data); });
        action->OnEnded.Subscribe(this, [this](ActionTypes type, const auto& data) { OnEnded.Invoke(type, data); });
    }
}

Task<Ref<IMechanicAction>> MechanicsActionComposite::Pick(CancellationToken ct) {
    std::vector<Task<Ref<IMechanicAction>>> picks;
    for (const Ref<IMechanicObserver>& action : _creator->Get())
        picks.push_back(action->Pick(ct));

    std::vector<Task<>> race(picks.begin(), picks.end());
    // Added last, so each action has the same index in both lists.
    race.push_back(WhenCancelled(ct));
    const Ref<IMechanicAction> winner = picks[co_await WhenAny(std::move(race))].Result();
    if (!ct.IsCancelled())
        OnPicked.Invoke(winner->Type());
    co_return winner;
}

Template ActionEffectViewConfig::GetPrefab(ActionTypes actionType) const {
    // If a type is listed twice, the first pair wins.
    const auto pair = std::ranges::find(_pairs, actionType, &Pair::ActionType);
    return pair == _pairs.end() ? Template() : pair->Prefab;
}

}
