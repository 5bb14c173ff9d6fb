#pragma once

#include "runtime/enums.h"
#include "runtime/math.h"
#include "runtime/object.h"

namespace Vantrel::CameraGuy {

using Pelagrin::Vec2;

/// When a frame source leaves the framer's stack by itself.
ENUM(RemoveCondition, WhenClipEnds = 0, WhenAddedOtherFrame = 1);

/// Says where the camera should look, with a weight.
class IFrameSource : public virtual Pelagrin::Object {
public:
    virtual Vec2 Position() const = 0;
    /// The orthographic half-height.
    virtual float Size() const = 0;
    /// Degrees about the view axis.
    virtual float Rotation() const = 0;
    virtual float Weight() const = 0;
    virtual RemoveCondition Removal() const { return RemoveCondition::WhenClipEnds; }
    /// Clears the framer's stack of every other source.
    virtual bool IsDominating() const { return false; }
};

/// Adds a passing offset, zoom and rotation on top of the framing.
class IEffectSource : public virtual Pelagrin::Object {
public:
    virtual Vec2 Offset() const = 0;
    /// A factor: 2 halves the orthographic size.
    virtual float Zoom() const = 0;
    virtual float Rotation() const = 0;
};

/// A camera pose with a weight; added and scaled field by field.
struct Frame {
    Vec2 Position{0};
    float Size = 0;
    float Rotation = 0;
    float Weight = 0;

    static Frame None() { return {}; }
    /// Pre-weighted: the source's position, size and rotation times its weight, and the weight.
    static Frame From(const IFrameSource& source);

    /// Fills what its weight leaves open from another frame.
    Frame FillWith(const Frame& other) const;
    /// The weighted mean, unless the weight is about 0 or 1.
    Frame Normalized() const;

    Frame operator+(const Frame& other) const {
        return {Position + other.Position, Size + other.Size, Rotation + other.Rotation, Weight + other.Weight};
    }
    Frame operator*(float factor) const {
        return {Position * factor, Size * factor, Rotation * factor, Weight * factor};
    }
};

/// Offsets and rotations add; zooms multiply.
struct Effect {
    Vec2 Offset{0};
    float Zoom = 1;
    float Rotation = 0;

    static Effect None() { return {}; }
    static Effect From(const IEffectSource& source) { return {source.Offset(), source.Zoom(), source.Rotation()}; }

    Effect operator+(const Effect& other) const {
        return {Offset + other.Offset, Zoom * other.Zoom, Rotation + other.Rotation};
    }
};

/// The defaults of new frame and effect clips.
namespace Consts {
constexpr float FrameSize = 15;
constexpr Vec2 FrameOffset{0, 0};
constexpr float FrameRotation = 0;
constexpr Vec2 EffectOffset{-1, 0};
constexpr float EffectZoom = 1;
constexpr float EffectRotation = 0;
constexpr std::string_view FollowBoneName = "root";
constexpr float BumpTime = 0.5f;
constexpr float BumpDuration = 0.2f;
}

}
