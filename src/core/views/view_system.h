/*
 * Declares the view service that picks a handler by the view's kind, and the installer that binds
 * it with its models and handlers.
 */
#pragma once

#include "core/views/view_service.h"
#include "runtime/container.h"

namespace Pelagrin::Core::ViewSystem {

class ControllerModel;
class IViewHandler;
class ViewModel;

/// Hands each request to the handler of the view's kind.
class ViewService final : public IViewService {
public:
    ViewService();

    using IViewService::HideView;
    using IViewService::Show;
    // The using-declarations keep the interface's templates callable on this class, where these
    // overrides would otherwise hide them.
    Task<> Show(TypeId type, Ref<Object> input) override;
    Task<> HideView(TypeId type) override;
    ViewState StateOf(TypeId type) const override;
    Task<> HideAllViews() override;
    Task<> HideAllViews(ViewType viewType) override;
    Task<> HideAllViews(std::vector<ViewType> viewTypes) override;

private:
    Ref<IViewHandler> GetHandler(ViewType viewType) const;
    Ref<IViewHandler> GetHandler(TypeId type) const;

    Inject<ViewModel> _viewModel;
    Inject<ControllerModel> _controllerModel;
    InjectAll<IViewHandler> _allHandlers;
    // One handler for each kind, filled in the constructor from `_allHandlers`.
    std::map<ViewType, Ref<IViewHandler>> _handlers;
};

/// Needs a `ViewConfig` and an `ILocalContainerProvider` in the same container.
struct ViewSystemInstaller {
    static void Install(Container& container);
};

}
