/*
 * Registers the content server's configuration and loads it from a fixed asset path.
 */
#include "game/configs/cdn_info_config.h"

#include "engine/assets/assets.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Configs {

REGISTER_TYPE(CdnInfoConfig);

Ref<CdnInfoConfig> CdnInfoConfig::Instance() {
    return Assets::Load<CdnInfoConfig>("builds/cdn_info_config");
}

}
