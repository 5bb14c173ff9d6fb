/*
 * Links each tile to the lower tiles that it overlaps, and keeps each tile's record of blockers
 * and neighbours. The constructor files the shapes in a grid, tests only tiles that share a cell,
 * and stores each overlap as a parent and child link. Links are raw pointers into the graph's own
 * storage, so they hold only while that graph lives. Neighbour records maintain themselves through
 * the tiles' events once a neighbour has been added.
 */
#include "puzzle/mechanics/blockers/chip_graph.h"

namespace Mahjong::Mechanics {

bool BlockersData::Any() const {
    return std::ranges::any_of(_blockers, [](const Ref<IBlocker>& blocker) { return blocker->IsBlock(); });
}

void BlockersData::Add(const Ref<IBlocker>& blocker) {
    // Held at most once, so a single Remove takes the blocker out entirely.
    if (!blocker->Fake() && !Contains(_blockers, blocker))
        _blockers.push_back(blocker);
}

void BlockersData::AddNeighbour(const Handle<IChip>& chip) {
    // The check also guards the subscriptions below: a tile that is still listed is not subscribed
    // again.
    if (!chip || Contains(_dynamicNeighbours, chip))
        return;
    _dynamicNeighbours.push_back(chip);
    _staticNeighbours.push_back(chip);
    chip->OnDestroyed.Subscribe(this, &BlockersData::RemoveNeighbour);
    chip->OnFieldChanged.Subscribe(this, &BlockersData::RemoveNeighbour);
}

void BlockersData::AddNeighbours(const ChipList& chips) {
    for (const Handle<IChip>& chip : chips)
        AddNeighbour(chip);
}

void BlockersData::RemoveNeighbour(const Handle<IChip>& chip) {
    if (chip) {
        chip->OnDestroyed.Unsubscribe(this);
        chip->OnFieldChanged.Unsubscribe(this);
    }
    // The static list keeps the tile until UpdateNeighbours, so a hit worked out after the tile
    // has left can still find it beside the blocker.
    RemoveFirst(_dynamicNeighbours, chip);
}

namespace {

/// The tiles' shapes by the cells of a grid as large as the largest shape, so that a tile looks for those it covers
/// among the few in its own cells rather than among all.
class ShapeGrid {
public:
    explicit ShapeGrid(const std::vector<Rect>& shapes) {
        // Without shapes there are no cells at all, so ForEachNear must not be called. The graph's
        // constructor then has no tile to call it for.
        if (shapes.empty())
            return;
        _origin = {shapes.front().X, shapes.front().Y};
        Vec2 far = _origin;
        for (const Rect& shape : shapes) {
            _origin = glm::min(_origin, Vec2(shape.X, shape.Y));
            far = glm::max(far, Vec2(shape.X + shape.Width, shape.Y + shape.Height));
            // With a cell at least as large as the longest side, a shape spans at most two cells
            // on each axis.
            _cell = std::max({_cell, shape.Width, shape.Height});
        }
        // Tiles spread far apart take larger cells rather than a grid of empty ones.
        const auto cellsOf = [&](float cell) {
            return (std::floor((far.x - _origin.x) / cell) + 1) * (std::floor((far.y - _origin.y) / cell) + 1);
        };
        // Nine shapes allow 4 * 9 + 16 = 52 cells. If they spread over 9.5 cells each way, that is
        // 10 * 10 = 100, so the cell doubles once and 5 * 5 = 25 remain.
        while (cellsOf(_cell) > 4.0f * static_cast<float>(shapes.size()) + 16)
            _cell *= 2;
        _columns = CellOf(far.x - _origin.x) + 1;
        _rows = CellOf(far.y - _origin.y) + 1;
        _cells.resize(static_cast<size_t>(_columns) * _rows);
        for (int index = 0; index < Count(shapes); ++index) {
            const Span span = SpanOf(shapes[index]);
            for (int row = span.Bottom; row <= span.Top; ++row) {
                for (int column = span.Left; column <= span.Right; ++column)
                    _cells[static_cast<size_t>(row) * _columns + column].push_back(index);
            }
        }
    }

    /// Calls `visit` with the index of each shape that shares a cell with this one, once for each cell shared.
    template <class Visit>
    void ForEachNear(const Rect& shape, Visit visit) const {
        // Sharing a cell is only a hint: the shape itself and shapes that do not overlap it are
        // visited too, so the caller must test for overlap.
        const Span span = SpanOf(shape);
        for (int row = span.Bottom; row <= span.Top; ++row) {
            for (int column = span.Left; column <= span.Right; ++column) {
                for (const int index : _cells[static_cast<size_t>(row) * _columns + column])
                    visit(index);
            }
        }
    }

private:
    /// The cells that a shape lies in, inclusive.
    struct Span {
        int Left, Right, Bottom, Top;
    };

    int CellOf(float offset) const { return std::max(0, static_cast<int>(std::floor(offset / _cell))); }

    Span SpanOf(const Rect& shape) const {
        // Clamped at both ends, with the lower one in CellOf, so that rounding at the border or a
        // shape outside the grid cannot index past the cells.
        return {std::min(CellOf(shape.X - _origin.x), _columns - 1),
                std::min(CellOf(shape.X + shape.Width - _origin.x), _columns - 1),
                std::min(CellOf(shape.Y - _origin.y), _rows - 1),
                std::min(CellOf(shape.Y + shape.Height - _origin.y), _rows - 1)};
    }

    Vec2 _origin{};
    /// Never zero, so that shapes without size fall into cells too.
    float _cell = 1e-3f;
    int _columns = 1;
    int _rows = 1;
    std::vector<std::vector<int>> _cells;
};

}

ChipGraph::ChipGraph(Borrowed<IField> field) {
    std::vector<Rect> shapes;
    for (const Handle<IChip>& chip : field->Chips()) {
        // Nodes and shapes are filled in step, so one index means the same tile in both, and the
        // grid's indices rely on that.
        AddNode(chip, New<BlockersData>());
        shapes.push_back(chip->Shape());
    }
    const ShapeGrid grid(shapes);
    // Which tile last looked at each, so that one met in several cells is tested once.
    std::vector<int> seenBy(shapes.size(), -1);
    std::vector<int> covered;
    for (int upper = 0; upper < Count(); ++upper) {
        covered.clear();
        grid.ForEachNear(shapes[upper], [&](int lower) {
            // The exchange stamps the lower tile with the upper one's index. If tile 5 meets tile
            // 2 in two cells, the first call stores 5 and goes on, and the second reads 5 back and
            // stops. The strict layer comparison rules out the tile itself and its own layer, so
            // links only lead downwards and cannot form a cycle.
            if (std::exchange(seenBy[lower], upper) != upper && _nodes[upper]->Layer > _nodes[lower]->Layer &&
                shapes[upper].Overlaps(shapes[lower]))
                covered.push_back(lower);
        });
        // In the field's order, as a comparison of every pair would give them.
        std::ranges::sort(covered);
        for (const int lower : covered) {
            _nodes[upper]->Children.push_back(_nodes[lower]);
            _nodes[lower]->Parents.push_back(_nodes[upper]);
        }
    }
    _root = _nodes;
}

ChipNode& ChipGraph::AddNode(const Handle<IChip>& chip, Ref<BlockersData> blockers) {
    // A deque does not move its elements when it grows at the end, which keeps the pointers in the
    // node lists and links valid. A vector would break them.
    _storage.push_back({.Chip = chip, .Layer = chip->Layer(), .Blockers = std::move(blockers)});
    return *_nodes.emplace_back(&_storage.back());
}

ChipNode* ChipGraph::GetNode(const Handle<IChip>& chip) const {
    const auto found = std::ranges::find(_nodes, chip, &ChipNode::Chip);
    return found == _nodes.end() ? nullptr : *found;
}

void ChipGraph::UpdateRemoved(const Handle<IChip>& chip) {
    ChipNode* node = GetNode(chip);
    if (!node)
        return;
    for (ChipNode* child : node->Children) {
        // A tile under both A and B stays covered when A goes, and is uncovered only when B, its
        // last parent, goes too.
        if (RemoveFirst(child->Parents, node) && child->Parents.empty() && child->Chip)
            child->Chip->SetOverlap(false);
    }
    for (ChipNode* parent : node->Parents)
        RemoveFirst(parent->Children, node);
    // Only the pointer lists lose the node. It stays in the storage, so a pointer held elsewhere
    // still leads to it.
    RemoveFirst(_nodes, node);
    RemoveFirst(_root, node);
}

Ref<ChipGraph> ChipGraph::Copy(const IField& field) const {
    const Ref<ChipGraph> copy = New<ChipGraph>();
    OrderedMap<const ChipNode*, ChipNode*> twins;
    for (const ChipNode* node : _nodes) {
        // A node gets no twin if its tile has left the field or has no counterpart in the other
        // one, and twinsOf then drops the links to it. All twins must exist before links can be
        // translated, hence the second loop.
        if (const Handle<IChip> chip = node->Exists() ? field.GetChipByGuid(node->Chip->Guid) : nullptr)
            twins.Set(node, &copy->AddNode(chip, node->Blockers));
    }
    const auto twinsOf = [&](const std::vector<ChipNode*>& nodes) {
        std::vector<ChipNode*> found;
        for (const ChipNode* node : nodes) {
            if (ChipNode* twin = twins.GetOrDefault(node))
                found.push_back(twin);
        }
        return found;
    };
    for (const auto& [node, twin] : twins) {
        twin->Parents = twinsOf(node->Parents);
        twin->Children = twinsOf(node->Children);
        // Unlike a built graph, a copy starts only from nodes without parents. The rest are
        // reached through children.
        if (twin->Parents.empty())
            copy->_root.push_back(twin);
    }
    return copy;
}

}
