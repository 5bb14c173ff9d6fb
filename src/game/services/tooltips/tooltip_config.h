#pragma once

#include "core/tooltips/tooltip_controller.h"
#include "engine/assets/assets.h"
#include "engine/render/sprite.h"

namespace Pelagrin::Game::Services {

struct TooltipOffsets {
    /// From what the bubble points at to the tip of its tail.
    Vec2 SpawnOffset;
    /// The margin to the screen's left and right edges.
    float ScreenBordersOffset = 0;

    FIELDS(SpawnOffset, ScreenBordersOffset);
};

struct TooltipConfig : Object {
    static constexpr const char* AssetPath = "tooltips/tooltips";

    OrderedMap<Core::Tooltips::TooltipType, TooltipOffsets> Offsets;
    OrderedMap<Core::ResourceSystem::ResourceType, Sprite> RewardIcons;
    /// The avatars that have a moving figure, in a pool of their id.
    std::vector<std::string> AnimatedAvatars;

    FIELDS(Offsets, RewardIcons, AnimatedAvatars);
};

}
