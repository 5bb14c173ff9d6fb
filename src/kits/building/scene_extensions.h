#pragma once

#include "engine/scene/scenes.h"

namespace Vantrel::Building::SceneExtensions {

/// The components on the active objects of the scene, root by root and from the top down.
template <class TComponent>
std::vector<Handle<TComponent>> FindComponents() {
    return Scenes::FindAll<TComponent>(Search::Active);
}

}
