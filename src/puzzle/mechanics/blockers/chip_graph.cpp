#include "puzzle/mechanics/blockers/chip_graph.h"

namespace Mahjong::Mechanics {

bool BlockersData::Any() const {
    return std::ranges::any_of(_blockers, [](const Ref<IBlocker>& blocker) { return blocker->IsBlock(); });
}

void BlockersData::Add(const Ref<IBlocker>& blocker) {
    if (!blocker->Fake() && !Contains(_blockers, blocker))
        _blockers.push_back(blocker);
}

void BlockersData::AddNeighbour(const Handle<IChip>& chip) {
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
    RemoveFirst(_dynamicNeighbours, chip);
}

ChipGraph::ChipGraph(Borrowed<IField> field) {
    std::vector<Rect> shapes;
    for (const Handle<IChip>& chip : field->Chips()) {
        AddNode(chip, New<BlockersData>());
        shapes.push_back(chip->Shape());
    }
    for (int upper = 0; upper < Count(); ++upper) {
        for (int lower = 0; lower < Count(); ++lower) {
            if (_nodes[upper]->Layer > _nodes[lower]->Layer && shapes[upper].Overlaps(shapes[lower])) {
                _nodes[upper]->Children.push_back(_nodes[lower]);
                _nodes[lower]->Parents.push_back(_nodes[upper]);
            }
        }
    }
    _root = _nodes;
}

ChipNode& ChipGraph::AddNode(const Handle<IChip>& chip, Ref<BlockersData> blockers) {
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
        if (RemoveFirst(child->Parents, node) && child->Parents.empty() && child->Chip)
            child->Chip->SetOverlap(false);
    }
    for (ChipNode* parent : node->Parents)
        RemoveFirst(parent->Children, node);
    RemoveFirst(_nodes, node);
    RemoveFirst(_root, node);
}

Ref<ChipGraph> ChipGraph::Copy(const IField& field) const {
    const Ref<ChipGraph> copy = New<ChipGraph>();
    OrderedMap<const ChipNode*, ChipNode*> twins;
    for (const ChipNode* node : _nodes) {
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
        if (twin->Parents.empty())
            copy->_root.push_back(twin);
    }
    return copy;
}

}
