/*
 * Opens and closes views together with their controllers. Open gets a view, has a controller made
 * for it and registers the view, and Show then starts the controller's flow. Closing goes through
 * CloseOnce, which sets Closed at the end, and that signal also wakes a one-shot show that is
 * still waiting. The handlers differ in when they reuse a view and in what a hide leaves behind.
 */
#include "core/views/view_handlers.h"

#include "core/views/view_model.h"
#include "core/views/view_providers.h"

namespace Pelagrin::Core::ViewSystem {

Task<> CloseOnce(Ref<ControllerData> data, std::function<void()> unregister) {
    // The first caller gets false and does the work. Later ones get true and wait for Closed.
    if (std::exchange(data->IsClosing, true)) {
        co_await data->Closed;
        co_return;
    }
    try {
        co_await data->ViewController->StopFlow();
    } catch (...) {
        // It stays registered, so a later hide may try again.
        data->IsClosing = false;
        // Those waiting on the failed attempt are cancelled, and the next attempt starts with a
        // fresh, unset source.
        std::exchange(data->Closed, {}).TryCancel();
        throw;
    }
    // Unregistering comes before disposal, so a lookup does not find a disposed controller. Closed
    // is set last, so waiters resume when both are done.
    unregister();
    data->ViewController->Dispose();
    data->Closed.TrySet();
}

Task<> BaseViewHandler::Show(TypeId type, Ref<Object> input) {
    if (Ref<ControllerData> data = co_await Open(type, input))
        co_await data->ViewController->StartFlow();
}

Task<> BaseViewHandler::HideAllViews() {
    // Works on a copy, because other code may change the model's list during the co_await below.
    for (const ViewData& view : std::vector(_viewModel->GetViewsData())) {
        Ref<ControllerData> data = _controllerModel->Find(view.ViewConcreteType);
        if (data && view.ViewType == _viewType)
            co_await CloseOnce(data, [this, data] { _controllerModel->RemoveController(data->ViewController); });
    }
}

Task<> BaseViewHandler::HideView(TypeId type) {
    Ref<ControllerData> data = _controllerModel->Find(type);
    return data ? Close(data) : Task<>();
}

Task<Ref<ControllerData>> BaseViewHandler::Open(TypeId type, Ref<Object> input) {
    // A button always takes this path and a screen only with input. The other kinds get a new view
    // for each show that reaches Open.
    Handle<IAbstractView> view = ReusesView(static_cast<bool>(input)) ? LiveView(type) : nullptr;
    if (!view)
        view = co_await _viewProvider->CreateView(type);
    if (!view)
        co_return nullptr;
    Ref<ControllerData> data = _controllerProvider->CreateController(type, view, input);
    if (data)
        _viewModel->AddView({type, view, _viewType});
    co_return data;
}

Task<> BaseViewHandler::Close(Ref<ControllerData> data) {
    // The view is captured before StopFlow begins, so it is the one registered when the closing
    // started.
    return CloseOnce(data, [this, data, view = _viewModel->GetView(data->ViewConcreteType)] {
        _controllerModel->RemoveController(data->ViewController);
        // A view that was shown while this one was closing keeps its entry.
        if (_viewModel->GetView(data->ViewConcreteType) == view)
            _viewModel->RemoveView(data->ViewConcreteType);
    });
}

Handle<IAbstractView> BaseViewHandler::LiveView(TypeId type) const {
    Handle<IAbstractView> view = _viewModel->GetView(type);
    // An entry may outlast its view's disposal, so a Destroyed view counts as none.
    return view && view->ViewState() != ViewState::Destroyed ? view : nullptr;
}

Task<> OneShotHandler::Show(TypeId type, Ref<Object> input) {
    Ref<ControllerData> data = co_await Open(type, input);
    if (!data)
        co_return;
    // Ends when the flow finishes by itself or when a hide from elsewhere sets Closed. In the
    // second case the Close below finds the work done and returns without stopping the controller
    // again.
    co_await WhenAny(data->Closed.GetTask(), data->ViewController->StartFlow());
    co_await Close(data);
}

Task<> ScreenHandler::HideView(TypeId type) {
    // Bypasses CloseOnce, so the view is not disposed. A later show with input can run a new
    // controller over it, while one without input makes a new view.
    if (Ref<ControllerData> data = _controllerModel->Find(type))
        co_await data->ViewController->StopFlow();
}

Task<> OverlayHandler::Show(TypeId type, Ref<Object> input) {
    // Here any registered view that is not Destroyed counts as up, even one in state Hidden.
    return LiveView(type) ? Task<>() : BaseViewHandler::Show(type, std::move(input));
}

}
