#pragma once

#include "core/pools/reset.h"
#include "engine/scene/component.h"
#include "puzzle/chip/chip.h"

namespace Mahjong::Chip {

/// The group from which the tile's type was dealt. The shuffle deals it again by this.
class ProfileContainer : public Component, public Core::PoolSystem::IReset {
public:
    static constexpr int MAX_LAYER = 99;
    static constexpr int MAX_PRIORITY = 100;

    ChipGroupProfile Profile;

    void Apply(const ChipGroupProfile& element) { Profile = element; }
    /// For a type that the level fixes: it is dealt last, to any layer.
    void Assigned(const std::string& type) { Profile = {type, 0, {0, MAX_LAYER}, MAX_PRIORITY}; }
    void ResetState() override { Profile = {}; }
};

/// The places below the field to which boosters return tiles.
class IFieldDischarge : public virtual Object {
public:
    virtual void Remove(int i, int j) = 0;
};

/// Remembers the return place that the tile occupies.
class LastThreeBehaviour : public Component, public Core::PoolSystem::IReset {
public:
    Handle<IFieldDischarge> fieldDischarge;
    int i = 0;
    int j = 0;
    bool inSlot = false;
    bool wasInSlot = false;

    void Add(int row, int column);
    /// Frees the place, if the tile holds one.
    void Remove();
    void ResetState() override;
};

}
