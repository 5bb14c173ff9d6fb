#pragma once

#include "engine/scene/template.h"
#include "puzzle/mechanics/mahjong_hook.h"
#include "puzzle/utils/pending_pick.h"
#include "runtime/inject.h"

namespace Mahjong::Mechanics {

/// A turn that a mechanic takes of its own accord.
class IMechanicAction : public virtual IMahjongHook {
public:
    virtual ActionTypes Type() const = 0;
    virtual Task<> Execute(CancellationToken ct) = 0;
};

class IMechanicObserver : public virtual IMechanicAction {
public:
    Event<ActionTypes, ActionPayload> OnStared;
    Event<ActionTypes, ActionPayload> OnEnded;

    /// Ends when the action is ready to run.
    virtual Task<Ref<IMechanicAction>> Pick(CancellationToken ct) = 0;
};

/// Bind an action `As<IMechanicObserver>()`. It lives for the whole session and is a reaction of every stage.
class MechanicActionBase : public MahjongHookBase, public IMechanicObserver {
public:
    Task<Ref<IMechanicAction>> Pick(CancellationToken ct) override;

protected:
    /// A turn has opened. An action that is ready already calls `PickAction` here.
    virtual void ActionAwaited() {}

    /// Takes the open turn, if there is one, within the call.
    void PickAction() { _actionSource.Complete(this); }
    void CancelAction() { _actionSource.Cancel(); }
    void CallStarted(ActionPayload payload = {}) { OnStared.Invoke(Type(), std::move(payload)); }
    void CallEnded(ActionPayload payload = {}) { OnEnded.Invoke(Type(), std::move(payload)); }

private:
    PendingPick<Ref<IMechanicAction>> _actionSource;
};

class IActionCreator : public virtual Object {
public:
    /// All the actions as one reaction.
    virtual Ref<IMahjongHook> Create() = 0;
    virtual std::vector<Ref<IMechanicObserver>> Get() = 0;
};

/// Finds the actions in the session's container.
class AutoActionCreator : public IActionCreator {
public:
    Ref<IMahjongHook> Create() override;
    std::vector<Ref<IMechanicObserver>> Get() override { return _actions.Items(); }

private:
    InjectAll<IMechanicObserver> _actions;
};

/// All the actions as one source of picks and events. It is never run itself.
class MechanicsActionComposite : public virtual Object {
public:
    MechanicsActionComposite();

    Event<ActionTypes> OnPicked;
    Event<ActionTypes, ActionPayload> OnStared;
    Event<ActionTypes, ActionPayload> OnEnded;

    Task<Ref<IMechanicAction>> Pick(CancellationToken ct);

private:
    Inject<IActionCreator> _creator;
};

class ActionEffectViewConfig : public virtual Object {
public:
    struct Pair {
        ActionTypes ActionType = ActionTypes::None;
        Template Prefab;
        FIELDS(ActionType, Prefab);
    };

    /// Empty when there is none.
    Template GetPrefab(ActionTypes actionType) const;

private:
    std::vector<Pair> _pairs;
    FIELDS(_pairs);
};

}
