#pragma once

#include "core/services/execution_service.h"
#include "core/services/persistence_service.h"
#include "core/views/view_service.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/progress_system/progress_service.h"
#include "game/features/server/cloud_saves_status_service.h"
#include "game/features/server/server_notifications.h"
#include "platform/network.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Server {
class ServerPersistenceService;
}

namespace Pelagrin::Game::FSM {

/// Settles which save the game starts on, and gives a new player the starting resources.
class CloudSavesInitializerService final : public Object {
public:
    static constexpr const char* STATE_NAME = "CloudSavesInitializerService";
    /// How long the start waits for the server, all its calls together: the account's deletion notices, which save is
    /// fuller and the load or upload that follows.
    static constexpr float STATUS_BUDGET_SECONDS = 20;

    Task<> InitializeSaves();

private:
    Task<> ReconcileWithServer(float budgetSeconds);
    Task<> SettleWithServer(CancellationToken late);

    Inject<IViewService> _viewService;
    Inject<Platform::IReachability> _reachability;
    Inject<Features::ProgressSystem::IHealthProgress> _healthProgress;
    Inject<Features::ProgressSystem::IProgressService> _progressService;
    Inject<Core::Services::IPersistenceService> _persistenceService;
    Inject<Core::Services::IExecutionService> _executionService;
    Inject<Features::Server::AccountDeletionRule> _accountDeletionRule;
    Inject<Features::Player::IPlayerResourcesService> _playerResourcesService;
    Inject<Features::Server::CloudSavesStatusService> _cloudSavesStatusService;
    Inject<Features::Server::ServerPersistenceService> _serverPersistence;
};

}
