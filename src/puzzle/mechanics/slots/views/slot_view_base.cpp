/*
 * Carries one pooled view from life to life. Subscriptions are made once, at creation, and stay
 * through every stay in the pool; `Initialize` opens a life with a restarted cancellation source,
 * and `Dispose` ends it by cancelling that source before the node goes back. In the mode
 * `Animated` the subclass's `PlayHide` runs first, while `_leaving` keeps `Busy()` true.
 * `ResetState` puts the flags and the perch back for the next life.
 */
#include "puzzle/mechanics/slots/views/slot_view_base.h"

#include "core/pools/pool_behavior.h"
#include "core/sound/sound_service.h"
#include "core/vibration/vibrate.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "puzzle/mechanics/slots/views/perch.h"

namespace Mahjong::Mechanics {

void MechanicSlotViewBase::WhenCreated() {
    for (const Handle<ITrigger>& trigger : GetComponentsInChildren<ITrigger>(Search::All))
        trigger->OnInteract.Subscribe(this, &MechanicSlotViewBase::OnInteract);
    for (const Handle<ITapHandler>& click : GetComponentsInChildren<ITapHandler>(Search::All))
        click->OnEnter.Subscribe(this, &MechanicSlotViewBase::OnTapEnter);
    OnAwake();
}

void MechanicSlotViewBase::Initialize(int index) {
    // Restarted before the node becomes active, so that whatever starts from here on gets this
    // life's token and not the cancelled one of the last life.
    _cts.Restart();
    Index = index;
    GetNode().SetActive(true);
}

void MechanicSlotViewBase::Move(Handle<Node> point) {
    GetNode().SetParent(point);
    GetNode().SetLocalPosition(Vec3(0));
}

void MechanicSlotViewBase::Stoop(bool stooped) {
    if (const Handle<Perch> perch = GetComponentInChildren<Perch>(Search::All))
        perch->Stoop(stooped);
}

Task<> MechanicSlotViewBase::Dispose(DisposeArgs args) {
    if (args.DestroyMode == DestroyModes::Animated) {
        // Taken before the wait: after a new `Initialize`, `Ct()` would hand out the next life's
        // token, which is not cancelled, and the check below would miss that this life is over.
        const CancellationToken life = Ct();
        _leaving = true;
        // The first number in `Data` is the order, so {2} hides as order 2 and empty data as 0. A
        // cancelled hide must not throw past the check that follows.
        co_await SuppressCancellation(PlayHide(args.Data.empty() ? 0 : args.Data.front()));
        // Disposed again meanwhile: by now it may be another slot's creature.
        if (life.IsCancelled())
            co_return;
    }
    _cts.Cancel();
    Core::PoolSystem::TryReturn(GetNode());
}

void MechanicSlotViewBase::ResetState() {
    _cts.Cancel();
    _busy = false;
    _leaving = false;
    Spawned = false;
    if (const Handle<Perch> perch = GetComponentInChildren<Perch>(Search::All))
        perch->StandUp();
}

void MechanicSlotViewBase::SetLayer(int layer, Search search) {
    for (const Handle<SpriteRenderer>& sprite : GetComponentsInChildren<SpriteRenderer>(search))
        sprite->SortingOrder = layer;
}

void MechanicSlotViewBase::PlayEffect(const char* poolKey, const Node& place) {
    if (const auto effect = _poolSystem->GetPool<ParticleSystem>(poolKey)->Rent({.Position = place.Position()}))
        effect->Play();
}

void MechanicSlotViewBase::PlaySound(SlotSoundType sound) {
    _sounds->PlaySound(sound, this, SOUND_TYPE);
}

void MechanicSlotViewBase::VibrateLight() {
    _vibrate->VibrateLight();
}

void MechanicSlotViewBase::VibrateMedium() {
    _vibrate->VibrateMedium();
}

}
