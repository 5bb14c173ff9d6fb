#pragma once

#include "core/views/view.h"
#include "engine/scene/component.h"

namespace Pelagrin::Core::ViewSystem {

/// Keeps a view's state around the three steps that a view may fill in. Derive from it through `View`.
class ViewBase : public Component, public virtual IAbstractView {
public:
    ViewSystem::ViewState ViewState() const override { return _viewState; }
    Task<> Hide(CancellationToken token = {}) override;
    /// Destroys the view's object. Twice is harmless.
    void Dispose() override;

protected:
    /// Fills the view at the start of every show.
    virtual void WhenShown() {}
    virtual Task<> PlayShow(CancellationToken) { return {}; }
    virtual Task<> PlayHide(CancellationToken) { return {}; }

    Task<> Present(CancellationToken token);
    /// A destroyed view stays destroyed.
    void SetViewState(ViewSystem::ViewState state);

private:
    ViewSystem::ViewState _viewState = ViewState::Created;
    int _showCount = 0;
};

/// A component that implements a view interface: `class CoinView : public View<ICoinView>`.
template <class TInterface, class TBase = ViewBase, class TInput = TInterface::Input>
class View : public TBase, public TInterface {
public:
    Task<> Show(Ref<TInput> payload, CancellationToken token = {}) override {
        _input = std::move(payload);
        return this->Present(std::move(token));
    }

protected:
    /// Of the last show.
    Ref<TInput> _input;
};

template <class TInterface, class TBase>
class View<TInterface, TBase, void> : public TBase, public TInterface {
public:
    Task<> Show(CancellationToken token = {}) override { return this->Present(std::move(token)); }
};

}
