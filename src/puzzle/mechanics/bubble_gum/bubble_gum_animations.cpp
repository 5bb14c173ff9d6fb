/*
 * Moves a bubble's two tiles by curves: a wobble shifts and tilts each around its stored start,
 * while a collect also pulls the whole node towards the slots. Wobbles and the pull share one
 * cancellation source, so a blocked or collect animation that starts cuts off the one before. A
 * collect reports through the completion source: true when it ran through or the bubble was
 * stopped, false when it was cancelled.
 */
#include "puzzle/mechanics/bubble_gum/bubble_gum_animations.h"

#include "engine/tween/tween.h"
#include "puzzle/mechanics/views/over_time.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(BubbleGumAnimations);

void BubbleGumAnimations::Initialize(const ChipList& chips, Handle<BubbleSkeletonMulti> skeleton) {
    _skeleton = std::move(skeleton);
    for (int i = 0; i < 2; ++i) {
        const Vec3 own = GetNode().WorldToLocal(Vec3(chips[i]->RootPosition, 0));
        const Vec3 other = GetNode().WorldToLocal(Vec3(chips[1 - i]->RootPosition, 0));
        // With tiles at x -1 and 1 on one height, the left one gets (-2, 0.25), normalized to
        // about (-0.99, 0.12), and the right one its mirror image.
        _parts.push_back({chips[i], own, Normalized(Vec2(own - other) + Vec2(0, 0.25f))});
    }
}

Task<> BubbleGumAnimations::Wobble(AnimationSettings settings, CancellationToken ct) {
    // Measured from each tile's own place, so that one wobble cutting into another leaves nothing askew.
    const auto pose = [this, settings](float progress) {
        for (const Part& part : _parts) {
            // A tile that is gone or no longer under this node belongs to someone else now and
            // must not be moved.
            if (IsNull(part.Chip) || !part.Chip->Root().IsUnder(GetNode()))
                continue;
            // A covered tile keeps to its place, or goes back to it: it may have wobbled under a neighbour.
            const float reach = part.Chip->Overlap() ? 0 : 1;
            // The sign makes the pair tilt in opposite ways: the left tile of a level pair sums to
            // about -0.87, the right one to 1.12.
            const float side = part.Direction.x + part.Direction.y >= 0 ? reach : -reach;
            const Vec2 shift = part.Direction * reach * settings.Value * settings.Curve.Evaluate(progress);
            part.Chip->Root().SetLocalPosition(part.Start + Vec3(shift, 0));
            part.Chip->Root().SetLocalAngle(side * settings.Angle * settings.RotationCurve.Evaluate(progress));
        }
    };
    if (co_await OverTime(this, settings.Time, ct, pose))
        pose(1);
}

Task<> BubbleGumAnimations::PlayBlocked() {
    // Further taps during the wobble are ignored and do not start it again.
    if (std::exchange(_playingBlocked, true))
        co_return;
    co_await Wobble(blockedAnimation, _cts.Restart());
    _playingBlocked = false;
}

Task<> BubbleGumAnimations::PlayCollect(Callback<> onEnd) {
    // Completion and flag are renewed before anything runs, or an earlier cancel would make this
    // collect report false.
    _end.Reset();
    _cancelled = false;
    const CancellationToken ct = _cts.Restart();
    for (const Part& part : _parts)
        part.Chip->SetLayer(part.Chip->Layer() + 1);
    PlayParticle();
    co_await WhenAll(Wobble(collectAnimation, ct), PlayMove(ct));

    if (_cancelled) {
        for (const Part& part : _parts)
            Reset(part);
    }
    // Called after a cancelled collect too; only the completion below tells the two outcomes
    // apart.
    onEnd();
    _end.TrySet(!_cancelled);
}

Task<> BubbleGumAnimations::PlayMove(CancellationToken ct) {
    return OverTime(this, moveAnimation.Time, ct, [this, start = GetNode().Position()](float time) {
        // The target is asked for at every step, so slots added after the start still bend the
        // path.
        GetNode().SetPosition(Lerp(start, Target(), moveAnimation.Curve.Evaluate(time) * moveAnimation.Value));
    });
}

Task<> BubbleGumAnimations::PlayParticle() {
    co_await Delay(particleDelay, DestroyToken());
    _skeleton->Burst();
}

Vec3 BubbleGumAnimations::Target() const {
    Vec3 sum(0);
    for (const Vec3& target : _targets)
        sum += target;
    // The mean of the slots added so far: x 2 and 4 give 3. The lower bound of 1 prevents a
    // division by zero while there are none.
    return sum / static_cast<float>(std::max(Count(_targets), 1));
}

void BubbleGumAnimations::Reset(const Part& part) const {
    if (!IsOnField(part.Chip))
        return;
    Node& root = part.Chip->Root();
    part.Chip->SetLayer(part.Chip->Layer());
    Sequence(root)
        .Append(Tweens::Move(root, Vec3(part.Chip->RootPosition, 0), moveAnimation.Time).SetEase(moveAnimation.Curve))
        .Append(Tweens::Rotate(root, 0.f, moveAnimation.Time).SetEase(moveAnimation.RotationCurve));
}

void BubbleGumAnimations::Cancel() {
    // Set before the token is cancelled, because PlayCollect reads it as soon as its waits end.
    _cancelled = true;
    _cts.Cancel();
}

void BubbleGumAnimations::Stop() {
    _cts.Cancel();
    // Whoever waits for a running collect would otherwise be left hanging; once a result is set,
    // this changes nothing.
    _end.TrySet(true);
}

}
