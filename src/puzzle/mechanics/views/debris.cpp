/*
 * Keeps broken pieces alive by moving them under the puzzle's root, so that destroying their old
 * parent does not take them along. `Drop` and `Burst` also see to it that the piece is destroyed
 * at the end. The rest draws random throws and sets sorting orders.
 */
#include "puzzle/mechanics/views/debris.h"

#include "engine/particles/particle_system.h"
#include "engine/tween/tween.h"
#include "runtime/random.h"

namespace Mahjong::Mechanics {

void BlockerDebris::Adopt(Borrowed<Node> piece) {
    if (piece)
        piece->SetParent(_root->Root(), Keep::World);
}

Task<> BlockerDebris::Drop(Handle<Node> piece, PhysicsBody fall, float time, Curve shrink) {
    if (!piece)
        co_return;
    Adopt(piece);
    // Both run side by side over the same `time`. The piece may be destroyed meanwhile, hence the
    // second check below.
    co_await WhenAll(Tweens::Scale(piece, 0.f, time).SetEase(shrink).Wait(), fall.WithTime(time).Simulate());
    if (piece)
        piece->Destroy();
}

void BlockerDebris::Burst(Borrowed<Node> particles, int order) {
    if (!particles)
        return;
    Adopt(particles);
    SetSortingOrder(particles, order);
    const Handle<ParticleSystem> system = particles->GetComponent<ParticleSystem>();
    // Set before the start, so that the system removes itself when it stops and nobody has to wait
    // for it.
    system->StopAction = ParticleStopAction::Destroy;
    system->Play();
}

Vec2 ThrownPart::Direction() const {
    return {RandomIn(directionX.x, directionX.y), RandomIn(directionY.x, directionY.y)};
}

float ThrownPart::Velocity() const {
    return RandomIn(velocity.x, velocity.y);
}

float ThrownPart::Angular() const {
    return RandomIn(angular.x, angular.y);
}

void SetSortingOrder(Borrowed<Node> node, int order) {
    if (!node)
        return;
    for (const Handle<Renderer>& renderer : node->GetComponentsInChildren<Renderer>(Search::All))
        renderer->SortingOrder = order;
}

Vec2 Normalized(Vec2 direction) {
    const float length = glm::length(direction);
    // (3, 4) has length 5 and gives (0.6, 0.8). The threshold avoids dividing by a length of
    // almost zero.
    return length > 1e-5f ? direction / length : Vec2();
}

Vec2 RandomDirection() {
    const float angle = RandomIn(0, 2 * Pi);
    return {std::cos(angle), std::sin(angle)};
}

float RandomIn(float min, float max) {
    return Random::Shared().Range(min, max);
}

}
