#pragma once

#include "engine/tween/curve.h"
#include "puzzle/field/mahjong_root.h"
#include "puzzle/utils/motion.h"

namespace Mahjong::Mechanics {

/// The sorting order of what flies over the whole board and the slot row.
inline constexpr int FlyingPieceOrder = 103;

/// Takes over the pieces that outlive their blocker's view and its tile.
class BlockerDebris : public virtual Object {
public:
    /// Moves the piece under the puzzle's root. It keeps its place in the world.
    void Adopt(Borrowed<Node> piece);
    /// Adopts the piece, shrinks it away over `time` while `fall` moves it, and destroys it when both have ended.
    Task<> Drop(Handle<Node> piece, PhysicsBody fall, float time, Curve shrink);
    /// Adopts a particle system, plays it at that sorting order, and destroys it when it has run out.
    void Burst(Borrowed<Node> particles, int order);

private:
    Inject<IMahjongRoot> _root;
};

/// A piece that is thrown off its blocker. Each range is [min, max].
struct ThrownPart {
    Handle<Node> transform;
    Vec2 directionX;
    Vec2 directionY;
    Vec2 velocity;
    Vec2 angular;
    FIELDS(transform, directionX, directionY, velocity, angular);

    Vec2 Direction() const;
    float Velocity() const;
    float Angular() const;
};

/// Sorts every renderer on and under the node, inactive ones too.
void SetSortingOrder(Borrowed<Node> node, int order);
/// Of length 1, or zero when it is too short to have a direction.
Vec2 Normalized(Vec2 direction);
float RandomIn(float min, float max);
/// Of length 1.
Vec2 RandomDirection();

}
