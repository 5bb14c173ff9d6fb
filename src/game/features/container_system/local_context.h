#pragma once

#include "core/views/local_container_provider.h"
#include "engine/scene/node.h"

namespace Pelagrin::Game::Features::ContainerSystem {

/// The home of the local container, which holds the features. It outlives scene loads, and is emptied and filled anew
/// when the game starts over while the global services stay.
class LocalContext final : public Object {
public:
    using Installer = void (*)(Container& container, Node& contextNode);

    /// Empty before the first build, and between `Clear` and the next.
    static Ref<Container> Current();

    /// Installs the bindings into a new child of `parent`, which becomes the current one; `Container::Build` then
    /// makes its eager objects, a share of each frame.
    Ref<Container> Install(Container& parent, Installer install);
    /// Disposes the container and destroys whatever the features keep under the context's node.
    void Clear();

private:
    Handle<Node> _node;
};

class LocalContainerProvider final : public Core::ViewSystem::ILocalContainerProvider {
public:
    Ref<Container> GetLocalContainer() const override { return LocalContext::Current(); }
};

}
