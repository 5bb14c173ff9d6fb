/*
 * Describes avatars in three shapes: the authored entry, the saved state, and the combination that
 * a view shows. The authored and saved shapes each carry an `id` and list their fields, while the
 * view's shape holds the saved state beside its sprites and lists none.
 */
#pragma once

#include "engine/assets/assets.h"
#include "engine/render/sprite.h"
#include "engine/scene/template.h"
#include "runtime/fields.h"
#include "runtime/object.h"

namespace Pelagrin::Core::Data {

// The numbers are written out so that reordering the names does not change their values.
ENUM(AvatarType, Common = 0, Rewarded = 1, Calendar = 2, Competition = 3);
ENUM(AvatarLocationType, None = 0, RewardAds = 1, GameEvent = 2, GoldenCup = 3, GamePlay = 4, Story = 5);
ENUM(AvatarLocationSource, None = 0, Debug = 1, Ads = 2, Tournament = 3, League = 4, LoginWeek = 5, LoginMonth = 6,
     Compensation = 7, Roadmap = 8);

/// What is saved of one avatar.
struct AvatarMeta {
    std::string id;
    bool isOpen = false;
    bool isChecked = false;
    bool IsEmpty = false;
    bool IsAds = false;

    FIELDS(id, isOpen, isChecked, IsEmpty, IsAds);
};

/// One avatar as a view shows it.
struct AvatarData {
    // The member shares its type's name, so the type is written qualified; `Sprite` below needs
    // the same, also for the sprites after it.
    Core::Data::AvatarMeta AvatarMeta;
    Pelagrin::Sprite Sprite;
    std::string ErrorLocalizationKey;
    Pelagrin::Sprite Frame;
    Template AnimatedAvatar;
    Pelagrin::Sprite OverrideAvatar;
};

/// One entry of the authored list of avatars.
struct AvatarImageStorage : Object {
    std::string id;
    Sprite sprite;
    bool IsAdsAvatar = false;
    bool IsEmptyAvatar = false;
    // The empty braces give zero, which is `Common` here and `None` for the location type.
    Core::Data::AvatarType AvatarType{};
    Sprite OverrideLockAvatar;
    Template AnimatedAvatar;
    std::string OpenPlaceLocalizationKey = "ui/avatar/01";
    Core::Data::AvatarLocationType AvatarLocationType{};

    FIELDS(id, sprite, IsAdsAvatar, IsEmptyAvatar, AvatarType, OverrideLockAvatar, AnimatedAvatar,
           OpenPlaceLocalizationKey, AvatarLocationType);
};

}
