#pragma once

#include "core/resource_system/resource_case.h"
#include "engine/render/sprite.h"
#include "engine/scene/template.h"

namespace Pelagrin::Core::Services {
class ILocalization;
}
namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}
namespace Pelagrin::Core::Tooltips {
class ITooltipController;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}
namespace Pelagrin::Game::Features::Player {
class IAvatarService;
}

/// The records that the leaderboard lists exchange.
namespace Pelagrin::Game::Features::Events::LeaderboardScroller {

/// What was tapped in a row.
ENUM(LeaderboardActionType, Player = 0, Reward = 1);

/// The services that the rows use; any may be missing.
struct LeaderboardContext {
    Ref<Core::Services::ILocalization> Localization;
    Ref<Player::IAvatarService> AvatarService;
    Ref<Core::Tooltips::ITooltipController> TooltipController;
    Ref<Core::SoundSystem::ISoundService> SoundService;
    Ref<Core::Vibration::IVibrate> Vibrate;
};

struct LeaderboardPlayer {
    std::string PlayerName;
    bool IsPlayer = false;
    /// The place, from 1.
    int Position = 0;
    int CupsCount = 0;
    Core::ResourceSystem::ResourceBundle ResourceBundle;
    Sprite Avatar;
    Template AnimatedAvatar;
    std::string AvatarId;
};

struct Leaderboard {
    int CurrentPosition = 0;
    std::vector<LeaderboardPlayer> Players;
    bool IsResult = false;
};

/// One row as the list shows it. `Index` is the row's index in the list.
struct LeaderboardArgs {
    int Index = 0;
    std::string PlayerName;
    int Position = 0;
    int CupCount = 0;
    bool IsPlayer = false;
    std::shared_ptr<const LeaderboardContext> Context;
    Core::ResourceSystem::ResourceBundle ResourceBundle;
    Template AnimatedAvatar;
    Sprite Avatar;
    std::string AvatarId;
};

struct LeaderboardItemArgs {
    LeaderboardActionType Type{};
    LeaderboardArgs Data;
};

/// The cell indexes of the player's current place and of the place shown last time, shared by every leaderboard list.
/// The code that opens a leaderboard sets both.
struct LeaderboardStorage {
    static inline int CurrentPosition = 0;
    static inline int LastPosition = 0;
};

}
