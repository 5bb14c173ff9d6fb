#pragma once

#include "puzzle/api/chip_types.h"
#include "puzzle/field/field.h"

namespace Mahjong::Builder {

class IChipFactory : public virtual IDisposable {
public:
    virtual Handle<IChip> Create(Vec2 position, Node& parent) = 0;
};

/// Disposing it takes back every tile that it made.
class IFieldFactory : public virtual IDisposable {
public:
    virtual Ref<FieldInstance> Create(const LevelData& levelData, Vec2 offset) = 0;
};

/// Turns a stage's record into a dealt field:
/// `FieldBuilder().SetStage(s).UseFactory(f).SetTypes(t).OverrideTypes(o).GenerateField().GenerateTypes().Return()`.
class FieldBuilder {
public:
    FieldBuilder& NewInstance() { return *this = {}; }
    FieldBuilder& SetStage(Ref<MahjongStage> stage);
    FieldBuilder& SetOffset(Vec2 offset);
    FieldBuilder& SetTypes(Ref<ChipsTypesCollection> collection);
    FieldBuilder& OverrideTypes(const std::vector<Ref<ChipTypeSO>>& overridableTypes);
    FieldBuilder& UseFactory(Ref<IFieldFactory> factory);
    FieldBuilder& GenerateField();
    FieldBuilder& GenerateTypes();
    Ref<FieldInstance> Return();

private:
    Ref<FieldInstance> _field;
    Ref<MahjongStage> _stage;
    Vec2 _offset;
    Ref<ChipsTypesCollection> _chipsTypes;
    Ref<IFieldFactory> _factory;
};

}
