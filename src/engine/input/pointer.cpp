/*
 * Registers the two components and keeps the list of running colliders, which `BoxCollider::All`
 * exposes.
 */
#include "engine/input/pointer.h"

#include "engine/input/hit_test.h"

namespace Pelagrin {

REGISTER_TYPE(PointerTrigger);
REGISTER_TYPE(BoxCollider);

namespace {

std::vector<BoxCollider*>& RunningColliders() {
    static auto* colliders = new std::vector<BoxCollider*>;
    return *colliders;
}

}

Rect BoxCollider::WorldBounds() const {
    return WorldBoundsOf(GetNode(), Rect::FromCenter(Offset, Size));
}

const std::vector<BoxCollider*>& BoxCollider::All() {
    return RunningColliders();
}

// Appending keeps the list in order of enabling, so a collider switched off and on again moves to
// the end.
void BoxCollider::WhenEnabled() {
    RunningColliders().push_back(this);
}

void BoxCollider::WhenDisabled() {
    std::erase(RunningColliders(), this);
}

}
