#pragma once

#include "engine/scene/node.h"
#include "runtime/container.h"

namespace Mahjong::EntryPoint {

/// Fills the container of one session. The scene object is inactive, and is injected afterwards.
struct MahjongSessionInstaller {
    static void Install(Container& container, Node& scene);
};

/// Binds the scene's one T to its class and all its interfaces.
template <class T>
Binding& InstallSceneComponent(Container& container, Node& scene) {
    const Handle<T> component = scene.GetComponentInChildren<T>(Search::All);
    if (!component)
        throw std::runtime_error("The puzzle's scene has no " + TypeName<T>() + ".");
    return container.BindInstance(component.Get());
}

}

namespace Mahjong {
using EntryPoint::InstallSceneComponent;
}
