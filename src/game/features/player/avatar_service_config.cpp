/*
 * Loads the avatar configuration, installs it in the container and picks the frame that goes with
 * an avatar's type.
 */
#include "game/features/player/avatar_service_config.h"

#include "engine/assets/assets.h"
#include "game/installers/installer_registry.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Player {

using Core::Data::AvatarType;

REGISTER_TYPE(AvatarServiceConfig);

Sprite AvatarServiceConfig::GetMainScreenFrame(AvatarType avatarType) const {
    switch (avatarType) {
    case AvatarType::Common:
        return CommonFrameSprite;
    case AvatarType::Rewarded:
        return RewardedFrameSprite;
    case AvatarType::Calendar:
        return CalendarFrameSprite;
    case AvatarType::Competition:
        return CompetitionFrameSprite;
    }
    // Reached by a value outside the cases above, as a cast from a number can give; GetAvatar lets
    // the exception through to its own caller.
    throw std::out_of_range("avatarType");
}

namespace {

struct AvatarConfigInstaller {
    static void Install(Container& container) {
        InstallRegistry(container, Assets::LoadConfig(AvatarServiceConfig::AssetPath));
    }
};

}

REGISTER_INSTALLER(Registries, AvatarConfigInstaller);

}
