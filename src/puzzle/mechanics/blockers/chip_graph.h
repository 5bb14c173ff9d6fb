#pragma once

#include "puzzle/field/field.h"
#include "puzzle/mechanics/blockers/blocker.h"
#include "runtime/collections.h"

#include <deque>

namespace Mahjong::Mechanics {

/// One tile's real blockers, and the tiles beside it.
class BlockersData : public virtual Object {
public:
    /// Whether one of them blocks.
    bool Any() const;
    const BlockerList& Blockers() const { return _blockers; }
    /// Ignores a fake blocker.
    void Add(const Ref<IBlocker>& blocker);
    void Remove(const Ref<IBlocker>& blocker) { RemoveFirst(_blockers, blocker); }

    /// Those that have not left the field since they were recorded.
    const ChipList& DynamicNeighbours() const { return _dynamicNeighbours; }
    /// Also those that have left since `UpdateNeighbours`.
    const ChipList& StaticNeighbours() const { return _staticNeighbours; }
    void AddNeighbour(const Handle<IChip>& chip);
    void AddNeighbours(const ChipList& chips);
    void UpdateNeighbours() { _staticNeighbours = _dynamicNeighbours; }

private:
    void RemoveNeighbour(const Handle<IChip>& chip);

    BlockerList _blockers;
    ChipList _staticNeighbours;
    ChipList _dynamicNeighbours;
};

/// A tile among those that overlap it, at any distance in layers. Nodes live as long as their graph.
struct ChipNode {
    Handle<IChip> Chip;
    int Layer = 0;
    Ref<BlockersData> Blockers;
    std::vector<ChipNode*> Parents = {};
    std::vector<ChipNode*> Children = {};

    /// Whether the tile is on the field.
    bool Exists() const { return IsOnField(Chip); }
    bool Overlapped() const { return std::ranges::any_of(Parents, &ChipNode::Exists); }
};

/// Which tile lay on which when the stage began. Play changes no link: taken tiles only cease to exist.
class ChipGraph : public virtual Object {
public:
    ChipGraph() = default;
    explicit ChipGraph(Borrowed<IField> field);

    /// Where a walk starts: after building, every node, in the field's order.
    const std::vector<ChipNode*>& Root() const { return _root; }
    int Count() const { return Pelagrin::Count(_nodes); }
    /// Null for a tile that came later.
    ChipNode* GetNode(const Handle<IChip>& chip) const;

    /// Unlinks the tile, and uncovers those that it alone covered.
    void UpdateRemoved(const Handle<IChip>& chip);
    /// The existing nodes over the tiles of the same GUIDs in another field. The two graphs share their blocker
    /// records.
    Ref<ChipGraph> Copy(const IField& field) const;

private:
    ChipNode& AddNode(const Handle<IChip>& chip, Ref<BlockersData> blockers);

    std::deque<ChipNode> _storage;
    std::vector<ChipNode*> _nodes;
    std::vector<ChipNode*> _root;
};

}
