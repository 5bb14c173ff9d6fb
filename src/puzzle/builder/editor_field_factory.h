#pragma once

#include "puzzle/api/chip_types.h"
#include "puzzle/field/field.h"

namespace Mahjong::Builder {

/// Builds a stage's tiles from its document for the level tools, outside any session: each tile is a fresh copy of
/// a chip template under one root, placed and typed as the document says, and nothing is pooled or dealt.
class EditorFieldFactory final {
public:
    /// The container, when given, fills the tiles' services.
    EditorFieldFactory(Handle<Node> root, Template chipPrefab, Borrowed<Container> container = nullptr);

    const Template& ChipPrefab() const { return _chipPrefab; }

    /// Each tile rests where it stands: at the offset plus its place.
    Ref<FieldInstance> InstantiateStage(const LevelData& levelData, Vec2 offset);
    /// Each tile shows the face that the collection gives its assigned type, and rests at the offset.
    Ref<FieldInstance> InstantiateStage(const LevelData& levelData, Vec2 offset,
                                        const Ref<ChipsTypesCollection>& collection);
    /// The tiles already under the root.
    Ref<FieldInstance> GetExistingStage() const;

    Handle<IChip> AddChip(FieldInstance& field, ChipLocation location);
    Handle<IChip> AddChip(FieldInstance& field, ChipLocation location, const Template& chipPrefab);
    Handle<IChip> AddChip(FieldInstance& field, ChipLocation location, Vec2 offset);
    Handle<IChip> AddChip(FieldInstance& field, ChipLocation location, Vec2 offset,
                          const Ref<ChipsTypesCollection>& collection);
    /// The tile stands at the offset plus its place and rests at the offset plus `fakeOffset`.
    Handle<IChip> AddChip(FieldInstance& field, ChipLocation location, Vec2 offset, Vec2 fakeOffset);
    /// The tile stands at the offset plus its place and rests at the offset plus `rootPosition`; with a collection it
    /// shows the face of its assigned type.
    Handle<IChip> AddChip(FieldInstance& field, ChipLocation location, Vec2 offset, const Template& chipPrefab,
                          const Ref<ChipsTypesCollection>& collection, Vec2 rootPosition);

private:
    Ref<FieldInstance> NewField(const LevelData& levelData) const;

    Handle<Node> _root;
    Template _chipPrefab;
    Handle<Container> _container;
};

}
