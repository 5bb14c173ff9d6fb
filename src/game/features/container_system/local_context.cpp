/*
 * Keeps one current local container together with its scene node, replaces both on each install,
 * and registers the provider that hands the container out.
 */
#include "game/features/container_system/local_context.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Features::ContainerSystem {

namespace {

Handle<Container> current;

}

Ref<Container> LocalContext::Current() {
    return current && !current->IsDisposed() ? current.Lock() : nullptr;
}

Ref<Container> LocalContext::Install(Container& parent, Installer install) {
    Clear();
    Ref<Container> container = parent.CreateChild();
    // Set before `install` runs, so code called from there that asks for `Current` gets the new
    // container.
    current = container;
    _node = Node::Create("LocalContext");
    _node->SurviveSceneLoads();
    container->InjectInto(*_node);

    install(*container, *_node);
    return container;
}

void LocalContext::Clear() {
    if (Ref<Container> container = Current())
        container->Dispose();
    if (_node)
        _node->DestroyNow();
}

REGISTER_SERVICE(GlobalServices, LocalContainerProvider);

}
