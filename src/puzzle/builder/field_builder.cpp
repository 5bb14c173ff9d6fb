/*
 * Keeps the stage, offset, collection and factory between calls, and passes them on to the
 * factory, the replace rule and the types generator. The stage and the factory must be set before
 * a field is generated, and the field and collection must be there before types are dealt.
 */
#include "puzzle/builder/field_builder.h"

#include "puzzle/builder/level_rules.h"
#include "puzzle/builder/types_generator.h"

namespace Mahjong::Builder {

FieldBuilder& FieldBuilder::SetStage(Ref<MahjongStage> stage) {
    _stage = std::move(stage);
    return *this;
}

FieldBuilder& FieldBuilder::SetOffset(Vec2 offset) {
    _offset = offset;
    return *this;
}

FieldBuilder& FieldBuilder::SetTypes(Ref<ChipsTypesCollection> collection) {
    _chipsTypes = std::move(collection);
    return *this;
}

FieldBuilder& FieldBuilder::OverrideTypes(const std::vector<Ref<ChipTypeSO>>& overridableTypes) {
    // Reads the stage and the current collection, so both must be set first. The result replaces
    // the collection for every later step.
    return SetTypes(ReplaceRule(overridableTypes, _stage->Generator, _chipsTypes).ExecuteRule());
}

FieldBuilder& FieldBuilder::UseFactory(Ref<IFieldFactory> factory) {
    _factory = std::move(factory);
    return *this;
}

FieldBuilder& FieldBuilder::GenerateField() {
    _field = _factory->Create(_stage->Level, _offset);
    return *this;
}

Task<> FieldBuilder::GenerateHiddenField(CancellationToken ct) {
    _field = co_await _factory->CreateHidden(_stage->Level, _offset, ct);
}

FieldBuilder& FieldBuilder::ShowField() {
    _factory->Show(*_field);
    return *this;
}

FieldBuilder& FieldBuilder::RevealField() {
    _factory->Reveal(*_field);
    return *this;
}

FieldBuilder& FieldBuilder::GenerateTypes() {
    // The generator sorts the groups of `_stage->Generator` in place, so the stage's record
    // changes its order here.
    TypesGenerator().GenerateByGroup(_stage->Generator, *_chipsTypes, *_field);
    return *this;
}

Ref<FieldInstance> FieldBuilder::Return() {
    // `TypesGenerator::MixingMap` later takes its looks from the field itself, so the field must
    // leave with the collection it was dealt from.
    _field->ChipsTypes = _chipsTypes;
    return _field;
}

}
