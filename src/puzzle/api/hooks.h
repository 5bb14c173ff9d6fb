/*
 * Declares the events of a session as an interface, a base that answers each event with nothing,
 * and a composite that passes events on to many hooks. The composite is itself a hook, so whoever
 * raises an event calls one object and awaits one task, however many hooks there are. A concrete
 * hook derives from the base and overrides the events it cares for.
 */
#pragma once

#include "puzzle/api/session.h"
#include "runtime/container.h"

namespace Mahjong::API {

class IMahjongRegister;

/// Takes part in every session whose container can resolve it.
class IAPIHook : public virtual Object {
public:
    /// Lower orders finish before higher ones start; hooks of one order run together.
    virtual int HookOrder() const = 0;
    // Returns no task, so a hook has to register what it offers before it returns.
    virtual void RegisterDependency(IMahjongRegister& dependency) = 0;
    // In the composite, a task that does not end holds up the hooks of higher orders and the
    // caller that awaits the event.
    virtual Task<> OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) = 0;
    virtual Task<> OnSessionInstalled(Ref<Container> container, CancellationToken ct) = 0;
    virtual Task<> OnSessionEnded(Ref<SessionResult> sessionResult, CancellationToken ct) = 0;
    /// The session stopped on a fault, without an end of its own: the level could not be played.
    virtual Task<> OnSessionFailed(Ref<SessionPayload> sessionPayload, CancellationToken ct) = 0;
    virtual Task<> OnStageStarted(Ref<StageResult> result, CancellationToken ct) = 0;
    virtual Task<> OnStageBuilding(Ref<StageResult> result, CancellationToken ct) = 0;
    virtual Task<> OnStageReady(Ref<StageResult> result, CancellationToken ct) = 0;
    virtual Task<> OnStageDone(Ref<StageResult> result, CancellationToken ct) = 0;
    virtual Task<> OnLastChance(bool result, CancellationToken ct) = 0;
    virtual Task<> OnRewardAdShowed(Ref<SessionResult> sessionResult, CancellationToken ct) = 0;
    virtual Task<> PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) = 0;
    // This event and the two below return no task, so the caller does not wait for work that a
    // hook starts in them.
    virtual void OnBoosterStart(BoosterType boosterType) = 0;
    virtual void OnBoosterDone(BoosterType boosterType) = 0;
    virtual void OnGamePaused(bool paused) = 0;
};

// Virtual inheritance keeps a single IAPIHook in a class that also reaches the interface by
// another path.
class APIHookBase : public virtual IAPIHook {
public:
    // A hook that must finish before the ordinary ones returns a lower number, and one that needs
    // their work done returns a higher one.
    int HookOrder() const override { return 100; }
    void RegisterDependency(IMahjongRegister& dependency) override {}
    Task<> OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) override { return {}; }
    Task<> OnSessionInstalled(Ref<Container> container, CancellationToken ct) override { return {}; }
    Task<> OnSessionEnded(Ref<SessionResult> sessionResult, CancellationToken ct) override { return {}; }
    Task<> OnSessionFailed(Ref<SessionPayload> sessionPayload, CancellationToken ct) override { return {}; }
    Task<> OnStageStarted(Ref<StageResult> result, CancellationToken ct) override { return {}; }
    Task<> OnStageBuilding(Ref<StageResult> result, CancellationToken ct) override { return {}; }
    Task<> OnStageReady(Ref<StageResult> result, CancellationToken ct) override { return {}; }
    Task<> OnStageDone(Ref<StageResult> result, CancellationToken ct) override { return {}; }
    Task<> OnLastChance(bool result, CancellationToken ct) override { return {}; }
    Task<> OnRewardAdShowed(Ref<SessionResult> sessionResult, CancellationToken ct) override { return {}; }
    Task<> PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) override { return {}; }
    void OnBoosterStart(BoosterType boosterType) override {}
    void OnBoosterDone(BoosterType boosterType) override {}
    void OnGamePaused(bool paused) override {}
};

/// A hook whose only job is to register the game's answers to the puzzle's requests.
class APIOverride : public APIHookBase {
public:
    // Comes ahead of the default 100, so overrides register before ordinary hooks do.
    int HookOrder() const override { return 0; }
    // Made pure again although the base has a body, so a subclass that registers nothing cannot be
    // instantiated.
    void RegisterDependency(IMahjongRegister& dependency) override = 0;
};

/// All the hooks of one session. The three plain events reach them in the order they were added.
class APICompositeHooks : public virtual IAPIHook {
public:
    // An empty composite is valid: its events complete without calling anyone.
    APICompositeHooks() = default;
    explicit APICompositeHooks(const std::vector<Ref<IAPIHook>>& hooks) { AddRange(hooks); }
    // Takes the hooks that the container resolves at this moment; later ones have to come through
    // `Add`.
    explicit APICompositeHooks(Container& container) { AddRange(container.ResolveAll<IAPIHook>()); }

    // The hook must not be null, since its order is asked for at once.
    void Add(Ref<IAPIHook> hook);
    void AddRange(const std::vector<Ref<IAPIHook>>& hooks);
    /// Lets the hooks go. A result holds its payload and so this composite, and hooks hold results.
    void Clear();

    // Counts only when this composite is added to another. The hooks inside then run in the outer
    // group 100, even one whose own order is 0.
    int HookOrder() const override { return 100; }
    void RegisterDependency(IMahjongRegister& dependency) override;
    Task<> OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) override;
    Task<> OnSessionInstalled(Ref<Container> container, CancellationToken ct) override;
    Task<> OnSessionEnded(Ref<SessionResult> sessionResult, CancellationToken ct) override;
    Task<> OnSessionFailed(Ref<SessionPayload> sessionPayload, CancellationToken ct) override;
    Task<> OnStageStarted(Ref<StageResult> result, CancellationToken ct) override;
    Task<> OnStageBuilding(Ref<StageResult> result, CancellationToken ct) override;
    Task<> OnStageReady(Ref<StageResult> result, CancellationToken ct) override;
    Task<> OnStageDone(Ref<StageResult> result, CancellationToken ct) override;
    Task<> OnLastChance(bool result, CancellationToken ct) override;
    Task<> OnRewardAdShowed(Ref<SessionResult> sessionResult, CancellationToken ct) override;
    Task<> PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) override;
    void OnBoosterStart(BoosterType boosterType) override;
    void OnBoosterDone(BoosterType boosterType) override;
    void OnGamePaused(bool paused) override;

private:
    using Hooks = std::vector<Ref<IAPIHook>>;

    // `start` is taken by value because the coroutine outlives the call: a reference to the
    // caller's temporary would dangle after the first suspension.
    Task<> RunInOrder(std::function<Task<>(IAPIHook&)> start);

    // Holds the same hooks as `_sorted`, and the two must change together. This list alone keeps
    // the order of adding across different hook orders.
    Hooks _hooks;
    // A map walks its keys upwards, which is what puts lower orders first. Adding A at 100, B at 0
    // and C at 100 gives 0: B, then 100: A, C.
    std::map<int, Hooks> _sorted;
};

}
