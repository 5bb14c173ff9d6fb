/*
 * Plays particle effects on views rented from pools. Initialize must run first, since it fetches
 * the pool of each effect; PlayEffect then rents a view, starts it and leaves a task waiting for
 * its particles to end. That task alone takes the view off the active list and gives it back, so
 * StopEffect has only to silence the particles.
 */
#include "core/effects/effect_controller.h"

#include "core/extensions/container_extensions.h"
#include "engine/particles/particle_system.h"

namespace Pelagrin::Core::Effects {

REGISTER_TYPE(EffectView);

namespace {

constexpr auto POOL_COIN_HIT = "UICointHit";
constexpr auto POOL_STARS_HIT = "UIStarHit";
constexpr auto POOL_ENERGY_HIT = "UIEnergyHit";
constexpr auto POOL_GLITTER = "Glitter";
constexpr auto POOL_TICKET_HIT = "UITicketHit";

constexpr std::pair<EffectName, const char*> PoolIds[] = {
    {EffectName::UICoinHit, POOL_COIN_HIT},     {EffectName::UIStarHit, POOL_STARS_HIT},
    {EffectName::UIEnergyHit, POOL_ENERGY_HIT}, {EffectName::Glitter, POOL_GLITTER},
    {EffectName::UITicketHit, POOL_TICKET_HIT},
};

}

void EffectView::WhenCreated() {
    if (_particles.empty()) {
        // Searches only when no systems were listed, so a view can limit itself to some of those
        // under it.
        for (const Handle<ParticleSystem>& system : GetComponentsInChildren<ParticleSystem>(Search::All))
            _particles.push_back(Handle<ParticleSystem>::Lasting(system.Get()));
    }
    for (const Handle<ParticleSystem>& system : _particles) {
        if (system->StopAction == ParticleStopAction::Disable)
            system->StopAction = ParticleStopAction::None;
    }
}

void EffectView::Play(Effects::EffectName name, Borrowed<Node> parent, Vec3 position) {
    _effectName = name;
    Node& node = GetNode();
    if (parent) {
        node.SetParent(parent);
        node.SetLayerRecursively(parent->Layer);
    }
    node.SetLocalPosition(position);
    node.SetLocalScale(1);
    node.SetActive(true);
    // A reused view may still hold particles, or may have started by itself on activation;
    // clearing makes each play begin from nothing.
    Stop();
    // Still inactive right after activation, as under a hidden parent: nothing starts, IsPlaying
    // stays false and the view can go straight back.
    if (!node.IsActive())
        return;
    // The list already has the child systems, so each is started on its own rather than through
    // its parent.
    for (const Handle<ParticleSystem>& system : _particles)
        system->Play(WithChildren::No);
}

void EffectView::Stop() {
    for (const Handle<ParticleSystem>& system : _particles)
        system->StopAndClear(WithChildren::No);
}

bool EffectView::IsPlaying() const {
    return std::ranges::any_of(_particles, [](const Handle<ParticleSystem>& system) { return system->IsPlaying(); });
}

void EffectController::Initialize() {
    for (const auto& [effect, id] : PoolIds)
        _pools[effect] = _poolSystem->GetPool<EffectView>(id);
}

void EffectController::PlayEffect(EffectName effect, Borrowed<Node> parent, Vec3 position) {
    // An effect without a pool borrows the coin hit's, but the view keeps the requested name, so
    // StopEffect still finds it. Before Initialize even the fallback is absent and `at` throws.
    const Ref<Pool> pool = _pools.at(_pools.contains(effect) ? effect : EffectName::UICoinHit);
    const Handle<EffectView> view = pool->Rent({.Parent = parent.Get(), .LocalPosition = position});
    view->Play(effect, parent, position);
    // Listed before the task starts: should the wait end at once, the task must find the view here
    // to remove it.
    _effects.push_back(view);
    ReturnWhenEnded(view, pool);
}

void EffectController::StopEffect(EffectName effect) {
    for (const Handle<EffectView>& view : _effects) {
        if (view && view->EffectName() == effect)
            view->Stop();
    }
}

Task<> EffectController::ReturnWhenEnded(Handle<EffectView> view, Ref<Pool> pool) {
    // Runs however the coroutine ends, by exception too, so the view does not stay rented. The
    // parameters are taken by value and live as long as the task.
    Finally giveBack([&] {
        std::erase(_effects, view);
        pool->Return(view);
    });
    co_await WaitWhile([view] { return view && view->IsPlaying(); });
}

void EffectInstaller::Install(Container& container) {
    InstallRule<EffectController>(container);
}

}
