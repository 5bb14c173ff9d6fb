/*
 * Describes boosters for the store: callers ask an interface by booster type, and the collection
 * answers from its list of entries.
 */
#pragma once

#include "engine/assets/assets.h"
#include "engine/render/sprite.h"
#include "puzzle/api/booster_type.h"

namespace Mahjong::API {

/// How the store presents a booster.
struct BoosterConfig {
    API::BoosterType BoosterType = BoosterType::none;
    Sprite StoreIcon;
    Sprite StoreIconShine;
    std::string TitleKey;
    std::string DescriptionKey;
    FIELDS(BoosterType, StoreIcon, StoreIconShine, TitleKey, DescriptionKey);
};

class IBoosterMetaProvider : public virtual Object {
public:
    /// Null when there is none.
    virtual const BoosterConfig* Get(BoosterType boosterType) const = 0;
};

class BoosterCollectionConfig : public IBoosterMetaProvider {
public:
    // The pointer aims into `_boosterConfigs`, so it holds only while the collection lives and its
    // list stays unchanged.
    const BoosterConfig* Get(BoosterType boosterType) const override;

private:
    std::vector<BoosterConfig> _boosterConfigs;
    FIELDS(_boosterConfigs);
};

}
