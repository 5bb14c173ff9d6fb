/*
 * Declares a mailbox generator's view and the small door component that it swings. The view
 * answers the generator base through overrides, while private tasks move the tile and animate the
 * body. Settings are listed in FIELDS, and the running state stays outside it.
 */
#pragma once

#include "puzzle/mechanics/generator/generator_view_base.h"

namespace Mahjong::Mechanics {

/// The flap of a mailbox.
class MiniDoorView : public Component {
public:
    /// Opens and closes once, in place of whatever it was doing.
    void PlayOpen();

private:
    float _openTime = 0, _closeTime = 0;
    Curve _openCurve, _closeCurve;
    Handle<Node> _bone;
    Vec3 _openScale{1}, _closeScale{1};
    Handle<Node> _openPoint, _closePoint;
    FIELDS(_openTime, _closeTime, _openCurve, _closeCurve, _bone, _openScale, _closeScale, _openPoint, _closePoint);

    // Kept so that a new PlayOpen can kill a swing still under way.
    Sequence _swing;
};

/// A generator as a mailbox. It counts the conveyor's tile while that is inside: before the opening, and in a shuffle.
class MailBlockerView : public GeneratorViewBase {
public:
    // True from OpeningStart until PlayStart ends.
    bool Busy() const override { return _busy; }
    using GeneratorViewBase::Initialize;
    void Initialize(const ChipList& targets, const Handle<IChip>& conveyor) override;
    void Play(EffectTypes effect) override;
    void UpdateCounter(int count) override;
    void ShuffleEffect(bool state) override;

private:
    BlockersSoundType TapSound() const override { return BlockersSoundType::MailTap; }
    void BlockedAnimation(Handle<IChip> chip) override;
    // Left empty, so a change of overlap does nothing through this call.
    void UpdateOverlap(bool) override {}
    Task<> Deliver(Handle<IChip> chip) override;
    Task<> BreakApart() override;

    Task<> PlayStart();
    // The shared trip for showing, hiding and delivering; the caller picks the end point and the
    // curve.
    Task<> MoveChip(Handle<IChip> chip, Vec2 position, const Curve& curve);
    void ShowChip();
    Task<> HideChip();
    void PlayAnimations();

    float _moveDelay = 0, _moveTime = 0;
    Curve _moveCurve, _hideCurve;
    float _animationTime = 0, _scalePunch = 0, _movePunch = 0;
    Curve _scaleCurve, _movePunchCurve;
    float _demolishDelay = 0;
    Template _moveParticle, _gearsTrail;
    Handle<Node> _moveParticlePoint, _boomParticlePoint;
    Handle<MiniDoorView> _doorView;
    Handle<Node> _view;
    Handle<Text> _counterText;
    Handle<Node> _counter;
    FIELDS_AFTER(GeneratorViewBase, _moveDelay, _moveTime, _moveCurve, _hideCurve, _animationTime, _scalePunch,
                 _movePunch, _scaleCurve, _movePunchCurve, _demolishDelay, _moveParticle, _gearsTrail,
                 _moveParticlePoint, _boomParticlePoint, _doorView, _view, _counterText, _counter);

    Sequence _punch;
    // Starts one above the initial count, as the tile is inside; afterwards it is the last number
    // given to UpdateCounter.
    int _currantCount = 0;
    // Set by the first count other than zero, so that `_counterFirst` plays only once.
    bool _counterPlayed = false;
    bool _busy = false;
};

}
