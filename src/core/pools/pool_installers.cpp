/*
 * Binds one pool system built from all loaded configurations; it must be bound before the local
 * installer resolves it.
 */
#include "core/pools/pool_installers.h"

#include "core/extensions/container_extensions.h"
#include "core/pools/pool_registry.h"

namespace Pelagrin::Core::PoolSystem {

void PoolSystemGlobalInstaller::Install(Container& container) {
    InstallService<PoolSystem>(container, Assets::LoadAll<PoolSystemConfig>());
}

void PoolSystemLocalInstaller::Install(Container& container) {
    container.Resolve<PoolSystem>()->SetContainer(container);
}

}
