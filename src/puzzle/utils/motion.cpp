/*
 * Moves nodes frame by frame: one routine simulates a fall with spin, the other copies a target's
 * position.
 */
#include "puzzle/utils/motion.h"

namespace Mahjong::Utils {

Task<> PhysicsBody::Run(PhysicsBody body) {
    if (co_await SuppressCancellation(Delay(body._delay, body._ct)))
        co_return;
    for (float elapsed = 0; elapsed < body._time && body._transform; elapsed += FrameTime::Delta()) {
        Node& node = *body._transform;
        const float step = FrameTime::Delta();
        // The old velocity moves the node before gravity changes it: at 5 up, gravity 10 and a
        // step of 0.1, it rises 0.5 and then slows to 4.
        node.SetPosition(Vec2(node.Position()) + body._velocity * step);
        body._velocity.y -= body._gravity * step;
        node.SetLocalAngle(node.LocalAngle() + body._angular * step);
        co_await NextFrame();
        if (body._ct.IsCancelled())
            co_return;
    }
}

FollowPosition::FollowPosition(Handle<Node> self, Handle<Node> target) {
    const Callback<> follow(&*self, [self, target] {
        if (self && target)
            self->SetPosition(Vec2(target->Position()));
    });
    // Places the node at once, without waiting for the first late update.
    follow();
    _following = EveryFrame(follow, Phase::LateUpdate);
}

}
