#include "puzzle/builder/field_factory.h"

namespace Mahjong::Builder {

Ref<FieldInstance> FieldFactory::Create(const LevelData& levelData, Vec2 offset) {
    const Handle<Node> root = _root->ChipsRoot();
    ChipList chips;
    for (const ChipLocation& location : levelData.chipsLocations) {
        const Vec2 position = offset + location.Position;
        const Handle<IChip> chip = _chipFactory->Create(position, *root);
        chip->RootPosition = position;
        chip->PlaceOnLayer(location.Layer);
        chip->SetAssignedType(location.AssignedType);
        chip->Guid = location.CardGuid;
        chips.push_back(chip);
    }
    return Make<FieldInstance>(root, std::move(chips));
}

Handle<IChip> ChipPoolFactory::Create(Vec2 position, Node& parent) {
    return _rented.emplace_back(_pool->Rent({.Parent = &parent, .Position = Vec3(position, 0)}));
}

void ChipPoolFactory::Dispose() {
    for (const Handle<IChip>& chip : std::exchange(_rented, {}))
        _pool->Return(chip);
}

}
