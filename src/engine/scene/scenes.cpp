/*
 * Keeps the process-wide list of root nodes and drives the components in it through each frame.
 * Loading builds a template under a temporary holder and moves its children up to be roots.
 * Components that are enlisted wait in one list, which the update passes walk and EndFrame prunes.
 * Destruction asked for during a frame is queued and carried out in EndFrame, and the memory is
 * let go last, so EndFrame has to follow the update passes.
 */
#include "engine/scene/scenes.h"

#include "engine/scene/blueprint.h"
#include "engine/skeleton/skeleton_animation.h"
#include "runtime/container.h"
#include "runtime/diagnostics.h"

namespace Pelagrin {

namespace {

// Updating holds each component once, guarded by its `_listed` flag. Condemned objects still await
// destruction at the end of the frame; Destroyed ones are through with it and are held just for
// their memory.
struct SceneState {
    std::string ActiveName;
    std::vector<Ref<Node>> Roots;
    std::vector<Ref<Component>> Updating;
    std::vector<Ref<Object>> Condemned;
    std::vector<Ref<Object>> Destroyed;
    Event<> OnLoaded;
    float FixedTimeOwed = 0;
};

SceneState& State() {
    // Never deleted, so the state can still be reached by destructors that run while the process
    // exits.
    static auto* state = new SceneState;
    return *state;
}

Node* FindTagged(const std::vector<Ref<Node>>& nodes, std::string_view tag) {
    for (const Ref<Node>& node : nodes) {
        // An inactive node hides its whole subtree from the search.
        if (!node->IsActive())
            continue;
        if (Node* found = node->Tag == tag ? node.Get() : FindTagged(node->Children(), tag))
            return found;
    }
    return nullptr;
}

std::string TemplatePathOf(const std::string& name) {
    // A name with a folder in it is a story stage's, whose scene lives in the stage's folder.
    return name.find('/') == std::string::npos ? "scenes/" + name : name + "/scene";
}

/// The skeletons that the scene's template names, each once.
void CollectSkeletons(const NodeBlueprint& node, std::vector<std::string>& paths) {
    for (const std::shared_ptr<const ComponentBlueprint>& component : node.Components) {
        if (!component->Type || component->Type->Id != TypeId::Of<SkeletonAnimation>())
            continue;
        // Later layers override earlier ones, so the last layer that names a skeleton decides.
        const Json* named = nullptr;
        for (const BlueprintLayer& layer : component->Layers) {
            const Json* value = layer.Values.IsObject() ? layer.Values.Find("skeleton") : nullptr;
            if (value && value->IsString())
                named = value;
        }
        if (named && std::ranges::find(paths, named->AsString()) == paths.end())
            paths.push_back(named->AsString());
    }
    for (const NodeBlueprint& child : node.Children)
        CollectSkeletons(child, paths);
}

}

// What the scene is made of is read ahead, its template in one frame and each skeleton in one more, and held until
// the scene is made: read in the frame that makes the scene, a story stage's people made it the dearest frame of its
// entry. A failure here is left for the making of the scene to report.
Task<> SceneLoad::ReadAhead(std::string name) {
    std::vector<std::string> skeletons;
    try {
        CollectSkeletons(*NodeBlueprint::Load(TemplatePathOf(name)), skeletons);
    } catch (const std::exception&) {
        co_return;
    }
    for (const std::string& skeleton : skeletons) {
        co_await NextFrame();
        try {
            _readAhead.push_back(SkeletonAsset::Load(skeleton).Data);
        } catch (const std::exception&) {
        }
    }
}

Task<> SceneLoad::Run(std::string name, Ref<Container> container) {
    // The first wait lets the caller of LoadAsync have the load in hand, and clear
    // AllowActivation, before the scene can be made.
    co_await NextFrame();
    co_await ReadAhead(name);
    _ready = true;
    while (!AllowActivation)
        co_await NextFrame();
    Scenes::Load(name, container);
    // Let go only after the load, so the data is still held while the scene's components ask for
    // it.
    _readAhead.clear();
}

const std::string& Scenes::ActiveName() {
    return State().ActiveName;
}

std::vector<Ref<Node>>& Scenes::MutableRoots() {
    return State().Roots;
}

void Scenes::Load(std::string name, Borrowed<Container> container) {
    const std::string path = TemplatePathOf(name);
    Load(name, Template::Load(path), container);
}

void Scenes::Load(std::string name, const Template& scene, Borrowed<Container> container) {
    // Walks a copy, because destroying a root changes the list of roots.
    for (const Ref<Node>& root : std::vector(Roots())) {
        if (!root->_survivesSceneLoads)
            root->DestroyNow();
    }
    State().ActiveName = std::move(name);
    // The scene is built under an inactive holder, so all its nodes exist with their fields read
    // and injected before the first one becomes a root. OnLoaded fires after the holder is gone.
    Handle<Node> holder = scene.InstantiateInactive(nullptr, container);
    for (const Ref<Node>& root : std::vector(holder->Children()))
        root->SetParent(nullptr);
    holder->DestroyNow();
    OnLoaded().Invoke();
}

Event<>& Scenes::OnLoaded() {
    return State().OnLoaded;
}

Ref<SceneLoad> Scenes::LoadAsync(std::string name, Borrowed<Container> container) {
    Ref<SceneLoad> load = Make<SceneLoad>();
    load->_completion = load->Run(std::move(name), container.Get());
    return load;
}

Handle<Node> Scenes::Find(std::string_view path) {
    for (const Ref<Node>& root : Roots()) {
        if (path == root->Name())
            return root;
        // For the root "World", the path "World/Door" is looked up as "Door"; under other roots
        // the whole path is tried.
        bool fromRoot = path.starts_with(root->Name() + "/");
        if (Handle<Node> found = root->Find(fromRoot ? path.substr(root->Name().size() + 1) : path))
            return found;
    }
    return nullptr;
}

Handle<Node> Scenes::FindWithTag(std::string_view tag) {
    return FindTagged(Roots(), tag);
}

void Scenes::Enlist(Component& component) {
    // A component without updates is still listed until it has started, since RunEach is what
    // calls WhenStarted. `_listed` is set only when the first test passes, and it keeps out
    // duplicates.
    if ((component._updates != 0 || !component._started) && !std::exchange(component._listed, true))
        State().Updating.emplace_back(&component);
}

void Scenes::DestroyAtFrameEnd(Object& nodeOrComponent) {
    State().Condemned.emplace_back(&nodeOrComponent);
}

void Scenes::KeepUntilFrameEnd(Object& destroyed) {
    State().Destroyed.emplace_back(&destroyed);
}

void Scenes::RunEach(Component::Updates kind, void (Component::*update)()) {
    std::vector<Ref<Component>>& updating = State().Updating;
    // The count is fixed beforehand, so components enlisted during the pass wait for the next one.
    // Indexing is needed because such an enlistment can reallocate the vector.
    for (size_t i = 0, count = updating.size(); i < count; ++i) {
        Component& component = *updating[i];
        // Whichever pass first meets a running component starts it, even if that pass is not a
        // kind it updates in.
        if (component._running && !std::exchange(component._started, true))
            component.Call(&Component::WhenStarted);
        if (component._running && (component._updates & kind))
            component.Call(update);
    }
}

void Scenes::RunFixedUpdates() {
    // Time that does not fill a step is carried over: a frame of 0.05 runs two steps of 0.02 and
    // leaves 0.01 owed.
    for (State().FixedTimeOwed += FrameTime::Delta(); State().FixedTimeOwed >= FixedStep;
         State().FixedTimeOwed -= FixedStep)
        RunEach(Component::FixedUpdates, &Component::FixedUpdate);
}

void Scenes::RunUpdates() {
    RunEach(Component::FrameUpdates, &Component::Update);
}

void Scenes::RunLateUpdates() {
    RunEach(Component::LateUpdates, &Component::LateUpdate);
}

namespace {

std::uint64_t framesEnded = 0;

}

std::uint64_t Scenes::FramesEnded() {
    return framesEnded;
}

void Scenes::EndFrame() {
    ++framesEnded;
    // Destroying can condemn more objects, so this repeats until none are left. Each round takes
    // the list away first, so additions do not disturb the loop.
    while (!State().Condemned.empty()) {
        for (const Ref<Object>& condemned : std::exchange(State().Condemned, {})) {
            if (Ref<Node> node = condemned.As<Node>()) {
                node->DestroyNow();
            } else if (Ref<Component> component = condemned.As<Component>(); !component->IsDestroyed()) {
                component->FinishDestruction();
                std::erase(component->_node->_components, component);
            }
        }
    }
    std::erase_if(State().Updating, [](const Ref<Component>& component) {
        // The flag is worked out anew and must agree with membership: a dropped component can be
        // enlisted again later. Destroyed ones are passed on to Destroyed, so that none is freed
        // in the middle of the erasing.
        component->_listed = component->_running && (component->_updates != 0 || !component->_started);
        if (!component->_listed && component->IsDestroyed())
            KeepUntilFrameEnd(*component);
        return !component->_listed;
    });
    // The list is swapped out before its references are released, so a destructor that leads to
    // KeepUntilFrameEnd adds to a new, empty list.
    std::exchange(State().Destroyed, {});
}

void Scenes::Clear() {
    // The extra Ref holds the root while its own entry leaves the list.
    while (!Roots().empty())
        Ref(Roots().back())->DestroyNow();
    // Flushes what the destruction queued before the state, including the listeners of OnLoaded,
    // is reset.
    EndFrame();
    std::exchange(State(), {});
}

}
