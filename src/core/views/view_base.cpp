/*
 * Runs a view's show and hide around the steps that a derived view supplies, with Destroyed as the
 * final state.
 */
#include "core/views/view_base.h"

namespace Pelagrin::Core::ViewSystem {

Task<> ViewBase::Present(CancellationToken token) {
    ++_showCount;
    SetViewState(ViewState::Shown);
    WhenShown();
    co_await PlayShow(token);
}

Task<> ViewBase::Hide(CancellationToken token) {
    if (_viewState == ViewState::Destroyed)
        co_return;
    // A show that starts during PlayHide raises the count, say from 1 to 2, and the view then
    // stays Shown.
    int hiddenShow = _showCount;
    co_await PlayHide(token);
    if (hiddenShow == _showCount)
        SetViewState(ViewState::Hidden);
}

void ViewBase::Dispose() {
    // Setting the state first makes a second call stop here.
    if (std::exchange(_viewState, ViewState::Destroyed) != ViewState::Destroyed && !IsDestroyed())
        GetNode().Destroy();
}

void ViewBase::SetViewState(ViewSystem::ViewState state) {
    if (_viewState != ViewState::Destroyed)
        _viewState = state;
}

}
