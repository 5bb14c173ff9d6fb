/*
 * Joins the events of the session's services to the hook interface. The constructor resolves each
 * service from the container and subscribes this object, mostly with pointers to `IMahjongHook`
 * members. When an event fires, the virtual call lands in the inherited composite, which hands it
 * to the reactions listed at that moment. Reactions can therefore be swapped without touching the
 * subscriptions, which last until `Dispose`.
 */
#include "puzzle/mechanics/hook_controller.h"

#include "puzzle/boosters/boomerang.h"
#include "puzzle/boosters/glove.h"
#include "puzzle/effects/bomb_effect.h"
#include "puzzle/effects/shuffle_effect.h"
#include "puzzle/field/opening_effect.h"
#include "puzzle/mechanics/mechanic_action.h"

namespace Mahjong::Mechanics {

// The services must already be resolvable from the container here. The list is still empty, so
// events that come before a reaction is set reach nobody.
MahjongHookController::MahjongHookController() {
    ListenToField();
    ListenToSlotRow();
    ListenToBoosters();
    ListenToActions();
}

void MahjongHookController::ListenToField() {
    const auto field = _container->Resolve<FieldManager>();
    field->Input().OnBlockedClick.Subscribe(this, &IMahjongHook::OnBlockedClick);
    field->OnChipPreDestroyed.Subscribe(this, &IMahjongHook::OnChipPreDestroyed);
    field->OnOverlapExecuted.Subscribe(this, &IMahjongHook::OnOverlapExecuted);
    _container->Resolve<IOpeningEffect>()->OnStage.Subscribe(this, &IMahjongHook::OnOpeningEffect);
}

void MahjongHookController::ListenToSlotRow() {
    const auto row = _container->Resolve<IChipCollector>();
    // The row reports bare chip handles, so these three wrap them in the `ChipInfo` that the hooks
    // take. The event before a chip is added to the row becomes the one before it leaves the
    // field, and the event after becomes the late one.
    row->OnChipAdded.Subscribe(this, [this](Handle<IChip> chip) { OnChipLateRemovedFromField(ChipInfo(chip)); });
    row->OnPreChipAdded.Subscribe(this, [this](Handle<IChip> chip) { OnChipPreRemovedFromField(ChipInfo(chip)); });
    row->OnChipReturned.Subscribe(this, [this](Handle<IChip> chip) { OnChipReturnedToField(ChipInfo(chip)); });
    row->OnTripletCollapse.Subscribe(this, &IMahjongHook::OnTripletCollapse);
    row->OnTripletFound.Subscribe(this, &IMahjongHook::OnTripletFound);
}

void MahjongHookController::ListenToBoosters() {
    const auto bomb = _container->Resolve<Effects::BombEffectController>();
    bomb->ChipsDestroyed.Subscribe(this, &IMahjongHook::OnChipsBombDestroyed);
    bomb->BombStarted.Subscribe(this, &IMahjongHook::OnBombStarted);
    bomb->ChipTaken.Subscribe(this, &IMahjongHook::OnChipTakenByBomb);
    bomb->PreChipTaken.Subscribe(this, &IMahjongHook::OnPreChipTakenByBomb);
    _container->Resolve<Effects::ShuffleEffect>()->OnShuffleEffect.Subscribe(this, &IMahjongHook::OnShuffleEffect);
    _container->Resolve<Boosters::GloveController>()->OnReturn.Subscribe(this, &IMahjongHook::OnGloveReturn);
    _container->Resolve<Boosters::BoomerangController>()->OnReturn.Subscribe(this, &IMahjongHook::OnBoomerangReturn);

    const auto boosters = _container->Resolve<IBoosterManager>();
    boosters->OnBoosterActivated.Subscribe(this, &IMahjongHook::OnBoosterStarted);
    boosters->OnBoosterEnded.Subscribe(this, &IMahjongHook::OnBoosterEnded);
}

void MahjongHookController::ListenToActions() {
    const auto actions = _container->Resolve<MechanicsActionComposite>();
    actions->OnStared.Subscribe(this, &IMahjongHook::OnActionStarted);
    actions->OnPicked.Subscribe(this, &IMahjongHook::OnActionPicked);
    actions->OnEnded.Subscribe(this, &IMahjongHook::OnActionEnded);
}

// The order matters: reactions hear the end of the stage and then their own disposal while the
// list is still full, and it is emptied last. Clearing first would leave both calls with nobody to
// reach.
void MahjongHookController::Dispose() {
    DisposeStage();
    // Named with its class, since a plain `Dispose()` would call this override again without end.
    MahjongHookTransient::Dispose();
    EndSubscriptions();
    Reactions.clear();
}

}
