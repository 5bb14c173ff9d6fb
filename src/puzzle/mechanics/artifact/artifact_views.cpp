/*
 * Shows a key leaving its tile for a socket of the lock, and the lock fading with the keys it
 * holds. ArtifactKeyView moves its node under the socket it is given, and from then on
 * ArtifactBlockerView finds the key by searching below its sockets, so no list of keys is kept.
 * The lock therefore tints and fades the landed keys itself.
 */
#include "puzzle/mechanics/artifact/artifact_views.h"

#include "engine/tween/tween.h"
#include "puzzle/chip/chip_renderer.h"
#include "puzzle/chip/feedback_effects.h"
#include "runtime/collections.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {

namespace {

constexpr float UnlockTime = 0.25f;
constexpr float FadeTime = 0.4f;
constexpr Vec2 FallVelocity{0, -5};

}

REGISTER_TYPE(ArtifactBlockerView);
REGISTER_TYPE(ArtifactKeyView);

Handle<Node> ArtifactBlockerView::KeyTarget() const {
    // KeyUsed moves the index on, and the clamp holds it at the last socket: with two sockets,
    // counts of 0, 1 and 2 give sockets 0, 1 and 1. There must be at least one socket.
    return _keyPositions.at(std::min(_keysUsed, Count(_keyPositions) - 1));
}

Task<> ArtifactBlockerView::Unlock() {
    return Delay(UnlockTime);
}

std::vector<Handle<SpriteRenderer>> ArtifactBlockerView::Keys() const {
    std::vector<Handle<SpriteRenderer>> keys;
    for (const Handle<Node>& socket : _keyPositions)
        std::ranges::copy(socket->GetComponentsInChildren<SpriteRenderer>(), std::back_inserter(keys));
    return keys;
}

void ArtifactBlockerView::UpdateOverlap(bool mode) {
    if (_fading)
        return;
    BlockerViewBase::UpdateOverlap(mode);
    for (const Handle<SpriteRenderer>& key : Keys())
        Tweens::Tint(key, Darkened(Color::White, mode ? overlapTint : 0), OverlapTime);
}

Task<> ArtifactBlockerView::FadeAway(DisposeArgs args) {
    _fading = true;
    if (args.DestroyMode == DestroyModes::Animated)
        _debris->Burst(_sparkles, FlyingPieceOrder);
    std::vector<Task<>> fades;
    for (const Handle<SpriteRenderer>& key : Keys())
        fades.push_back(Tweens::Fade(key, 0, FadeTime).SetEase(Ease::InQuart).Wait());
    for (const Ref<ISpriteView>& view : _views)
        fades.push_back(view->UpdateFade(0, FadeTime, Ct(), Curve(Ease::InQuart)));
    co_await WhenAll(std::move(fades));
    // The base disposal comes after all the fades, which run side by side, so that the view is
    // still there while they play.
    BlockerViewBase::Dispose(args);
}

void ArtifactKeyView::PlayBlock() {
    if (const Handle<WrongEffect> shake = ChipComponent<WrongEffect>())
        shake->PlayWrong();
}

void ArtifactKeyView::Lift() {
    UpdateOverlap(false);
    Unbind();
    SetSortingOrder(_view, FlyingPieceOrder);
}

Task<> ArtifactKeyView::Unlock(Handle<Node> point) {
    if (!point)
        co_return;
    Lift();
    _view->SetParent(point, Keep::World);
    _view->SetLocalAngle(0);
    Tweens::Scale(_view, 1.f, _flyTime);
    co_await Tweens::LocalMove(_view, {0, 0, -0.1f}, _flyTime).SetEase(_flyCurve);
    // The view may have gone during the flight, so it is checked again before its parents are
    // searched. A key that landed takes the layer of the socket's tile in place of the flying one.
    if (const Handle<ChipRenderer> socketChip = _view ? _view->GetComponentInParent<ChipRenderer>() : nullptr)
        SetSortingOrder(_view, socketChip->Layer());
}

Task<> ArtifactKeyView::ForceUnlock() {
    Lift();
    PhysicsBody fall(_view);
    fall.WithAngular(static_cast<float>(Random::Shared().Range(-180, 180))).WithGravity(_gravity);
    return _debris->Drop(_view, fall.WithVelocity(FallVelocity), _fallTime, Ease::InQuart);
}

}
