#pragma once

#include "puzzle/mechanics/blockers/blocker_factory.h"
#include "puzzle/mechanics/blockers/blockers_locator.h"

namespace Mahjong::Mechanics {

class BoosterAwaiterService;

/// Makes and registers one mechanic's blockers. A placement whose tile is missing is skipped.
class IBlockerCreator : public virtual Object {
public:
    virtual void CreateBlockers(IField& field, const MechanicsOptions& options) = 0;
};

/// For the keys, which come with their locks.
class EmptyBlockerCreator : public IBlockerCreator {
public:
    explicit EmptyBlockerCreator(MechanicsTypes) {}

    void CreateBlockers(IField& field, const MechanicsOptions& options) override {}
};

class BlockersCreatorBase : public IBlockerCreator {
public:
    explicit BlockersCreatorBase(MechanicsTypes mechanicsType) : _mechanicsType(mechanicsType) {}

protected:
    /// Makes `T(target, view, data...)` with a view of this mechanic, and registers it. Empty when there is no view.
    template <class T, class Target, class... Data>
    Ref<T> Place(const Target& target, Data&&... data) {
        return PlaceAs<T>(_mechanicsType, target, std::forward<Data>(data)...);
    }
    template <class T, class Target, class... Data>
    Ref<T> PlaceAs(MechanicsTypes type, const Target& target, Data&&... data) {
        const Ref<T> blocker = _blockerFactory->Create<T>(target, type, std::forward<Data>(data)...);
        if (blocker)
            _blockersLocator->Add(blocker);
        return blocker;
    }

    /// Those of the named tiles that the field has, in order.
    static ChipList FindChips(const IField& field, const std::vector<CardGUID>& guids);
    /// The same, for a mechanic whose options are only a list of tiles.
    ChipList ListedChips(const IField& field, const MechanicsOptions& options) const;

    const MechanicsTypes _mechanicsType;
    Inject<BlockersLocator> _blockersLocator;
    Inject<BlockerFactory> _blockerFactory;
    Inject<BoosterAwaiterService> _boosterAwaiter;
};

/// Puts a T on every tile that the mechanic's options list.
template <class T>
class SimpleBlockerCreator : public BlockersCreatorBase {
public:
    using BlockersCreatorBase::BlockersCreatorBase;

    void CreateBlockers(IField& field, const MechanicsOptions& options) override {
        for (const Handle<IChip>& chip : ListedChips(field, options))
            Place<T>(chip);
    }
};

}
