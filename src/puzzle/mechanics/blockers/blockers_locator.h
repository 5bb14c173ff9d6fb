#pragma once

#include "puzzle/mechanics/blockers/chip_graph.h"

namespace Mahjong::Field {
class IFieldManager;
}

namespace Mahjong::Game {
class IChipCollector;
}

namespace Mahjong::Mechanics {

/// Knows which blockers sit on which tile, and is the only writer of `IChip::IsBlocked`. Every list it answers is a
/// copy in the order of registration, and every tile it is asked about may have gone.
class BlockersLocator : public virtual Object {
public:
    /// A blocker has been broken by force, outside its own rules: its controller lets go of what depended on it.
    Event<Ref<IBlocker>> OnBroken;

    /// Turns to a new stage, and forgets the last one's groups.
    void Initialize(Ref<ChipGraph> chipGraph, Ref<IField> field, Ref<Game::IChipCollector> collector,
                    Ref<IFieldManager> fieldManager);
    Game::IChipCollector& Collector() const { return *_collector; }
    IFieldManager& FieldManager() const { return *_fieldManager; }

    /// Blocks nothing until `UpdateChips`.
    void Add(const Ref<IBlocker>& blocker);
    void UpdateChips();
    /// Moves only the registration: the tiles follow when the blocker then changes its target.
    void Change(const Ref<IBlocker>& blocker, const Handle<IChip>& from, const Handle<IChip>& to);
    /// Takes it off its `Targets`.
    void Remove(const Ref<IBlocker>& blocker);
    /// Takes it off one tile. Its `IsBlock` is no longer watched on the others.
    void Remove(const Ref<IBlocker>& blocker, const Handle<IChip>& target);
    /// Removes and disposes it, and raises `OnBroken`.
    void Break(const Ref<IBlocker>& blocker);

    bool Holds(const Ref<IBlocker>& blocker) const;
    bool HasAny() const;
    BlockerList GetBlockers(const Handle<IChip>& chip) const { return _groups.GetOrDefault(chip); }
    BlockerList GetBlockers(MechanicsTypes mechanicsType) const;
    /// The blockers of the mechanic that are of the class T.
    template <class T>
    std::vector<Ref<T>> GetBlockers(MechanicsTypes mechanicsType) const {
        std::vector<Ref<T>> blockers;
        for (const Ref<IBlocker>& blocker : GetBlockers(mechanicsType)) {
            if (Ref<T> typed = blocker.As<T>())
                blockers.push_back(std::move(typed));
        }
        return blockers;
    }
    /// The types of the blockers, then `Rockets` when the field has a firework.
    std::vector<MechanicsTypes> UniqueMechanics() const;

    /// The tiles of any layer that lie left or right of it now, then those above or below, without overlapping it.
    ChipList LoadNeighbours(const Handle<IChip>& chip) const;
    /// Records those neighbours, in both directions.
    void CacheNeighbours(const Handle<IChip>& chip);
    void AddNeighbour(const Handle<IChip>& target, const Handle<IChip>& neighbour);
    ChipList GetDynamicNeighbours(const Handle<IChip>& chip) const;
    ChipList GetStaticNeighbours(const Handle<IChip>& chip) const;
    void UpdateStaticNeighbours(const Handle<IChip>& chip);

    /// The lower tiles under its centre.
    ChipList GetUnder(const Handle<IChip>& chip) const;
    /// The tiles that it covered when the stage began.
    ChipList BlockedBy(const Handle<IChip>& chip) const;
    /// The tiles of any layer that it will overlap once it is at its `RootPosition`.
    ChipList FutureCollide(const Handle<IChip>& target) const;

private:
    void Attach(const Ref<IBlocker>& blocker, const Handle<IChip>& chip);
    bool Detach(const Ref<IBlocker>& blocker, const Handle<IChip>& chip);
    void UpdateChip(const Handle<IChip>& chip);
    void OnBlockerChanged(IBlocker& blocker, bool value);
    ChipNode* NodeOf(const Handle<IChip>& chip) const;
    ChipList FindChips(const std::function<bool(const IChip&)>& matches) const;

    OrderedMap<Handle<IChip>, BlockerList> _groups;
    Ref<ChipGraph> _chipGraph;
    Ref<IField> _field;
    Handle<Game::IChipCollector> _collector;
    Handle<IFieldManager> _fieldManager;
};

}
