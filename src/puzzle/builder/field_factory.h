/*
 * Builds fields from pooled tiles: the field factory works out each tile's place and sets the tile
 * up, and the chip factory rents it from the pool and remembers it. Disposing the field factory
 * passes on to the chip factory, which returns what it rented.
 */
#pragma once

#include "core/pools/pool_system.h"
#include "puzzle/builder/field_builder.h"
#include "puzzle/field/mahjong_root.h"

namespace Mahjong::Builder {

class FieldFactory : public IFieldFactory {
public:
    Ref<FieldInstance> Create(const LevelData& levelData, Vec2 offset) override;
    Task<Ref<FieldInstance>> CreateHidden(LevelData levelData, Vec2 offset, CancellationToken ct) override;
    void Show(FieldInstance& field) override;
    void Reveal(FieldInstance& field) override;
    void Dispose() override { _chipFactory->Dispose(); }

private:
    Handle<IChip> CreateChip(const ChipLocation& location, Vec2 offset, bool shown);

    Inject<IMahjongRoot> _root;
    Inject<IChipFactory> _chipFactory;
};

class ChipPoolFactory : public IChipFactory {
public:
    Handle<IChip> Create(Vec2 position, Node& parent, bool shown) override;
    void Dispose() override;

private:
    Inject<Core::PoolSystem::IPoolSystem> _poolSystem;
    // Members are initialised in the order of their declaration, so `_poolSystem` must stay above
    // this line, which already calls it.
    Ref<Core::PoolSystem::IPoolSource<IChip>> _pool = _poolSystem->GetPool<IChip>();
    /// Only these go back: the next session may be renting by the time this one is disposed.
    ChipList _rented;
};

}
