/*
 * Holds the configured avatars with the frame for each type; the avatar service lists avatars in
 * this order.
 */
#pragma once

#include "core/data/avatar.h"

namespace Pelagrin::Game::Features::Player {

struct AvatarServiceConfig : virtual Object {
    static constexpr auto AssetPath = "profile/avatars";

    /// The first entry lends its pictures to the default avatar.
    std::vector<Ref<Core::Data::AvatarImageStorage>> AvatarImageStorage;
    // Frames the default avatar as well, whatever type the first entry has.
    Sprite CommonFrameSprite;
    Sprite RewardedFrameSprite;
    Sprite CalendarFrameSprite;
    Sprite CompetitionFrameSprite;
    FIELDS(AvatarImageStorage, CommonFrameSprite, RewardedFrameSprite, CalendarFrameSprite, CompetitionFrameSprite);

    Sprite GetMainScreenFrame(Core::Data::AvatarType avatarType) const;
};

}
