#pragma once

#include "puzzle/ui/ui_handler.h"
#include "runtime/inject.h"

namespace Mahjong::UI {

class IMahjongUIFactory;
class IUIProvider;

/// Makes the views of one session, each by its interface, and moves the whole screen.
class IUIManager : public virtual IDisposable {
public:
    /// Empty, with an error in the log, when no `UIConfig` names the interface.
    template <class T>
    Handle<T> Create() {
        return CreateView(TypeId::Of<T>()).template As<T>();
    }

    /// The controller's constructor takes `extra` and then the view's handle. The session owns the controller.
    /// Empty when the view could not be made.
    template <class TController, class TView, class... Extra>
    Ref<TController> CreateWithController(Extra&&... extra) {
        const Handle<TView> view = Create<TView>();
        if (!view)
            return nullptr;
        const Ref<TController> controller = New<TController>(std::forward<Extra>(extra)..., view);
        Own(controller);
        return controller;
    }

    /// The first view made under T. None once any view made under T has been disposed.
    template <class T>
    Handle<T> Get() const {
        return First(TypeId::Of<T>()).View.template As<T>();
    }

    /// The panel of that view.
    template <class T>
    Handle<IUIHandler> GetHandler() const {
        return First(TypeId::Of<T>()).Handler;
    }

    virtual Handle<IUIHandler> GetHandler(ViewRootType root) const = 0;
    virtual void SetInteractable(bool value) = 0;
    virtual void SetVisibility(bool value) = 0;
    virtual Task<> HideAll(CancellationToken ct) = 0;
    virtual Task<> ShowAll(CancellationToken ct) = 0;
    /// At once, without a move.
    virtual void SetState(bool shown) = 0;

protected:
    struct ViewPair {
        Handle<IUIView> View;
        Handle<IUIHandler> Handler;
    };

    virtual Handle<IUIView> CreateView(TypeId type) = 0;
    virtual ViewPair First(TypeId type) const = 0;
    virtual void Own(Ref<Object> controller) = 0;
};

class UIManager final : public IUIManager {
public:
    UIManager();

    using IUIManager::GetHandler;
    Handle<IUIHandler> GetHandler(ViewRootType root) const override { return _handlers.GetOrDefault(root); }
    void SetInteractable(bool value) override;
    void SetVisibility(bool value) override;
    Task<> HideAll(CancellationToken ct) override;
    Task<> ShowAll(CancellationToken ct) override;
    void SetState(bool shown) override;
    /// Disposes the views. It may be called again.
    void Dispose() override;

private:
    Handle<IUIView> CreateView(TypeId type) override;
    ViewPair First(TypeId type) const override;
    void Own(Ref<Object> controller) override { _controllers.push_back(std::move(controller)); }
    void TryRemove(const ViewPair& pair);

    Inject<IUIProvider> _uiProvider;
    Inject<IMahjongUIFactory> _uiFactory;
    Inject<IUIHandlerContainer> _handlerContainer;
    OrderedMap<TypeId, std::vector<ViewPair>> _views;
    OrderedMap<ViewRootType, Ref<UIRootHandler>> _handlers;
    std::vector<Ref<Object>> _controllers;
};

}
