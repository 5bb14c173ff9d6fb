/*
 * Animates a gull that rides on its tile at rest and is detached from it in flight. SetParent
 * switches between the two, and Fly serves both a trip to a tile and the final fall. Cancellation
 * sources keep the tasks apart: `_cts` spans a flight, `_flyCts` ends what belonged to the last
 * perch, `_tapCts` and `_drunkCts` end idling, and `_idleCts` allows one idle loop at a time.
 */
#include "puzzle/mechanics/gull/gull_blocker_view.h"

#include "engine/tween/tween.h"
#include "puzzle/chip/chip_renderer.h"
#include "puzzle/chip/feedback_effects.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {

namespace {

constexpr int LayerOverChip = 10;
constexpr int FallLayer = 131;
/// The share of a flight after which the feet touch the tile.
constexpr float TouchDown = 0.6f;

void Push(const Handle<IChip>& chip) {
    if (NotNull(chip))
        chip->Get<MechanicsEffect>()->PlayPushing();
}

}

REGISTER_TYPE(GullBlockerView);

void GullBlockerView::Initialize(Handle<IChip> chip) {
    SetParent(chip);
    UpdateLayer(Layer() + LayerOverChip);
    skeleton->SetAnimation(1, baseBreath, true);
    GetNode().SetActive(false);
}

void GullBlockerView::Update() {
    GetNode().SetLocalScale(1);
    // A shuffle may carry the tile off while the gull is on its way there.
    if (_transformTarget)
        targetBone->SetPosition(Target());
}

void GullBlockerView::WhenDestroyed() {
    _disposed = true;
    // Each wait in this view hangs on one of these sources, so none should go on after the node is
    // gone.
    for (const CancellationSource& source : {_cts, _flyCts, _drunkCts, _tapCts, _idleCts})
        source.Cancel();
}

Vec3 GullBlockerView::Target() const {
    return (_transformTarget ? _transformTarget->Position() : _pointTarget) + targetOffset;
}

void GullBlockerView::SetTurn(float turn) {
    // An ease may overshoot; the clamp keeps the curve's input between -1 and 1.
    _turnX = std::clamp(turn, -1.f, 1.f);
    originBone->SetLocalScale({flipCurve.Evaluate(_turnX), 1, 1});
}

void GullBlockerView::SetParent(Handle<IChip> chip) {
    // Clicks and layer changes of the old tile must stop reaching the gull once it leaves.
    _chipSubscriptions.Clear();
    _transformTarget = nullptr;
    _chip = chip;
    Node& node = GetNode();
    if (IsNull(chip)) {
        RestoreColour();
        _debris->Adopt(node);
    } else {
        chip->Get<HoverEffect>()->ForceExit();
        node.SetParent(chip->Root());
        node.SetLocalPosition(Vec3(0));
        originBone->SetLocalPosition(targetOffset);
        targetBone->SetLocalPosition(targetOffset);
        _chipSubscriptions.Add(chip->OnClick.Subscribe(this, &GullBlockerView::PlayBlockedAnimation));
        _chipSubscriptions.Add(
            chip->OnLayerChanged.Subscribe(this, [this](int order) { UpdateLayer(order + LayerOverChip); }));
    }
    node.SetLocalRotation(Vec3(0));
    node.SetLocalScale(1);
}

void GullBlockerView::Settle(const Handle<IChip>& chip, BlockersSoundType sound) {
    if (IsNull(chip))
        return;
    Push(chip);
    chip->Get<ChipRenderer>()->SetForceOverlap(true, chipOverlap);
    // Kept apart from `_chip`, which is still empty when Settle runs during a flight.
    _darkenedChip = chip;
    PlayIdle();
    PlaySound(sound);
}

void GullBlockerView::RestoreColour() {
    // The exchange makes a repeated call do nothing; the tile gets back the overlap state that it
    // has now.
    if (const Handle<IChip> chip = std::exchange(_darkenedChip, nullptr); NotNull(chip))
        chip->Get<ChipRenderer>()->RemoveForceOverlap(chip->Overlap());
}

void GullBlockerView::Play(EffectTypes effect) {
    if (effect == EffectTypes::OpeningPreEnd)
        Appear();
}

Task<> GullBlockerView::Appear() {
    // Taken before the first wait, so a flight that starts meanwhile ends the appearance.
    const CancellationToken untilFlight = _flyCts.Token();
    co_await Delay(RandomIn(0, 0.1f), untilFlight);
    GetNode().SetActive(true);
    skeleton->SetAnimation(0, startAnimation)->MixDuration = 0;
    co_await Delay(0.33f, untilFlight);
    Settle(_chip, BlockersSoundType::GullTap);
}

void GullBlockerView::Booster(BoosterType booster, bool) {
    // Drops the lift of LayerOverChip: on a tile at layer 20 the gull goes from 30 to 20.
    if (booster == BoosterType::Glove || booster == BoosterType::Boomerang)
        UpdateLayer(Layer());
}

Task<> GullBlockerView::FlyTo(Handle<IChip> target) {
    SetParent(nullptr);
    // Must follow SetParent, which clears it.
    _transformTarget = &target->Root();
    const CancellationToken ct = _cts.Token();
    // Runs beside the flight: with the default time of 0.5 the feet touch at 0.3 seconds, before
    // the gull becomes the tile's child.
    Land(target, ct);
    PlaySound(BlockersSoundType::GullFly);
    co_await Fly(animationTime, ct);
    // When a fall has replaced this flight, the gull must not be attached to the tile again.
    if (!ct.IsCancelled())
        SetParent(target);
}

Task<> GullBlockerView::Land(Handle<IChip> target, CancellationToken ct) {
    co_await Delay(animationTime * TouchDown, ct);
    Settle(target, BlockersSoundType::GullFinish);
}

Task<> GullBlockerView::Fly(float time, CancellationToken ct) {
    // A gull that began on a covered tile has not been seen yet.
    GetNode().SetActive(true);
    trail->Emitting = true;
    UpdateLayer(Layer());
    GetNode().SetLayerRecursively(layer);
    _flyCts.Restart();
    _sitting = false;

    // The flight starts where the target bone was, so this must come before that bone moves.
    originBone->SetPosition(targetBone->Position());
    targetBone->SetPosition(Target());
    const Ref<TrackEntry> flight = skeleton->SetAnimation(0, flyAnimation);
    flight->MixDuration = 0;
    // Fits the clip to the flight: a 1 second clip over 0.5 seconds plays at 2.
    flight->TimeScale = flight->Duration() / time;

    const float facing = originBone->Position().x > targetBone->Position().x ? 1 : -1;
    Tweens::Value(this, _turnX, facing, flipTime, [this](float turn) { SetTurn(turn); }).SetEase(flipCurve).Wait(ct);
    // A cancelled flight leaves the trail on, as the flight that replaced it may be using it.
    if (!co_await SuppressCancellation(Delay(time, ct)) && trail)
        trail->Emitting = false;
}

void GullBlockerView::Dispose(DisposeArgs args) {
    if (std::exchange(_disposed, true))
        return;
    if (args.DestroyMode != DestroyModes::Dispose) {
        FlyAway();
        return;
    }
    _chipSubscriptions.Clear();
    _cts.Cancel();
    RestoreColour();
    GetNode().Destroy();
}

Task<> GullBlockerView::FlyAway() {
    SetParent(nullptr);
    _pointTarget = {RandomIn(-fallX, fallX), -fallY, 0};
    PlaySound(BlockersSoundType::GullDamage);
    VibrateDouble();
    // Restarting `_cts` ends a flight under way. Fly sets the layer to MIN_LAYER, as no tile is
    // held, so the fall layer has to be set after Fly starts and before the wait.
    const Task<> fall = Fly(fallTime, _cts.Restart());
    UpdateLayer(FallLayer);
    co_await fall;
    GetNode().Destroy();
}

void GullBlockerView::StartDrunk() {
    _drunkCts.Restart();
    // In flight, track 0 is what carries the bird.
    if (_chip)
        skeleton->SetAnimation(0, startDrunk, true)->TimeScale = 1.5f;
    skeleton->SetAnimation(1, fastBreath, true);
    trail->Emitting = false;
}

void GullBlockerView::EndDrunk() {
    // A tap or a new flight within the 1.25 seconds cancels the collapse.
    Collapse(1.25f, CancellationSource(_flyCts.Token(), _tapCts.Restart()).Token());
}

void GullBlockerView::SitDown() {
    if (!_chip)
        return;
    _tapCts.Restart();
    Collapse(0, _flyCts.Token());
}

Task<> GullBlockerView::Collapse(float delay, CancellationToken ct) {
    if (delay > 0)
        co_await Delay(delay, ct);
    skeleton->SetAnimation(0, idleDrunk);
    PlaySound(BlockersSoundType::GullDamage);
    co_await Delay(0.2f, ct);
    Push(_chip);
    // Only from here on does a tap play `standUp`; an earlier one gets `blockedAnimation`.
    _sitting = true;
}

Task<> GullBlockerView::PlayBlockedAnimation(TapInfo tapInfo) {
    if (!tapInfo.Blocked || IsNull(_chip))
        co_return;
    const CancellationToken ct = CancellationSource(_flyCts.Token(), _tapCts.Restart()).Token();
    const bool wasSitting = std::exchange(_sitting, false);
    const float duration = skeleton->SetAnimation(0, wasSitting ? standUp : blockedAnimation)->Duration();
    if (!wasSitting)
        PlaySound(BlockersSoundType::GullTap);
    _chip->Get<WrongEffect>()->PlayWrong();
    co_await Delay(duration, ct);
    PlayIdle();
}

Task<> GullBlockerView::PlayIdle() {
    const CancellationSource disturbed(_drunkCts.Token(), _tapCts.Token());
    const CancellationToken ct = _idleCts.Restart(_flyCts.Token(), disturbed.Token());
    skeleton->SetAnimation(1, baseBreath, true);
    co_await Delay(idleDelay, ct);
    const std::string fidget = Random::Shared().Pick(idleAnimations);
    // A 2 second clip with a pause of 3 starts again every 5 seconds; the loop has no end of its
    // own and stops by cancellation.
    while (true)
        co_await Delay(skeleton->SetAnimation(0, fidget)->Duration() + idleBetweenDelay, ct);
}

}
