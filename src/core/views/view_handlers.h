#pragma once

#include "core/views/controller_model.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::ViewSystem {

class ViewControllerProviderService;
class ViewModel;
class ViewProviderService;

/// Shows and hides the views of one kind.
class IViewHandler : public virtual Object {
public:
    virtual ViewSystem::ViewType ViewType() const = 0;
    /// `input` is empty for a view without one.
    virtual Task<> Show(TypeId type, Ref<Object> input) = 0;
    virtual Task<> HideAllViews() = 0;
    virtual Task<> HideView(TypeId type) = 0;
};

/// A show makes a view, starts its controller and ends; both stay registered until they are hidden.
class BaseViewHandler : public IViewHandler {
public:
    explicit BaseViewHandler(ViewSystem::ViewType viewType) : _viewType(viewType) {}

    ViewSystem::ViewType ViewType() const final { return _viewType; }
    Task<> Show(TypeId type, Ref<Object> input) override;
    Task<> HideAllViews() override;
    Task<> HideView(TypeId type) override;

protected:
    /// Whether a show runs its new controller over the registered view, if there is one.
    virtual bool ReusesView([[maybe_unused]] bool hasInput) const { return false; }
    /// Gets the view, makes its controller and registers both. Empty when either cannot be made.
    Task<Ref<ControllerData>> Open(TypeId type, Ref<Object> input);
    Task<> Close(Ref<ControllerData> data);
    Handle<IAbstractView> LiveView(TypeId type) const;

    Inject<ViewModel> _viewModel;
    Inject<ControllerModel> _controllerModel;

private:
    Inject<ViewProviderService> _viewProvider;
    Inject<ViewControllerProviderService> _controllerProvider;
    ViewSystem::ViewType _viewType;
};

/// A show lasts as long as its view: it ends when the controller's flow has ended and the view has closed.
class OneShotHandler : public BaseViewHandler {
public:
    using BaseViewHandler::BaseViewHandler;

    Task<> Show(TypeId type, Ref<Object> input) override;
};

template <class TBase, ViewType Kind>
class HandlerOf : public TBase {
public:
    HandlerOf() : TBase(Kind) {}
};

class DefaultHandler final : public HandlerOf<OneShotHandler, ViewType::None> {};
class PopupHandler final : public HandlerOf<OneShotHandler, ViewType::Popup> {};
class PanelHandler final : public HandlerOf<OneShotHandler, ViewType::Panel> {};
class WidgetHandler final : public HandlerOf<BaseViewHandler, ViewType::Widget> {};
class LoaderHandler final : public HandlerOf<BaseViewHandler, ViewType::Loader> {};
class TutorialHandler final : public HandlerOf<BaseViewHandler, ViewType::Tutorial> {};

class ButtonHandler final : public HandlerOf<BaseViewHandler, ViewType::Button> {
    bool ReusesView(bool) const override { return true; }
};

/// A hidden screen is only stopped, and stays registered.
class ScreenHandler final : public HandlerOf<BaseViewHandler, ViewType::Screen> {
public:
    Task<> HideView(TypeId type) override;

private:
    bool ReusesView(bool hasInput) const override { return hasInput; }
};

/// Showing an overlay that is up does nothing.
class OverlayHandler final : public HandlerOf<BaseViewHandler, ViewType::Overlay> {
public:
    Task<> Show(TypeId type, Ref<Object> input) override;
};

/// Stops the controller, runs `unregister` and disposes the controller. Whoever comes second only waits for that.
Task<> CloseOnce(Ref<ControllerData> data, std::function<void()> unregister);

}
