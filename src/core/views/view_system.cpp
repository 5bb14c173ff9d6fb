/*
 * Sends each request for a view to the handler of that view's kind. The kind comes from the
 * attribute on the view's interface, and the constructor's table turns it into a handler; when
 * that table has none, the failure is logged and the caller gets an empty task. States are read
 * from the view model instead, and closing everything at once goes through the controller model
 * without the handlers.
 */
#include "core/views/view_system.h"

#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/views/view_handlers.h"
#include "core/views/view_holder.h"
#include "core/views/view_model.h"
#include "core/views/view_providers.h"
#include "core/views/view_registration.h"

namespace Pelagrin::Core::ViewSystem {

// Two handlers of one kind would leave the choice to the binding order, so a refused `emplace`
// ends the construction with an exception.
ViewService::ViewService() {
    for (const Ref<IViewHandler>& handler : _allHandlers.Items()) {
        if (!_handlers.emplace(handler->ViewType(), handler).second)
            throw std::logic_error("Several handlers are bound for " + ToString(handler->ViewType()) + ".");
    }
}

Task<> ViewService::Show(TypeId type, Ref<Object> input) {
    Ref<IViewHandler> handler = GetHandler(type);
    return handler ? handler->Show(type, std::move(input)) : Task<>();
}

Task<> ViewService::HideView(TypeId type) {
    Ref<IViewHandler> handler = GetHandler(type);
    return handler ? handler->HideView(type) : Task<>();
}

ViewState ViewService::StateOf(TypeId type) const {
    Handle<IAbstractView> view = _viewModel->GetView(type);
    return view ? view->ViewState() : ViewState::Destroyed;
}

Task<> ViewService::HideAllViews() {
    std::vector<Ref<ControllerData>> controllers = _controllerModel->GetAllControllers();
    // The open shows are cancelled before the first close is awaited, so that none still ends with
    // an answer while another closes. The list is a copy, since closing removes controllers from
    // the model.
    for (const Ref<ControllerData>& data : controllers)
        data->Closed.TryCancel();
    for (const Ref<ControllerData>& data : controllers) {
        // A controller that is already closing is left to the call that began it.
        if (!data->IsClosing)
            co_await CloseOnce(data, [this, data] { _controllerModel->RemoveController(data->ViewController); });
    }
    _controllerModel->RemoveAllControllers();
}

Task<> ViewService::HideAllViews(ViewType viewType) {
    Ref<IViewHandler> handler = GetHandler(viewType);
    return handler ? handler->HideAllViews() : Task<>();
}

// The kinds close one after another in the given order. The vector is taken by value because the
// coroutine still reads it after a wait.
Task<> ViewService::HideAllViews(std::vector<ViewType> viewTypes) {
    for (ViewType viewType : viewTypes)
        co_await HideAllViews(viewType);
}

Ref<IViewHandler> ViewService::GetHandler(ViewType viewType) const {
    if (auto found = _handlers.find(viewType); found != _handlers.end())
        return found->second;
    Log::ViewSystem::Error("There is no handler for <{0}>!", ToString(viewType));
    return nullptr;
}

Ref<IViewHandler> ViewService::GetHandler(TypeId type) const {
    if (const ViewTypeAttribute* attribute = ViewTypeAttribute::Of(type))
        return GetHandler(attribute->ViewType);
    // The lookup then goes on with `None`, which logs a second error unless a handler is bound for
    // that kind.
    Log::ViewSystem::Error("type <{0}> doesn't have attribute AttributeViewType", type.Name());
    return GetHandler(ViewType::None);
}

void ViewSystemInstaller::Install(Container& container) {
    InstallModel<ViewModel>(container);
    InstallModel<ControllerModel>(container);

    InstallService<ViewHolder>(container);
    InstallService<ViewService>(container);
    InstallService<DefaultHandler>(container);
    InstallService<TutorialHandler>(container);
    InstallService<PopupHandler>(container);
    InstallService<PanelHandler>(container);
    InstallService<OverlayHandler>(container);
    InstallService<ButtonHandler>(container);
    InstallService<WidgetHandler>(container);
    InstallService<ScreenHandler>(container);
    InstallService<LoaderHandler>(container);
    InstallService<ViewProviderService>(container);
    InstallService<ViewControllerProviderService>(container);

    InstallFactory<GlobalViewFactory>(container);
}

}
