/*
 * Builds the puzzle's scene object and pairs it with a fresh child container for each session. The
 * path runs from an inactive instance of the prefab, through a container filled by the session
 * installer, to the injection of its components; the object stays hidden until `Enable`. Releasing
 * strips out what the level left, so that `Reinitialize` can prepare the same object again.
 */
#include "puzzle/entry_point/mahjong_factory.h"

#include "core/pools/pool_behavior.h"
#include "puzzle/entry_point/session_installer.h"
#include "puzzle/field/mahjong_root.h"
#include "runtime/diagnostics.h"
#include "runtime/format.h"
#include "runtime/scope.h"

namespace Mahjong::API {

REGISTER_TYPE(MahjongConfig);

}

namespace Mahjong::EntryPoint {

namespace {

/// A component that cannot be injected costs only itself.
void InjectEach(Node& node, Container& container) {
    // Listed before anything is injected, so nodes that an injected component adds directly under
    // this one are not walked.
    const std::vector<Ref<Node>> children = node.Children();
    container.GetScope().Adopt(node);
    for (const Ref<Component>& component : std::vector(node.Components())) {
        try {
            container.InjectInto(*component);
        } catch (const std::exception& error) {
            Diagnostics::Error(Format("{0} error: {1}", TypeNameOf(*component), error));
        }
    }
    for (const Ref<Node>& child : children)
        InjectEach(*child, container);
}

/// The next session would otherwise show these, and take pooled objects into a scope that they outlive.
void ClearLeftovers(Node& scene) {
    // Pooled objects go back first, since the loop below destroys whatever is still under the two
    // roots.
    for (const auto& pooled : scene.GetComponentsInChildren<Core::PoolSystem::PoolBehavior>(Search::All)) {
        if (pooled)
            pooled->Return();
    }
    const Handle<IMahjongRoot> roots = scene.GetComponentInChildren<IMahjongRoot>(Search::All);
    for (const Handle<Node>& parent : {roots->Root(), roots->ChipsRoot()}) {
        for (const Ref<Node>& leftover : std::vector(parent->Children()))
            leftover->DestroyNow();
    }
}

}

void MahjongInstance::Enable() const {
    if (Instance)
        Instance->SetActive(true);
}

void MahjongInstance::Release() const {
    // A second release does nothing. This is the usual case: a session releases on its disposal,
    // and `Reinitialize` releases the same instance again before the next one.
    if (Container->IsDisposed())
        return;
    // Hidden while the container is still alive, so whatever the components do on being disabled
    // can still use its services.
    if (Instance)
        Instance->SetActive(false);
    Container->Dispose();
    if (Instance)
        ClearLeftovers(*Instance);
}

MahjongInstance MahjongFactory::CreateInstance() const {
    return Prepare(*CreateScene());
}

Handle<Node> MahjongFactory::CreateScene() const {
    const Handle<Node> scene = _config->MahjongPrefab.InstantiateInactive();
    if (_root)
        scene->SetParent(_root);
    else
        scene->SurviveSceneLoads();
    return scene;
}

MahjongInstance MahjongFactory::Reinitialize(const MahjongInstance& earlier) const {
    earlier.Release();
    // The scene object may have been destroyed since, for example with its parent; a new one is
    // then made.
    return earlier.Instance ? Prepare(*earlier.Instance) : CreateInstance();
}

MahjongInstance MahjongFactory::Prepare(Node& scene) const {
    const Ref<Container> container = _diContainer->CreateChild();
    // The bindings must be in place before the components that ask for them are injected.
    MahjongSessionInstaller::Install(*container, scene);
    InjectEach(scene, *container);
    return {container, &scene};
}

}
