/*
 * Passes each session event on to the hooks, which are held twice: in one list in the order added,
 * and in groups keyed by hook order. Events that return a task go through RunInOrder, group after
 * group, while the booster and pause events walk the plain list. Events are delivered over a copy,
 * so a hook may add or clear hooks while it is called, and the change counts from the next event.
 */
#include "puzzle/api/hooks.h"

namespace Mahjong::API {

// The order is read once, here, so a hook that later answers differently stays in its group. A
// hook added twice is called twice.
void APICompositeHooks::Add(Ref<IAPIHook> hook) {
    _sorted[hook->HookOrder()].push_back(hook);
    _hooks.push_back(std::move(hook));
}

void APICompositeHooks::AddRange(const std::vector<Ref<IAPIHook>>& hooks) {
    for (const Ref<IAPIHook>& hook : hooks)
        Add(hook);
}

void APICompositeHooks::Clear() {
    _hooks.clear();
    _sorted.clear();
}

void APICompositeHooks::RegisterDependency(IMahjongRegister& dependency) {
    for (const auto& [order, group] : std::map(_sorted)) {
        for (const Ref<IAPIHook>& hook : group)
            hook->RegisterDependency(dependency);
    }
}

// The tasks of a group are awaited together: with orders 0, 100 and 100, the hook at 0 finishes
// before either of the others is called. An exception that leaves the co_await keeps the later
// groups from being called.
Task<> APICompositeHooks::RunInOrder(std::function<Task<>(IAPIHook&)> start) {
    // The copy lives in the coroutine, so a Clear during a suspension does not disturb the walk.
    const std::map<int, Hooks> groups = _sorted;
    for (const auto& [order, group] : groups) {
        std::vector<Task<>> running;
        for (const Ref<IAPIHook>& hook : group)
            running.push_back(start(*hook));
        co_await WhenAll(std::move(running));
    }
}

Task<> APICompositeHooks::OnSessionStarted(Ref<SessionPayload> sessionPayload, CancellationToken ct) {
    // Captured by value, here and in the methods below, because the method returns its task while
    // hooks may still be waiting to be called.
    return RunInOrder([=](IAPIHook& hook) { return hook.OnSessionStarted(sessionPayload, ct); });
}

Task<> APICompositeHooks::OnSessionInstalled(Ref<Container> container, CancellationToken ct) {
    return RunInOrder([=](IAPIHook& hook) { return hook.OnSessionInstalled(container, ct); });
}

Task<> APICompositeHooks::OnSessionEnded(Ref<SessionResult> sessionResult, CancellationToken ct) {
    return RunInOrder([=](IAPIHook& hook) { return hook.OnSessionEnded(sessionResult, ct); });
}

Task<> APICompositeHooks::OnSessionFailed(Ref<SessionPayload> sessionPayload, CancellationToken ct) {
    return RunInOrder([=](IAPIHook& hook) { return hook.OnSessionFailed(sessionPayload, ct); });
}

Task<> APICompositeHooks::OnStageStarted(Ref<StageResult> result, CancellationToken ct) {
    return RunInOrder([=](IAPIHook& hook) { return hook.OnStageStarted(result, ct); });
}

Task<> APICompositeHooks::OnStageBuilding(Ref<StageResult> result, CancellationToken ct) {
    return RunInOrder([=](IAPIHook& hook) { return hook.OnStageBuilding(result, ct); });
}

Task<> APICompositeHooks::OnStageReady(Ref<StageResult> result, CancellationToken ct) {
    return RunInOrder([=](IAPIHook& hook) { return hook.OnStageReady(result, ct); });
}

Task<> APICompositeHooks::OnStageDone(Ref<StageResult> result, CancellationToken ct) {
    return RunInOrder([=](IAPIHook& hook) { return hook.OnStageDone(result, ct); });
}

Task<> APICompositeHooks::OnLastChance(bool result, CancellationToken ct) {
    return RunInOrder([=](IAPIHook& hook) { return hook.OnLastChance(result, ct); });
}

Task<> APICompositeHooks::OnRewardAdShowed(Ref<SessionResult> sessionResult, CancellationToken ct) {
    return RunInOrder([=](IAPIHook& hook) { return hook.OnRewardAdShowed(sessionResult, ct); });
}

Task<> APICompositeHooks::PreSessionDispose(Ref<SessionResult> sessionResult, CancellationToken ct) {
    return RunInOrder([=](IAPIHook& hook) { return hook.PreSessionDispose(sessionResult, ct); });
}

void APICompositeHooks::OnBoosterStart(BoosterType boosterType) {
    // Without the copy, a hook that adds or clears hooks would invalidate the loop's iterators.
    for (const Ref<IAPIHook>& hook : Hooks(_hooks))
        hook->OnBoosterStart(boosterType);
}

void APICompositeHooks::OnBoosterDone(BoosterType boosterType) {
    for (const Ref<IAPIHook>& hook : Hooks(_hooks))
        hook->OnBoosterDone(boosterType);
}

void APICompositeHooks::OnGamePaused(bool paused) {
    for (const Ref<IAPIHook>& hook : Hooks(_hooks))
        hook->OnGamePaused(paused);
}

}
