/*
 * Finds the colliders that overlap the box at each fixed update and compares their nodes with the
 * previous ones to raise exits, then stays and enters.
 */
#include "engine/input/trigger_area.h"

#include "engine/input/hit_test.h"
#include "engine/input/pointer.h"

namespace Pelagrin {

REGISTER_TYPE(TriggerArea);

void TriggerArea::FixedUpdate() {
    const Rect bounds = WorldBoundsOf(GetNode(), Rect::FromCenter(Offset, Size));
    std::vector<Handle<Node>> now;
    for (const BoxCollider* collider : BoxCollider::All()) {
        if (&collider->GetNode() != &GetNode() && collider->WorldBounds().Overlaps(bounds))
            now.emplace_back(&collider->GetNode());
    }

    // Replaced before any event goes out: if a listener disables the area, `WhenDisabled` clears
    // the new list and it stays cleared.
    const std::vector<Handle<Node>> before = std::exchange(_inside, now);
    for (const Handle<Node>& node : before) {
        if (node && !Contains(now, node))
            OnExit.Invoke(node);
    }
    for (const Handle<Node>& node : now) {
        if (node && IsRunning())
            (Contains(before, node) ? OnStay : OnEnter).Invoke(node);
    }
}

}
