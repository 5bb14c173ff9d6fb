#include "puzzle/builder/field_factory.h"

namespace Mahjong::Builder {

Ref<FieldInstance> FieldFactory::Create(const LevelData& levelData, Vec2 offset) {
    ChipList chips;
    for (const ChipLocation& location : levelData.chipsLocations)
        chips.push_back(CreateChip(location, offset));
    return Make<FieldInstance>(_root->ChipsRoot(), std::move(chips));
}

Handle<IChip> FieldFactory::CreateChip(const ChipLocation& location, Vec2 offset) {
    const Vec2 position = offset + location.Position;
    const Handle<IChip> chip = _chipFactory->Create(position, *_root->ChipsRoot());
    chip->RootPosition = position;
    chip->PlaceOnLayer(location.Layer);
    chip->SetAssignedType(location.AssignedType);
    chip->Guid = location.CardGuid;
    return chip;
}

Handle<IChip> ChipPoolFactory::Create(Vec2 position, Node& parent) {
    return _rented.emplace_back(_pool->Rent({.Parent = &parent, .Position = Vec3(position, 0)}));
}

void ChipPoolFactory::Dispose() {
    for (const Handle<IChip>& chip : std::exchange(_rented, {}))
        _pool->Return(chip);
}

}
