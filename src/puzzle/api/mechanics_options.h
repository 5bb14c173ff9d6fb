/*
 * Describes, as plain serialisable data, which tiles of a stage carry which blockers. Tiles are
 * named by `CardGUID` throughout, so the options hold no links to live tiles. Blockers that need
 * only a list of tiles share `GuidOptions`, while those with pairs, groups or a state of their own
 * have a separate struct. `MechanicsOptions` gathers them all for one stage.
 */
#pragma once

#include "puzzle/api/card_guid.h"

namespace Mahjong::API {

/// The tiles that carry one kind of blocker.
struct GuidOptions {
    std::vector<CardGUID> ChipsGuids;
    FIELDS(ChipsGuids);

    const std::vector<CardGUID>& Guids() const { return ChipsGuids; }
};

// Each chain adds a list of numbers to its tile, so a bare list of tiles would not do.
struct ChainOptions {
    struct Chain {
        CardGUID Guid;
        std::vector<int> Parts;
        FIELDS(Guid, Parts);
    };
    std::vector<Chain> Chains;
    FIELDS(Chains);
};

// Ties one key to one lock per group; `ArtifactOptions` is the form that allows several keys for a
// lock.
struct KeyLockOptions {
    struct Group {
        CardGUID Key;
        CardGUID Lock;
        FIELDS(Key, Lock);
    };
    std::vector<Group> Groups;
    FIELDS(Groups);
};

struct CurtainOptions {
    struct Curtain {
        CardGUID Guid;
        // Closed unless the data sets it.
        bool Opened = false;
        FIELDS(Guid, Opened);
    };
    std::vector<Curtain> Curtains;
    FIELDS(Curtains);
};

struct MapOptions {
    struct Item {
        CardGUID Guid;
        int Order = 0;
        FIELDS(Guid, Order);
    };
    struct Group {
        std::vector<Item> Items;
        FIELDS(Items);
    };
    std::vector<Group> Groups;
    FIELDS(Groups);
};

struct BubbleOptions {
    struct Group {
        std::vector<CardGUID> Cards;
        FIELDS(Cards);
    };
    std::vector<Group> Groups;
    FIELDS(Groups);
};

struct ArtifactOptions {
    struct Group {
        CardGUID Lock;
        std::vector<CardGUID> Keys;
        FIELDS(Lock, Keys);
    };
    std::vector<Group> Groups;
    FIELDS(Groups);
};

struct GeneratorOptions {
    struct Group {
        CardGUID Generator;
        CardGUID Conveyor;
        FIELDS(Generator, Conveyor);
    };
    std::vector<Group> Groups;
    FIELDS(Groups);
};

/// The blockers of one stage.
struct MechanicsOptions {
    // Held apart from the options below: nothing in this struct ties a kind listed here to a
    // filled option, or the reverse.
    std::vector<MechanicsTypes> ActiveMechanics;
    GuidOptions IceOptions;
    GuidOptions StoneOptions;
    GuidOptions QuestionBoxOptions;
    GuidOptions GullOptions;
    // The `API::` prefix is needed because the field bears its type's name, which inside the class
    // would otherwise change its meaning.
    API::ChainOptions ChainOptions;
    GuidOptions GrassOptions;
    API::KeyLockOptions KeyLockOptions;
    API::CurtainOptions CurtainOptions;
    GuidOptions JellyOptions;
    API::MapOptions MapOptions;
    API::BubbleOptions BubbleOptions;
    GuidOptions CloudOptions;
    API::ArtifactOptions ArtifactOptions;
    API::GeneratorOptions GeneratorOptions;
    FIELDS(ActiveMechanics, IceOptions, StoneOptions, QuestionBoxOptions, GullOptions, ChainOptions, GrassOptions,
           KeyLockOptions, CurtainOptions, JellyOptions, MapOptions, BubbleOptions, CloudOptions, ArtifactOptions,
           GeneratorOptions);

    /// Null for a mechanic that needs more than a list of tiles.
    const GuidOptions* GetOptions(MechanicsTypes mechanic) const;
};

}
