/*
 * Animates a machine's front: the leaf, the pieces behind it and the particles. Everything that
 * moves the leaf gets its sequence from Swing, which kills the one before, so two animations never
 * pull at it together. Orient must have set the leaf's places before that, which Initialize sees
 * to.
 */
#include "puzzle/mechanics/generator/generator_door_view.h"

#include "puzzle/utils/effect_components.h"

namespace Mahjong::Mechanics {

namespace {

constexpr float CoveredTint = 0.4f;

}

REGISTER_TYPE(GeneratorDoorView);

void GeneratorDoorView::Initialize(Vec2 direction, Vec2 spot, int maxLayer) {
    _spot = spot;
    _maxLayer = maxLayer;
    GetNode().SetActive(true);
    for (const Handle<SpriteRenderer>& sprite : _downSprites)
        _backViews.emplace_back(New<SpriteView>(sprite, CoveredTint, BlockerViewBase::OverlapTime));
    for (const Handle<SpriteRenderer>& sprite : _mainSprites)
        _mainViews.emplace_back(New<SpriteView>(sprite, CoveredTint, BlockerViewBase::OverlapTime));
    _mainViews.emplace_back(New<TextView>(_counterText, CoveredTint, BlockerViewBase::OverlapTime));
    Orient(direction);
}

void GeneratorDoorView::Orient(Vec2 direction) {
    // A direction of (-1, 0) uses the places on the right and mirrors the whole door below; (0,
    // -1) uses the bottom ones.
    const bool sideways = std::abs(direction.x) > ORIENTATION_MIN;
    _openPoint = (sideways ? _rightCenter : _bottomCenter)->LocalPosition();
    _closePoint = (sideways ? _right : _bottom)->LocalPosition();
    _destroyPoint = (sideways ? _left : _top)->LocalPosition();
    if (direction.x < -ORIENTATION_MIN) {
        GetNode().SetLocalScale({-1, 1, 1});
        // Mirrored a second time, so that the number does not read backwards.
        _counterHolder->SetLocalScale({-1, 1, 1});
    }
}

Sequence GeneratorDoorView::Swing() {
    _swing.Kill();
    return _swing = Sequence(this);
}

void GeneratorDoorView::AddPose(const Sequence& swing, Vec3 position, Vec3 scale, float time,
                                const Curve& curve) const {
    // Move and scale run side by side, while a further call adds its pose after this one.
    swing.Append(Tweens::LocalMove(_leaf, position, time).SetEase(curve))
        .Join(Tweens::Scale(_leaf, scale, time).SetEase(curve));
}

void GeneratorDoorView::OpenAndClose() {
    const Sequence swing = Swing();
    AddPose(swing, _openPoint, _openScale, _openTime, _openCurve);
    swing.AppendInterval(_closeDelay);
    AddPose(swing, _closePoint, Vec3(1), _closeTime, _closeCurve);
}

Task<> GeneratorDoorView::MoveChip(Handle<IChip> chip, CancellationToken ct) {
    OpenAndClose();
    for (const Ref<ISpriteView>& view : _backViews)
        MoveBackTo(view, chip->Layer() - 1, ct);
    SpawnParticles(_moveParticles, *_movePlace);
    PlayFireEffect(chip, ct);
    // The task covers the trip alone; the leaf may still be closing when it ends.
    return ChipTrip::Run({_moveDelay, _moveTime, _moveCurve}, chip, _spot, ct);
}

Task<> GeneratorDoorView::MoveBackTo(Ref<ISpriteView> view, int layer, CancellationToken ct) {
    // Faded out before the change of layer, so that the jump in order is not seen.
    co_await view->UpdateFade(0, 0.15f, ct);
    view->SetLayer(layer);
    view->UpdateFade(1, 0.1f, ct);
}

Task<> GeneratorDoorView::PlayFireEffect(Handle<IChip> chip, CancellationToken ct) {
    // The same delay as the trip's, so the effect starts as the tile sets off. The tile can be
    // gone by then.
    co_await Delay(_moveDelay, ct);
    if (IsOnField(chip))
        _colorEffect.Instantiate<ChipColorEffect>(chip->Root())->Execute(_fireEffectTime, chip->Layer());
}

void GeneratorDoorView::PlayTap() {
    if (_swing.IsActive())
        return;
    SpawnParticles(_tapParticles, *_tapPlace);
    // A ratio of 0.25 goes a quarter of the way from closed to open. No pose leads back, so where
    // the leaf ends is up to `_tapCurve`.
    AddPose(Swing(), Lerp(_closePoint, _openPoint, _tapAnimationRatio), Lerp(Vec3(1), _openScale, _tapAnimationRatio),
            _tapTime, _tapCurve);
}

void GeneratorDoorView::ForceClose() {
    _swing.Kill();
    _leaf->SetLocalScale(1);
}

Task<> GeneratorDoorView::DestroyAnimation() {
    const Sequence swing = Swing();
    AddPose(swing, _destroyPoint, _destroyScale, _destroyTime, _destroyCurve);
    swing.InsertCallback(_destroyParticleDelay, {this, [this] { SpawnParticles(_destroyParticles, *_destroyPlace); }});
    return swing.Wait();
}

void GeneratorDoorView::SpawnParticles(const Template& particles, Node& place) {
    const Handle<Node> burst = particles.Instantiate(place);
    _debris->Burst(burst, _maxLayer);
    burst->SetLocalRotation(place.LocalRotation());
    // A door that faces left has a scale of (-1, 1, 1), which mirrors its particles as well.
    burst->SetLocalScale(GetNode().LocalScale());
}

}
