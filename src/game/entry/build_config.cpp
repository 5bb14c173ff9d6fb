/*
 * Registers the two build configurations and loads each from its own fixed path, so either can be
 * read without the other.
 */
#include "game/entry/build_config.h"

#include "engine/assets/assets.h"
#include "runtime/type_registry.h"

namespace Package::Builds {

REGISTER_TYPE(BuildInfoConfig);
REGISTER_TYPE(BuildEnvironmentConfig);

Ref<BuildInfoConfig> BuildInfoConfig::Instance() {
    return Assets::Load<BuildInfoConfig>("shell/build_info");
}

Ref<BuildEnvironmentConfig> BuildEnvironmentConfig::Instance() {
    return Assets::Load<BuildEnvironmentConfig>("shell/build_environment");
}

}
