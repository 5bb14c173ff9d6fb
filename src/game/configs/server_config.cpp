/*
 * Registers the sign-in configuration and loads it from one fixed asset path.
 */
#include "game/configs/server_config.h"

#include "engine/assets/assets.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Configs {

REGISTER_TYPE(ServerConfig);

Ref<ServerConfig> ServerConfig::Instance() {
    return Assets::Load<ServerConfig>("builds/server_config");
}

}
