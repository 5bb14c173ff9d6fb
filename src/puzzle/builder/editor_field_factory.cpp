/*
 * Builds a field by starting from an empty one and adding a tile for each location in the level's
 * data. The short `AddChip` overloads and both `InstantiateStage` forms end in the last `AddChip`,
 * which copies the template, places the tile, gives it its type and adds it to the field. They
 * differ only in the defaults they pass: the factory's own template, no collection, and a zero
 * offset or resting place.
 */
#include "puzzle/builder/editor_field_factory.h"

#include "puzzle/chip/chip_renderer.h"
#include "runtime/container.h"

namespace Mahjong::Builder {

EditorFieldFactory::EditorFieldFactory(Handle<Node> root, Template chipPrefab, Borrowed<Container> container)
    : _root(std::move(root)), _chipPrefab(std::move(chipPrefab)), _container(container.Get()) {}

Ref<FieldInstance> EditorFieldFactory::NewField(const LevelData& levelData) const {
    // The list only gets its capacity here. The field starts with no tiles, and `AddChip` puts
    // them in one by one.
    ChipList chips;
    chips.reserve(levelData.chipsLocations.size());
    return Make<FieldInstance>(_root, std::move(chips));
}

Ref<FieldInstance> EditorFieldFactory::InstantiateStage(const LevelData& levelData, Vec2 offset) {
    const Ref<FieldInstance> field = NewField(levelData);
    // The tile's own place goes in as `rootPosition`, so where it rests and where it stands are
    // the same point.
    for (const ChipLocation& location : levelData.chipsLocations)
        AddChip(*field, location, offset, _chipPrefab, nullptr, location.Position);
    return field;
}

Ref<FieldInstance> EditorFieldFactory::InstantiateStage(const LevelData& levelData, Vec2 offset,
                                                        const Ref<ChipsTypesCollection>& collection) {
    const Ref<FieldInstance> field = NewField(levelData);
    // A zero `rootPosition` makes every tile of the stage rest at the one point `offset`, while
    // each still stands at its own place.
    for (const ChipLocation& location : levelData.chipsLocations)
        AddChip(*field, location, offset, _chipPrefab, collection, Vec2(0));
    return field;
}

Ref<FieldInstance> EditorFieldFactory::GetExistingStage() const {
    return FieldInstance::FindExisting(*_root);
}

Handle<IChip> EditorFieldFactory::AddChip(FieldInstance& field, ChipLocation location) {
    return AddChip(field, std::move(location), Vec2(0), _chipPrefab, nullptr, Vec2(0));
}

Handle<IChip> EditorFieldFactory::AddChip(FieldInstance& field, ChipLocation location, const Template& chipPrefab) {
    return AddChip(field, std::move(location), Vec2(0), chipPrefab, nullptr, Vec2(0));
}

Handle<IChip> EditorFieldFactory::AddChip(FieldInstance& field, ChipLocation location, Vec2 offset) {
    return AddChip(field, std::move(location), offset, _chipPrefab, nullptr, Vec2(0));
}

Handle<IChip> EditorFieldFactory::AddChip(FieldInstance& field, ChipLocation location, Vec2 offset,
                                          const Ref<ChipsTypesCollection>& collection) {
    return AddChip(field, std::move(location), offset, _chipPrefab, collection, Vec2(0));
}

Handle<IChip> EditorFieldFactory::AddChip(FieldInstance& field, ChipLocation location, Vec2 offset, Vec2 fakeOffset) {
    return AddChip(field, std::move(location), offset, _chipPrefab, nullptr, fakeOffset);
}

Handle<IChip> EditorFieldFactory::AddChip(FieldInstance& field, ChipLocation location, Vec2 offset,
                                          const Template& chipPrefab, const Ref<ChipsTypesCollection>& collection,
                                          Vec2 rootPosition) {
    // `location` is this call's own copy, so adding the offset leaves the level's data unchanged
    // and the same data can be built again at another offset.
    location.Position += offset;
    const Handle<Node> made = chipPrefab.Instantiate(field.Root(), _container);
    made->SetPosition(Vec3(location.Position, 0));
    const Handle<IChip> chip = made->GetComponentInChildren<IChip>(Search::All);
    if (!chip) {
        // The copy already hangs under the field's root, so it is destroyed before the throw;
        // otherwise a node without a chip would stay there.
        made->DestroyNow();
        throw std::invalid_argument("The chip template has no chip");
    }
    // With an offset of (10, 0) and a place of (2, 3), the tile stands at (12, 3). It rests at
    // (10, 0) when `rootPosition` is zero, and at (12, 3) when `rootPosition` is the place.
    chip->RootPosition = offset + rootPosition;
    chip->SetPosition(location.Position);
    chip->PlaceOnLayer(location.Layer);
    chip->SetAssignedType(location.AssignedType);
    chip->Guid = location.CardGuid;
    // A tile without an assigned type, or one that has no renderer, is still added; it just gets
    // no face from the collection.
    if (collection && location.AssignedType) {
        if (const Handle<Chip::ChipRenderer> renderer = chip->Get<Chip::ChipRenderer>())
            renderer->SetEditorType(collection->GetCardByName(location.AssignedType->Type));
    }
    field.AddChip(chip);
    return chip;
}

}
