#pragma once

#include "engine/scene/component.h"
#include "engine/tween/curve.h"

/// Components that keep a node placed or sized by others, every frame: for things that stretch, such as gum.
namespace Mahjong::Utils {

class BetweenPoints : public Component {
protected:
    bool HasPoints() const { return _leftPoint && _rightPoint; }
    /// The distance between the points, as a multiple of the one that the picture was drawn for.
    float Stretch() const;

    Handle<Node> _leftPoint;
    Handle<Node> _rightPoint;
    float _initialLenght = 1;
    FIELDS(_leftPoint, _rightPoint, _initialLenght);
};

class CenterPoint : public BetweenPoints {
private:
    void Update() override;

    float _ratio = 0.5f;
    FIELDS_AFTER(BetweenPoints, _ratio);
};

class ScalePoint : public BetweenPoints {
private:
    void Update() override;

    bool _affectX = false;
    bool _affectY = false;
    Vec3 _scale{1};
    FIELDS_AFTER(BetweenPoints, _affectX, _affectY, _scale);
};

/// Grows as the two points near each other.
class SideBorderScale : public BetweenPoints {
private:
    struct Coordinate {
        bool Follow = false;
        float Max = 1;
        Pelagrin::Curve Curve;
        FIELDS(Follow, Max, Curve);
    };

    void Update() override;

    Coordinate _x;
    Coordinate _y;
    Vec3 _scale{1};
    FIELDS_AFTER(BetweenPoints, _x, _y, _scale);
};

class FollowScale : public Component {
private:
    void Update() override;
    virtual Vec2 Followed(Vec2 targetScale) const { return targetScale; }

    bool _followX = false;
    float _xRatio = 1;
    bool _followY = false;
    float _yRatio = 1;
    Handle<Node> _target;
    FIELDS(_followX, _xRatio, _followY, _yRatio, _target);
};

/// With the target's axes crossed.
class FollowScaleInversed : public FollowScale {
private:
    Vec2 Followed(Vec2 targetScale) const override { return {targetScale.y, targetScale.x}; }
};

}
