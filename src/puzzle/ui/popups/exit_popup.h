/*
 * Declares the question put to a player who wants to leave, as a view with two events and a
 * controller that turns them into one result.
 */
#pragma once

#include "puzzle/api/requests.h"
#include "puzzle/ui/popups/stakes_popup_view.h"

namespace Mahjong::UI {

class IExitPopupView : public virtual IUIView {
public:
    /// The player stays.
    Event<> OnClose;
    // Comes only after the stakes still unseen have been shown, one for each press.
    Event<> OnExit;

    virtual void Setup(const SessionResult& sessionResult) = 0;
    virtual Task<> Close(CancellationToken ct) = 0;
};

class ExitPopupView final : public StakesPopupView, public IExitPopupView {
public:
    void Setup(const SessionResult& sessionResult) override;
    Task<> Close(CancellationToken ct) override { return CloseAndDispose(ct); }

private:
    Handle<Button> _closeButton;
    Handle<Button> _exitButton;

    FIELDS_AFTER(StakesPopupView, _closeButton, _exitButton);
};

/// Asks whether the player really leaves a running level.
class ExitPopupController final : public IMahjongExitRequest {
public:
    explicit ExitPopupController(Handle<IExitPopupView> view) : _exitPopupView(std::move(view)) {}

    // True means that the player leaves; the view is disposed by then, so a controller serves one
    // request.
    Task<bool> Request(Ref<SessionResult> sessionResult, CancellationToken ct) override;

private:
    Handle<IExitPopupView> _exitPopupView;
    CompletionSource<bool> _inputTask;
};

}
