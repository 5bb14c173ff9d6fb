/*
 * Asks for a yes or no on leaving and gives it back as a bool, with every outcome, withdrawal
 * included, passing through one completion source.
 */
#include "puzzle/ui/popups/exit_popup.h"

#include "core/views/popup_animator.h"
#include "engine/ui/button.h"
#include "puzzle/ui/info_blocks/info_block_switcher.h"
#include "runtime/type_registry.h"

namespace Mahjong::UI {

REGISTER_TYPE(ExitPopupView);

void ExitPopupView::Setup(const SessionResult& sessionResult) {
    Forward(_closeButton, OnClose);
    ForwardAfterBlocks(_exitButton, OnExit);
    Open(sessionResult, {}, {});
}

Task<bool> ExitPopupController::Request(Ref<SessionResult> sessionResult, CancellationToken ct) {
    _exitPopupView->Setup(*sessionResult);
    _inputTask.Reset();
    _exitPopupView->OnClose.Subscribe(this, [this] { _inputTask.TrySet(false); });
    _exitPopupView->OnExit.Subscribe(this, [this] { _inputTask.TrySet(true); });
    // A question that is withdrawn closes like one that is refused.
    Subscription withdrawal = ct.Register(this, [this] { _inputTask.TrySet(false); });
    // Takes no token, because the registration above already turns a cancellation into a false
    // answer.
    const bool leaves = co_await _inputTask.GetTask();
    withdrawal.Dispose();
    // An empty token lets the popup close in full even when ct is already cancelled.
    co_await _exitPopupView->Close({});
    co_return leaves;
}

}
