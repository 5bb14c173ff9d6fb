#include "game/features/server/trailing_upload.h"

#include "game/features/progress_system/store/progress_transaction_service.h"
#include "game/features/server/connection_model.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::Server {

void TrailingUploadRule::Initialize() {
    _transactions->OnAdded.Subscribe(this, &TrailingUploadRule::OnChanged);
}

void TrailingUploadRule::OnChanged() {
    // A player without an account signs in at the level the game chooses, and uploads everything then.
    if (_isDue || !ConnectionModel::Session)
        return;
    _isDue = true;
    UploadSoon();
}

Task<> TrailingUploadRule::UploadSoon() {
    co_await Delay(SettleSeconds, {}, TimeKind::Real);
    // What changes while this upload waits for its turn or its answer goes with the next.
    _isDue = false;
    if (!_transactions->ComposeTransactions().empty())
        co_await _persistence->SaveProgress(Core::Services::SaveScope::Changes);
}

}
