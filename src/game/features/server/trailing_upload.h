#pragma once

#include "core/services/persistence_service.h"
#include "runtime/container.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::ProgressSystem {
class ProgressTransactionService;
}

namespace Pelagrin::Game::Features::Server {

/// What changes after an upload, such as the coins that fly in once a level's upload has gone, reaches the server's
/// copy a moment later rather than with the next level or start. Changes that come close together go in one upload.
class TrailingUploadRule final : public IInitializable {
public:
    static constexpr float SettleSeconds = 2;

    void Initialize() override;

private:
    void OnChanged();
    Task<> UploadSoon();

    bool _isDue = false;
    Inject<ProgressSystem::ProgressTransactionService> _transactions;
    Inject<Core::Services::IPersistenceService> _persistence;
};

}
