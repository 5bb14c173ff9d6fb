#pragma once

#include "puzzle/mechanics/generator/generator_view_base.h"

namespace Mahjong::Mechanics {

/// The front of a generator machine, with the leaf that opens towards the conveyor's spot: to a side, or downwards.
class GeneratorDoorView : public Component {
public:
    static constexpr float ORIENTATION_MIN = 0.5f;

    /// `direction` is the unit vector from the machine to the spot.
    void Initialize(Vec2 direction, Vec2 spot, int maxLayer);

    Handle<Node> Counter() const { return _counter; }
    Handle<Text> CounterText() const { return _counterText; }
    const std::vector<Ref<ISpriteView>>& Views() const { return _mainViews; }

    /// Ends when the tile has arrived.
    Task<> MoveChip(Handle<IChip> chip, CancellationToken ct);
    /// Nothing while the leaf is in motion.
    void PlayTap();
    /// The leaf stays where it is, as it is about to be thrown from there.
    void ForceClose();
    Task<> DestroyAnimation();

private:
    void Orient(Vec2 direction);
    /// Stops whatever else moves the leaf.
    Sequence Swing();
    void AddPose(const Sequence& swing, Vec3 position, Vec3 scale, float time, const Curve& curve) const;
    void OpenAndClose();
    Task<> MoveBackTo(Ref<ISpriteView> view, int layer, CancellationToken ct);
    Task<> PlayFireEffect(Handle<IChip> chip, CancellationToken ct);
    void SpawnParticles(const Template& particles, Node& place);

    float _moveDelay = 0, _moveTime = 0, _fireEffectTime = 0;
    float _tapAnimationRatio = 0, _tapTime = 0, _openTime = 0, _closeDelay = 0, _closeTime = 0;
    float _destroyParticleDelay = 0, _destroyTime = 0;
    Curve _moveCurve, _tapCurve, _openCurve, _closeCurve, _destroyCurve;
    Vec3 _openScale{1}, _destroyScale{1};
    Template _colorEffect, _moveParticles, _destroyParticles, _tapParticles;
    Handle<Node> _movePlace, _destroyPlace, _tapPlace;
    std::vector<Handle<SpriteRenderer>> _mainSprites, _downSprites;
    Handle<Text> _counterText;
    Handle<Node> _counterHolder, _counter, _leaf;
    Handle<Node> _right, _rightCenter, _left, _bottom, _bottomCenter, _top;
    FIELDS(_moveDelay, _moveTime, _fireEffectTime, _tapAnimationRatio, _tapTime, _openTime, _closeDelay, _closeTime,
           _destroyParticleDelay, _destroyTime, _moveCurve, _tapCurve, _openCurve, _closeCurve, _destroyCurve,
           _openScale, _destroyScale, _colorEffect, _moveParticles, _destroyParticles, _tapParticles, _movePlace,
           _destroyPlace, _tapPlace, _mainSprites, _downSprites, _counterText, _counterHolder, _counter, _leaf, _right,
           _rightCenter, _left, _bottom, _bottomCenter, _top);

    Inject<BlockerDebris> _debris;

    std::vector<Ref<ISpriteView>> _mainViews, _backViews;
    /// The leaf's places, in the door.
    Vec3 _openPoint, _closePoint, _destroyPoint;
    Sequence _swing;
    Vec2 _spot;
    int _maxLayer = 0;
};

}
