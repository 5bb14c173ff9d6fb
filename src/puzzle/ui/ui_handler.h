#pragma once

#include "puzzle/api/ui_view.h"
#include "puzzle/ui/fwd.h"
#include "puzzle/ui/handler_animation.h"
#include "runtime/collections.h"

namespace Mahjong::UI {

/// The parts of the screen. `WorldRoot` is among the tiles, and `WorldUI` is a canvas in front of the puzzle's camera;
/// the others lie over the whole screen, and their world positions are screen pixels.
ENUM(ViewRootType, WorldUI = 0, WorldRoot = 1, GameRoot = 2, SafeArea = 3, Popups = 4, Tutorials = 5);

/// Views that are shown, hidden and locked together: one panel, or all the panels of a root.
class IUIHandler : public virtual IDisposable {
public:
    virtual std::vector<Handle<IUIView>> Views() const = 0;
    virtual void SetInteractable(bool value) = 0;
    virtual void SetVisibility(bool value) = 0;
    /// At once, without a move.
    virtual void SetState(bool shown) = 0;
    virtual Task<> Show(ShowTypes type, CancellationToken ct) = 0;
    virtual Task<> Hide(ShowTypes type, CancellationToken ct) = 0;
    /// Answers the panel that now holds the view.
    virtual Handle<IUIHandler> Add(Handle<IUIView> view) = 0;
    virtual void Remove(Handle<IUIView> view) = 0;
};

/// A panel of the scene. Its node also carries an `IHandlerAnimation`. A new move replaces the running one.
class UIMonoHandler final : public Component, public IUIHandler {
public:
    std::vector<Handle<IUIView>> Views() const override;
    void SetInteractable(bool value) override;
    void SetVisibility(bool value) override;
    void SetState(bool shown) override;
    Task<> Show(ShowTypes type, CancellationToken ct) override;
    Task<> Hide(ShowTypes type, CancellationToken ct) override;
    Handle<IUIHandler> Add(Handle<IUIView> view) override;
    void Remove(Handle<IUIView> view) override;
    void Dispose() override;

private:
    /// The scene serves one session after another, and the last may have left the panel hidden.
    void WhenInjected() override { SetState(true); }
    IHandlerAnimation& Animation() const { return *GetComponent<IHandlerAnimation>(); }

    Handle<Node> _root;
    std::vector<Handle<IUIView>> _views;
    CancellationSource _cts;

    FIELDS(_root);
};

class IUIHandlerContainer : public virtual Object {
public:
    /// The panel for the views of that interface, or none.
    virtual Handle<IUIHandler> Get(ViewRootType root, TypeId view) const = 0;
    virtual std::vector<Handle<IUIHandler>> GetAll(ViewRootType root) const = 0;
};

/// Knows the scene's panels.
class UIHandlerContainer final : public Component, public IUIHandlerContainer {
public:
    Handle<IUIHandler> Get(ViewRootType root, TypeId view) const override;
    std::vector<Handle<IUIHandler>> GetAll(ViewRootType root) const override;

private:
    struct Pair {
        /// A view interface. A pair that names none takes whatever the pairs before it have not.
        std::string View;
        Handle<UIMonoHandler> Handler;

        FIELDS(View, Handler);
    };

    std::vector<Pair> PairsOf(ViewRootType root) const;

    std::vector<Pair> _gameHandlers;
    std::vector<Pair> _worldHandlers;
    Handle<UIMonoHandler> _safeAreaHandler;
    Handle<UIMonoHandler> _popupsRootHandler;
    Handle<UIMonoHandler> _tutorialHandler;
    Handle<UIMonoHandler> _defaultHandler;

    FIELDS(_gameHandlers, _worldHandlers, _safeAreaHandler, _popupsRootHandler, _tutorialHandler, _defaultHandler);
};

/// The panels of one root that this session has put views in; and, for `WorldRoot`, all of them from the start.
class UIRootHandler final : public IUIHandler {
public:
    UIRootHandler(Handle<IUIHandlerContainer> container, ViewRootType rootType);

    std::vector<Handle<IUIView>> Views() const override;
    void SetInteractable(bool value) override;
    void SetVisibility(bool value) override;
    void SetState(bool shown) override;
    Task<> Show(ShowTypes type, CancellationToken ct) override;
    Task<> Hide(ShowTypes type, CancellationToken ct) override;
    /// Throws when the scene has no panel for the view.
    Handle<IUIHandler> Add(Handle<IUIView> view) override;
    void Remove(Handle<IUIView> view) override;
    void Dispose() override;

private:
    /// Each once, though several interfaces may share one.
    std::vector<Handle<IUIHandler>> Panels() const;

    OrderedMap<TypeId, Handle<IUIHandler>> _handlers;
    Handle<IUIHandlerContainer> _container;
    ViewRootType _rootType;
};

}
