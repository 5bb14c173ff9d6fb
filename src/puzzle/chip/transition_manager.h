#pragma once

#include "engine/scene/component.h"
#include "engine/tween/curve.h"
#include "puzzle/chip/chip.h"

namespace Mahjong::Chip {

/// A tile's pose at one moment.
struct Keyframe {
    Vec3 Position;
    Vec3 Scale{1};
    float Angle = 0;
    double Time = 0;
    /// The pose's place on the whole move, from 0 to 1.
    float T = 0;
};

struct ChipTransition {
    Keyframe Start;
    Keyframe End;
    Curve Easing;
    ITransition::TransitionCallback Callback;
    bool FromField = false;

    /// The ease is measured between the two keyframes' `T`, so a move that restarts from one of its own poses keeps
    /// its path and its speed.
    Keyframe Interpolate(double time) const;
    /// The rest of the move, from the pose that it has at that time.
    ChipTransition CutFrom(double time) const;
    ChipTransition WithNewDestination(Vec3 newEnd) const;
};

class TransitionManager : public Component, public ITransition {
public:
    static constexpr float DEFAULT_TIME = 0.36f;
    static constexpr float DISCARD_TIME = 0.5f;
    static constexpr float UNDO_SPEED = 22;
    static constexpr Ease DefaultEasing = Ease::OutQuad;
    static constexpr Ease DiscardEasing = Ease::OutCubic;
    static constexpr Ease UndoEasing = Ease::InOutSine;

    bool FromField() const override { return _currentTransition && _currentTransition->FromField; }
    bool IsMove() const override { return _currentTransition.has_value(); }
    Vec3 Destination() const override;
    /// The slot given with the last `Move`.
    int Index() const { return _index; }

    void Move(bool fromField, Vec2 target, int index, TransitionCallback callback) override;
    void MoveDiscard(Vec2 target, TransitionCallback callback) override;
    void Redirect(Vec2 newTarget, int index, TransitionCallback callback) override;
    float MoveDurationByDistance(Vec2 target, TransitionCallback callback) override;
    void Interrupt() override { Finish(false); }

private:
    void Update() override;
    void Begin(Vec2 target, float seconds, Ease ease, TransitionCallback callback, bool fromField = false);
    void Finish(bool complete);

    std::optional<ChipTransition> _currentTransition;
    int _index = 0;
};

}
