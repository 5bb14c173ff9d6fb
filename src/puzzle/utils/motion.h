#pragma once

#include "engine/scene/node.h"
#include "runtime/streams.h"

namespace Mahjong::Utils {

/// The fall of a broken piece: `PhysicsBody(piece).WithVelocity({2, 5}).WithAngular(90).Simulate();`.
class PhysicsBody {
public:
    explicit PhysicsBody(Handle<Node> transform) : _transform(std::move(transform)) {}

    PhysicsBody& WithVelocity(Vec2 velocity) { return Set(_velocity, velocity); }
    /// In degrees a second.
    PhysicsBody& WithAngular(float angular) { return Set(_angular, angular); }
    PhysicsBody& WithTime(float time) { return Set(_time, time); }
    PhysicsBody& WithGravity(float gravity) { return Set(_gravity, gravity); }
    PhysicsBody& WithCancellation(CancellationToken ct) { return Set(_ct, ct); }
    PhysicsBody& Delayed(float time) { return Set(_delay, time); }

    /// Ends normally when the time is up, the node has gone or the token is cancelled. The body need not be kept.
    Task<> Simulate() const { return Run(*this); }

private:
    template <class T>
    PhysicsBody& Set(T& member, const T& value) {
        member = value;
        return *this;
    }
    static Task<> Run(PhysicsBody body);

    Handle<Node> _transform;
    Vec2 _velocity;
    float _time = std::numeric_limits<float>::infinity();
    float _gravity = 9.81f;
    float _angular = 0;
    float _delay = 0;
    CancellationToken _ct;
};

/// Keeps one node over another, until it is disposed or goes out of scope.
class FollowPosition {
public:
    FollowPosition(Handle<Node> self, Handle<Node> target);
    FollowPosition(const FollowPosition&) = delete;
    ~FollowPosition() { Dispose(); }

    void Dispose() { _following.Dispose(); }

private:
    Subscription _following;
};

/// A point to aim at, fixed or moving with a node.
class PositionWrapper {
public:
    explicit PositionWrapper(Vec3 position) : _position(position) {}
    explicit PositionWrapper(Handle<Node> transform) : _transform(std::move(transform)) {}

    Vec3 Currant() const { return _transform ? _transform->Position() : _position; }

private:
    Vec3 _position;
    Handle<Node> _transform;
};

namespace TaskUtils {

inline Task<> FrameDelay(int frames, CancellationToken ct = {}) {
    return DelayFrames(frames, std::move(ct));
}

inline Task<> FixedDelay(float time, CancellationToken ct = {}) {
    return Delay(time, std::move(ct));
}

}

}

namespace Mahjong {
using namespace Utils;
}
