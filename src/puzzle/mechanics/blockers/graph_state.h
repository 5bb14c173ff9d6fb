#pragma once

#include "puzzle/mechanics/blockers/chip_graph.h"

#include <unordered_set>

namespace Mahjong::Mechanics {

/// Sorts a stage's tiles into those that no blocker keeps from the player, and those whose blockers are in the way.
class GraphState : public virtual Object {
public:
    explicit GraphState(Ref<ChipGraph> graph) : _graph(std::move(graph)) {}

    /// Walks down from every node; once a tile that can be taken now is found, it no longer descends.
    void UpdateState();
    /// Both as of the last walk, in the order it met them.
    std::vector<ChipNode*> Potential() const { return _potential.Items(); }
    std::vector<ChipNode*> Blockers() const { return _blockers.Items(); }

private:
    struct Walk {
        /// A second visit could add nothing, and deep boards have very many ways down to one tile.
        std::unordered_set<const ChipNode*> Visited;
        std::unordered_set<const ChipNode*> Blocked;
        bool FoundFreeChip = false;
    };

    void Visit(ChipNode& node, Walk& walk);
    /// Files an existing node, and answers whether the walk may go on below it.
    bool Classify(ChipNode& node, Walk& walk);
    static void MarkBlocked(const ChipNode& node, Walk& walk);

    Ref<ChipGraph> _graph;
    OrderedSet<ChipNode*> _potential;
    OrderedSet<ChipNode*> _blockers;
};

}
