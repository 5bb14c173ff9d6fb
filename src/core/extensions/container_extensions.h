#pragma once

#include "runtime/container.h"

namespace Pelagrin::Core::Extensions {

/// Lets an installer read as a list of roles. Each binds one instance to its class and all its interfaces; further
/// arguments go to the constructor.
inline namespace ContainerExtensions {

/// Made when first asked for.
template <class T, class... Args>
Binding& InstallService(Container& container, Args... args) {
    return container.Bind<T>(std::move(args)...);
}

/// Made when the container starts.
template <class T, class... Args>
Binding& InstallRule(Container& container, Args... args) {
    return InstallService<T>(container, std::move(args)...).Eager();
}

template <class T>
Binding& InstallFactory(Container& container) {
    return InstallService<T>(container);
}

/// An object that exists: a configuration asset or a scene component.
template <class T = Object>
Binding& InstallRegistry(Container& container, std::type_identity_t<Borrowed<T>> instance) {
    return container.BindInstance(instance);
}

template <class T>
Binding& InstallModel(Container& container) {
    return InstallService<T>(container);
}

template <class T = Object>
Binding& InstallModel(Container& container, std::type_identity_t<Borrowed<T>> instance) {
    return InstallRegistry<T>(container, instance);
}

/// Subscribers hear the signal on the next tick.
template <class T>
void InstallSignalAsync(Container& container) {
    container.Signals().Declare<T>(SignalDelivery::NextTick);
}

/// Subscribers hear the signal inside the call that fires it.
template <class T>
void InstallSignalSync(Container& container) {
    container.Signals().Declare<T>(SignalDelivery::Immediate);
}

}

}

namespace Pelagrin {
using namespace Core::Extensions::ContainerExtensions;
}
