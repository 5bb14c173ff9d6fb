/*
 * Keeps the tiles of a generator's stack hidden but for the top one, brings tiles out to the
 * conveyor's spot, and runs the counter and the breaking apart. Initialize switches off what a
 * stacked tile must not do, and GiveBack restores it when the tile leaves or the view is disposed.
 * Derived views supply the trip in Deliver and the ending in BreakApart. A delivery is kept in
 * `_delivery`, so that Finish can wait for it before the view goes.
 */
#include "puzzle/mechanics/generator/generator_view_base.h"

#include "puzzle/chip/chip_renderer.h"
#include "puzzle/mechanics/views/chip_carrier.h"

namespace Mahjong::Mechanics {

namespace {

/// A hidden tile misses the changes to its order and its colour.
void Reveal(IChip& chip, int order) {
    chip.Root().SetActive(true);
    chip.SetLayer(order);
    chip.Get<ChipRenderer>()->SetSelfOverlap();
}

}

Task<> ChipTrip::Run(ChipTrip trip, Handle<IChip> chip, Vec2 to, CancellationToken ct) {
    if (trip.Delay > 0)
        co_await Pelagrin::Delay(trip.Delay, ct);
    // Taken after the delay, so the trip starts from wherever the tile is by then.
    const Vec2 from = chip ? chip->Position() : to;
    const auto place = [&](float progress) {
        if (IsOnField(chip) && !chip->Transition().IsMove())
            chip->Root().SetPosition(LerpUnclamped(from, to, progress));
    };
    // With a time of 1 and frames of 0.25, the tile is placed at 0, 0.25, 0.5 and 0.75 of the
    // curve, and then exactly on the point. A time of 0 skips the loop and places it at once.
    for (float elapsed = 0; elapsed < trip.Time; elapsed += FrameTime::Delta()) {
        place(trip.Curve.Evaluate(elapsed / trip.Time));
        co_await NextFrame(ct);
    }
    place(1);
}

void GeneratorViewBase::Initialize(const ChipList& targets, const Handle<IChip>& conveyor) {
    Unbind();
    _targets = targets;
    _initialCount = Count(targets);
    for (const Handle<IChip>& chip : targets)
        _maxLayer = std::max(_maxLayer, chip->Layer());
    for (const Handle<IChip>& chip : targets) {
        // The view is on the first, which must stay active for it.
        chip->Root().SetActive(chip == targets.front());
        // Each switch from here on has its counterpart in GiveBack; a new one needs one there too,
        // or tiles would leave the stack with it still set.
        chip->HoverDisabled = true;
        chip->SetTrailEnabled(false);
        TurnWrongEffect(*chip, false);
        chip->Get<ChipRenderer>()->OnRenderingChanged.Subscribe(this, &GeneratorViewBase::RenderingChanged);
    }
    // It counts as being in the box, but keeps its place until it comes out: the covering goes by that.
    _conveyorChip = conveyor;
    _conveyorPosition = conveyor->RootPosition;
    conveyor->Root().SetActive(false);
}

void GeneratorViewBase::SetTarget(const Handle<IChip>& chip) {
    _topSubscriptions.Clear();
    // The old top tile is about to go its own way, and must not carry the view along.
    if (chip != _chip)
        RideOnStack(false);
    _chip = chip;
    if (IsNull(chip))
        return;
    _topSubscriptions.Add(chip->OnLayerChanged.Subscribe(this, &GeneratorViewBase::UpdateLayer));
    _topSubscriptions.Add(chip->OnOverlapChanged.Subscribe(this, &GeneratorViewBase::UpdateOverlap));
    _topSubscriptions.Add(chip->OnClick.Subscribe(this, [this](const TapInfo& tap) {
        if (tap.Blocked)
            BlockedAnimation(tap.Chip);
    }));
    Reveal(*chip, chip->Layer());
}

void GeneratorViewBase::RideOnStack(bool ride) {
    if (ride && NotNull(_chip))
        GetNode().SetParent(_chip->Root(), Keep::World);
    else
        _debris->Adopt(GetNode());
}

Task<> GeneratorViewBase::BringOut(std::function<Task<>(Handle<IChip>)> travel) {
    // Held in a local, as SetConveyor can replace the field during the trip.
    const Handle<IChip> chip = _conveyorChip;
    if (!IsOnField(chip))
        co_return;
    chip->SetPosition(GetNode().Position());
    Reveal(*chip, chip->Layer());
    co_await travel(chip);
    // A move made meanwhile found the tile half in the box.
    _fieldManager->OverlapUpdate();
}

void GeneratorViewBase::Move(const Handle<IChip>& chip, Callback<> moveEnd) {
    // A tile that a bomb has lifted is no longer the generator's to place.
    if (IsOnField(chip)) {
        // Layer and place are final before the animation starts, so the covering already counts
        // the tile on the spot while it is still travelling there.
        chip->PlaceOnLayer(_maxLayer);
        chip->RootPosition = _conveyorPosition;
    }
    _delivery = AwaitDelivery(chip, std::move(moveEnd));
}

Task<> GeneratorViewBase::AwaitDelivery(Handle<IChip> chip, Callback<> moveEnd) {
    co_await Deliver(chip);
    // Reached even if the tile was taken midway, since a ChipTrip runs its full time without it.
    moveEnd();
}

void GeneratorViewBase::Remove(const Handle<IChip>& chip) {
    RemoveFirst(_targets, chip);
    GiveBack(chip);
}

void GeneratorViewBase::GiveBack(const Handle<IChip>& chip) {
    if (!chip)
        return;
    chip->HoverDisabled = false;
    chip->SetTrailEnabled(true);
    TurnWrongEffect(*chip, true);
    chip->Get<ChipRenderer>()->OnRenderingChanged.Unsubscribe(this);
    Reveal(*chip, chip->Layer());
}

void GeneratorViewBase::MarkTaken(const Handle<IChip>& chip) {
    // Shown only; the switches are turned back later, in Remove.
    if (chip)
        Reveal(*chip, chip->Layer());
}

void GeneratorViewBase::SetCounter(Handle<Node> counter, Handle<Text> text, int count) {
    _counterNode = std::move(counter);
    _counterLabel = std::move(text);
    _counterColor = _counterLabel->Color;
    _counterLabel->SetText(std::to_string(count));
}

void GeneratorViewBase::AnimateCounter(int count, const CounterAnimation& animation) {
    // Killing the old animation resets scale, angle and colour through ResetCounter, so the new
    // punch starts from rest.
    _counterAnimation.Kill();
    _counterLabel->SetText(std::to_string(count));
    // The share of the stack that is used up: of 5 tiles, 4 left give 0.2 and none left gives 1.
    const float used = static_cast<float>(_initialCount - count) / static_cast<float>(_initialCount);
    const float time = animation.Time;
    _counterAnimation = Sequence(this);
    _counterAnimation
        .Append(Tweens::PunchScale(_counterNode, Vec3(animation.Scale), time, animation.Vibro).SetEase(animation.Curve))
        .Join(Tweens::PunchRotation(_counterNode, {0, 0, animation.Rotation}, time, animation.RotationVibro)
                  .SetEase(animation.RotationCurve))
        .Join(Tweens::Tint(_counterLabel, _punchColor.Evaluate(used), time).SetEase(animation.ColorCurve))
        .OnKill({this, &GeneratorViewBase::ResetCounter});
}

void GeneratorViewBase::ResetCounter() {
    // Once disposed, the counter stays as it is when Demolish kills its animation, and breaks
    // apart from there.
    if (_disposed || !_counterNode)
        return;
    _counterNode->SetLocalScale(1);
    _counterNode->SetLocalAngle(0);
    _counterLabel->Color = _counterColor;
}

Handle<Node> GeneratorViewBase::CreateParticle(const Template& particles, Node& holder, int layer) {
    const Handle<Node> instance = particles.Instantiate(holder);
    _debris->Burst(instance, layer);
    return instance;
}

void GeneratorViewBase::Dispose(DisposeArgs args) {
    // The flag is set first, so a second call does nothing, even while Finish is still playing.
    if (std::exchange(_disposed, true))
        return;
    _topSubscriptions.Clear();
    RideOnStack(false);
    for (const Handle<IChip>& chip : std::exchange(_targets, {}))
        GiveBack(chip);
    // Disposed before BringOut has shown the conveyor's tile: it is put straight on its spot, or
    // it would stay hidden for good.
    if (_conveyorChip && !_conveyorChip->Root().IsActiveSelf()) {
        _conveyorChip->SetPosition(_conveyorPosition);
        Reveal(*_conveyorChip, _conveyorChip->Layer());
    }
    if (args.DestroyMode == DestroyModes::Dispose)
        BlockerViewBase::Dispose(args);
    else
        Finish();
}

Task<> GeneratorViewBase::Finish() {
    // The last tile is still on its way, and stops when the view goes.
    co_await WhenAll(BreakApart(), _delivery);
    // The base is called directly, as the own Dispose would return at its flag.
    BlockerViewBase::Dispose({});
}

Task<> GeneratorViewBase::Demolish(int layer) {
    _counterAnimation.Kill();
    std::vector<Task<>> flights;
    for (const DemolishOption& part : _demolishParts)
        flights.push_back(DemolishPart(part, layer));
    return WhenAll(std::move(flights));
}

Task<> GeneratorViewBase::DemolishPart(DemolishOption part, int layer) {
    // The parts of the door that is not in use are inactive, and stay out of it.
    if (!part.Target || !part.Target->IsActive())
        co_return;
    SetSortingOrder(part.Target, layer);
    // The mix is not normalized again: (1, 0) and a random (0, 1) at 0.5 give (0.5, 0.5), about
    // 0.7 long, so a power of 10 throws at about 7.
    const Vec2 direction = Lerp(Normalized(part.Direction), RandomDirection(), part.Randomize);
    PhysicsBody fall(part.Target);
    fall.WithVelocity(direction * RandomIn(part.Power.x, part.Power.y))
        .WithAngular(RandomIn(part.Angular.x, part.Angular.y))
        .WithGravity(_demolishGravity);

    const Handle<Node> smoke = CreateParticle(_smokeTrail, *part.Target, layer);
    // A named local lives until the drop has ended; a temporary would be gone before the part
    // moves.
    const FollowPosition following(smoke, part.Target);
    co_await _debris->Drop(part.Target, fall, _demolishTime, _demolishScaleCurve);
}

}
