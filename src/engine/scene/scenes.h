#pragma once

#include "engine/scene/component.h"

namespace Pelagrin {

/// A scene on its way in. It replaces the active one once it is ready and activation is allowed.
class SceneLoad final : public Object {
public:
    bool AllowActivation = true;
    bool IsReady() const { return _ready; }
    /// Ends when the scene is the active one.
    Task<> Completion() const { return _completion; }

private:
    friend class Scenes;

    Task<> Run(std::string name, Ref<Container> container);
    Task<> ReadAhead(std::string name);

    Task<> _completion;
    bool _ready = false;
    std::vector<std::shared_ptr<const void>> _readAhead;
};

/// The tree of all nodes. The scene called "Name" is the template "scenes/Name", whose children become roots; one
/// called "story/chapter/stage" is the template "story/chapter/stage/scene".
class Scenes {
public:
    static constexpr float FixedStep = 0.02f;

    static const std::vector<Ref<Node>>& Roots() { return MutableRoots(); }
    static const std::string& ActiveName();

    /// Destroys the roots that do not survive scene loads, and makes the scene's, injected by `container`.
    static void Load(std::string name, Borrowed<Container> container = nullptr);
    /// The same with a template from elsewhere: a story stage, which lives in its own folder.
    static void Load(std::string name, const Template& scene, Borrowed<Container> container = nullptr);
    /// Takes at least a frame.
    static Ref<SceneLoad> LoadAsync(std::string name, Borrowed<Container> container = nullptr);
    static Event<>& OnLoaded();
    /// Grows at every frame's end, when the memory of destroyed objects goes: pointers taken since stay safe.
    static std::uint64_t FramesEnded();

    /// The first name of the path is a root or any node under one; see `Node::Find`.
    static Handle<Node> Find(std::string_view path);
    static Handle<Node> FindWithTag(std::string_view tag);
    template <class T>
    static std::vector<Handle<T>> FindAll(Search search = Search::Active) {
        std::vector<Handle<T>> all;
        for (const Ref<Node>& root : Roots()) {
            if (search == Search::All || root->IsActive())
                std::ranges::copy(root->GetComponentsInChildren<T>(search), std::back_inserter(all));
        }
        return all;
    }
    template <class T>
    static Handle<T> FindFirst(Search search = Search::Active) {
        std::vector<Handle<T>> all = FindAll<T>(search);
        return all.empty() ? nullptr : all.front();
    }

private:
    friend class Component;
    friend class Engine;
    friend class Node;

    static std::vector<Ref<Node>>& MutableRoots();
    static void Enlist(Component& component);
    static void DestroyAtFrameEnd(Object& nodeOrComponent);
    /// Memory outlives destruction, so that code still running inside a destroyed object is safe.
    static void KeepUntilFrameEnd(Object& destroyed);

    static void RunFixedUpdates();
    static void RunUpdates();
    static void RunLateUpdates();
    static void RunEach(Component::Updates kind, void (Component::*update)());
    static void EndFrame();
    static void Clear();
};

}
