#pragma once

#include "core/views/view_registration.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::ViewSystem {

/// Drives one view. As it stands it shows the view, hides it when stopped and destroys it when disposed.
/// `_view` and `_input` are there from `StartFlow` on; everything else is an `Inject` member.
template <class TView, class TInput = TView::Input>
class ViewController : public IViewController {
public:
    Task<> StartFlow() override { return ShowView(); }
    Task<> StopFlow() override { return _view ? _view->Hide() : Task<>(); }
    void Dispose() override {
        EndSubscriptions();
        if (_view)
            _view->Dispose();
    }

    void Attach(const Handle<IAbstractView>& view, const Ref<Object>& input) {
        _view = &ExpectArgument<TView>(view.Get(), *this);
        if constexpr (!std::is_void_v<TInput>)
            _input = &ExpectArgument<TInput>(input.Get(), *this);
    }

protected:
    /// Passes the input on, if the view takes one.
    Task<> ShowView() {
        if constexpr (std::is_void_v<typename TView::Input>)
            return _view->Show();
        else
            return _view->Show(_input);
    }

    Handle<TView> _view;
    Ref<std::conditional_t<std::is_void_v<TInput>, Object, TInput>> _input;
};

/// A popup or panel is open for as long as its `StartFlow` runs: as it stands, until `Close` is called.
template <class TView, class TInput = TView::Input>
class PopupController : public ViewController<TView, TInput> {
public:
    Task<> StartFlow() override {
        co_await this->ShowView();
        co_await _closed;
    }

    void Close() { _closed.TrySet(); }

protected:
    CompletionSource<> _closed;
};

}
