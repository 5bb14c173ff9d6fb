#pragma once

#include "puzzle/api/chip_types.h"
#include "puzzle/field/field.h"

namespace Mahjong::Builder {

class IChipFactory : public virtual IDisposable {
public:
    /// A tile not `shown` is switched off, and wakes when it is switched on.
    virtual Handle<IChip> Create(Vec2 position, Node& parent, bool shown = true) = 0;
};

/// Disposing it takes back every tile that it made.
class IFieldFactory : public virtual IDisposable {
public:
    virtual Ref<FieldInstance> Create(const LevelData& levelData, Vec2 offset) = 0;
    /// The same, a share of each frame. The tiles wait switched off until `Show`, and unseen until `Reveal`, so that
    /// none is drawn where it stands before the stage's opening has taken it away to fly it in.
    virtual Task<Ref<FieldInstance>> CreateHidden(LevelData levelData, Vec2 offset, CancellationToken ct) = 0;
    /// Switches on the tiles of a field made by `CreateHidden`, all in one frame: they wake, and the stage can be set
    /// up on them, while nothing of them is drawn or takes a tap.
    virtual void Show(FieldInstance& field) = 0;
    /// Lets the tiles of a field made by `CreateHidden` be seen and tapped.
    virtual void Reveal(FieldInstance& field) = 0;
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
    /// `GenerateField` over frames, with the tiles switched off until `ShowField` and unseen until `RevealField`.
    Task<> GenerateHiddenField(CancellationToken ct);
    FieldBuilder& ShowField();
    FieldBuilder& RevealField();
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
