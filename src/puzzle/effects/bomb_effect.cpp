/*
 * Gathers three or six tiles at preset points and blows them up. `ShowBoosterEffect` drives the
 * course: the bomb grows in, the tiles leave the field and fly to their points, the blast clip
 * plays, and the explosion starts shortly before the tiles are destroyed. Detaching the tiles and
 * hiding the explosion run beside that course, unawaited, on delays of their own. The steps share
 * `_chips`, which is filled first and emptied by `Hide`.
 */
#include "puzzle/effects/bomb_effect.h"

#include "engine/tween/tween.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/utils/chip_scopes.h"

namespace Mahjong::Effects {

REGISTER_TYPE(BombEffect);
REGISTER_TYPE(BombEffectController);

void BombEffect::PlayEffect(BombSize mode) {
    _cameraAnimations->ShakeMedium({});
    _vibrate->VibrateMedium();
    for (const Handle<SkeletonAnimation>& explosion : Of(mode)) {
        explosion->GetNode().SetActive(true);
        AddBoosterEffect::ReplayAnimation(*explosion, _animGeneral);
    }
}

void BombEffect::HideEffect(BombSize mode) {
    for (const Handle<SkeletonAnimation>& explosion : Of(mode))
        explosion->GetNode().SetActive(false);
}

void BombEffectController::Hide() {
    EffectController::Hide();
    _typeEffectConfig.GeneralEffect->HideEffect(BombSize::Six);
    _typeEffectConfig.GeneralEffect->HideEffect(BombSize::Three);
    _chips.clear();
}

Task<> BombEffectController::ShowBoosterEffect(std::vector<ChipInfo> chips, CancellationToken ct) {
    _chips = std::move(chips);
    BombStarted.Invoke(_chips);
    // Only the appearance can be cut short: the gathering takes no token, so tiles that have begun
    // to leave the field are carried through to their destruction. The cancellation is held back
    // just long enough to remove the half-grown bomb and its shadow, then thrown on to the caller.
    if (co_await SuppressCancellation(Appear(ct))) {
        Hide();
        throw OperationCancelled();
    }

    Play("move", 0.1f);
    if (_chips.size() == 6 || _chips.size() == 3) {
        co_await MoveChipsToTemplate(_chips.size() == 6 ? BombSize::Six : BombSize::Three);
    } else {
        HideSkeleton();
        HideShadow();
    }
    co_await _fieldDischarge->RefreshPosition(ct);
}

Task<> BombEffectController::Appear(CancellationToken ct) {
    constexpr float Seconds = 0.2f;

    ShowShadow();
    _skeleton->GetNode().SetLocalScale(0);
    Play("idle", 0)->Loop = true;
    Tweens::Scale(_skeleton->GetNode(), 1.55f, Seconds);
    return Delay(Seconds, std::move(ct));
}

Task<> BombEffectController::MoveChipsToTemplate(BombSize mode) {
    const DisableInteractionScope noTaps(_fieldManager);
    Take(mode == BombSize::Six ? _typeEffectConfig.TemplateTransforms : _threeTemplate);
    // This wait doesn't follow the moving config. The last of six tiles lands after 5 * DelayTime
    // + PathTime, so 0.05 and 0.4 give 0.65 seconds, which fits.
    co_await Delay(0.9f);
    Play("waitIdle", 0.1f);
    co_await Delay(0.2f);

    const AnimationConfig& blast = _typeEffectConfig.AnimActionBooster;
    const float lead = _typeEffectConfig.TimeDelayBeforeDestroy;
    AddBoosterEffect::ReplayAnimation(*_skeleton, blast);
    // With a duration of 1.5 and a lead of 0.3, the explosion starts after 1.2 seconds and the
    // tiles are destroyed 0.3 seconds later.
    co_await Delay(AddBoosterEffect::GetClipDuration(*_skeleton, blast) - lead);
    HideSkeleton();
    Explode(mode);
    co_await Delay(lead);

    HideShadow();
    DestroyChips();
    _fieldManager->OverlapUpdate();
}

void BombEffectController::Take(const std::vector<Handle<Node>>& points) {
    for (int index = 0; index < Count(_chips); ++index) {
        // The tile has to hang from its point before the move starts, because the tween runs to
        // the local zero. `points` needs an entry for each tile.
        DetachFromField(index, points[index]);
        MoveToTarget(*_chips[index].Chip, index);
    }
}

void BombEffectController::MoveToTarget(IChip& chip, int index) {
    Tweens::LocalMove(chip.Root(), Vec3(0), _movingConfig.PathTime)
        .SetEase(_movingConfig.PathCurve)
        .SetDelay(_movingConfig.DelayTime * static_cast<float>(index))
        .OnComplete({this, &BombEffectController::EndMoveChip});
}

void BombEffectController::EndMoveChip() {
    _vibrate->VibrateLight();
}

Task<> BombEffectController::DetachFromField(int index, Handle<Node> parent) {
    const float delay = _movingConfig.DelayTime * static_cast<float>(index);
    // A copy, because `Hide` can empty `_chips` during the wait below.
    ChipInfo info = _chips[index];
    const Handle<IChip> chip = info.Chip;
    info.Update();
    PreChipTaken.Invoke(info, delay);
    chip->RemoveFromField();
    chip->Root().SetParent(parent, Keep::World);

    co_await Delay(delay);
    // The tile may have been destroyed during the wait.
    if (IsNull(chip))
        co_return;
    chip->PlaceOnLayer(_layerOrder - 2 * index);
    chip->SetOverlap(false);
    Tweens::Scale(chip->Root(), _chipScale, _movingConfig.PathTime);
    _chipCollector->DetachFromHand(chip);
    _fieldManager->Field()->RemoveChip(chip);
    _fieldManager->OverlapUpdate();
    info.Update();
    ChipTaken.Invoke(info);
}

Task<> BombEffectController::Explode(BombSize mode) {
    const Handle<GeneralEffect> explosion = _typeEffectConfig.GeneralEffect;
    explosion->PlayEffect(mode);
    co_await Delay(explosion->HideEffectTime);
    explosion->HideEffect(mode);
}

void BombEffectController::DestroyChips() {
    int number = 0;
    for (ChipInfo& info : _chips) {
        info.Update();
        // The second tile of each three raises the event: numbers 2 and 5 of six, number 2 of
        // three.
        if (++number % 3 == 2)
            ChipDestroyed.Invoke(info.ProxyType);
        _fieldManager->DestroyChip(info.Chip, {.Number = number, .AddDelay = true});
    }
    ChipsDestroyed.Invoke(_chips);
}

}
