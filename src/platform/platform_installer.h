#pragma once

#include "platform/platform_settings.h"
#include "runtime/container.h"

namespace Pelagrin::Platform {

struct PlatformInstaller {
    /// Binds the desktop stand-ins and their settings. They belong in the root container: the entry object needs the
    /// SDK before the global container exists.
    static void Install(Container& container, Ref<PlatformSettings> settings);
    /// The container of the latest `Install`; throws when there is none.
    static Container& Home();
};

/// For static utilities, which have nothing to be injected into: `Platform::Get<IDevice>()->Language()`.
template <class T>
Ref<T> Get() {
    return PlatformInstaller::Home().Resolve<T>();
}

}
