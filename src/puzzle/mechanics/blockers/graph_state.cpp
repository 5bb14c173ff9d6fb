/*
 * Walks the chip graph downwards from its roots and sorts nodes into those that no blocker holds
 * back and those whose blockers stand in the way. Each update starts from empty results and a
 * fresh Walk.
 */
#include "puzzle/mechanics/blockers/graph_state.h"

namespace Mahjong::Mechanics {

void GraphState::UpdateState() {
    _potential.clear();
    _blockers.clear();
    Walk walk;
    for (ChipNode* node : _graph->Root())
        Visit(*node, walk);
}

void GraphState::Visit(ChipNode& node, Walk& walk) {
    if (!walk.Visited.insert(&node).second)
        return;
    if (node.Exists() && !Classify(node, walk))
        return;
    // Once an uncovered tile without blockers is found, the walk goes no deeper, though the
    // remaining roots are still visited.
    if (walk.FoundFreeChip)
        return;
    for (ChipNode* child : node.Children)
        Visit(*child, walk);
}

bool GraphState::Classify(ChipNode& node, Walk& walk) {
    for (ChipNode* parent : node.Parents) {
        if (parent->Exists() && parent->Blockers->Any()) {
            _blockers.Add(parent);
            return false;
        }
    }
    if (node.Blockers->Any()) {
        _blockers.Add(&node);
        // Everything below is marked too, so a tile reached later by another branch is not taken
        // for a potential one.
        MarkBlocked(node, walk);
        return false;
    }
    if (!walk.Blocked.contains(&node)) {
        _potential.Add(&node);
        walk.FoundFreeChip |= !node.Overlapped();
    }
    return true;
}

void GraphState::MarkBlocked(const ChipNode& node, Walk& walk) {
    if (!walk.Blocked.insert(&node).second)
        return;
    for (const ChipNode* child : node.Children)
        MarkBlocked(*child, walk);
}

}
