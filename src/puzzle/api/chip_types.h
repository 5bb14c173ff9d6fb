#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/template.h"
#include "puzzle/api/level_types.h"

namespace Mahjong::API {

/// The look of a tile.
class ChipTypeSO : public virtual Object {
public:
    std::string name;
    Sprite sprite;
    /// An animated face, over the picture or in its place.
    Template skeletonFaceObject;
    bool hideDefaultSprite = true;
    FIELDS(name, sprite, skeletonFaceObject, hideDefaultSprite);
};

/// Gives each type that levels name its look.
class ChipsTypesCollection : public virtual Object {
public:
    struct TypeMigrations {
        std::string Type;
        Ref<ChipTypeSO> ChipType;
        FIELDS(Type, ChipType);
    };
    std::vector<TypeMigrations> Chips;
    FIELDS(Chips);

    /// Empty for an unknown name.
    Ref<ChipTypeSO> GetCardByName(std::string_view name) const;
};

}
