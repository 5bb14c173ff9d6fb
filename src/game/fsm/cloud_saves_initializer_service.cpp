#include "game/fsm/cloud_saves_initializer_service.h"

#include "core/logging/log.h"
#include "game/features/server/cloud_save.h"
#include "game/popups/update/update_popup.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::FSM {

using Features::Server::CanLoadStatus;

Task<> CloudSavesInitializerService::InitializeSaves() {
    _executionService->Run(STATE_NAME);
    // A reload before a level brought the server's copy: the game that played on the old save has ended.
    _serverPersistence->TakeKeptCopy();
    // What the start asks of the server shares one budget: a server that takes its calls but never answers them must
    // not keep the player on the loader.
    const double start = FrameTime::Now(TimeKind::Real);
    // So does the main screen's retrieval of compensations that follows, before the player's first tap.
    Features::Server::ServerCompensationRule::KeepToTheStartsBudget(start + STATUS_BUDGET_SECONDS);
    co_await _accountDeletionRule->RetrieveNotifications(STATUS_BUDGET_SECONDS);
    const auto spent = static_cast<float>(FrameTime::Now(TimeKind::Real) - start);
    if (_reachability->Reachability() != Platform::NetworkReachability::NotReachable)
        co_await ReconcileWithServer(std::max(STATUS_BUDGET_SECONDS - spent, 0.0f));

    // Saving the hearts ends the first launch.
    bool isFirstLaunch = _progressService->IsFirstLaunch();
    _healthProgress->ForceLoadHealth(true);
    _healthProgress->ForceSaveHealth(true);
    if (isFirstLaunch)
        _playerResourcesService->Setup();
    _executionService->Stop(STATE_NAME);
}

Task<> CloudSavesInitializerService::ReconcileWithServer(float budgetSeconds) {
    while (_viewService->IsShown<Popups::IUpdatePopupView>())
        co_await NextFrame();

    // Past the budget the comparison may still run on, but a copy that comes later is never laid under a game begun.
    CancellationSource late;
    const Task<> settling = SettleWithServer(late.Token());
    if (co_await WhenAny(settling, Delay(budgetSeconds, {}, TimeKind::Real)) != 0) {
        late.Cancel();
        Log::Server::Warn(
            "[CloudSavesInitializerService] The server gave no answer in time; the game starts on its own save");
        co_return;
    }
    settling.Result();
}

Task<> CloudSavesInitializerService::SettleWithServer(CancellationToken late) {
    co_await EndsWith(late);
    switch (co_await _cloudSavesStatusService->GetCanLoadStatus()) {
    case CanLoadStatus::MustLoad:
        co_await _persistenceService->LoadProgress(late);
        break;
    case CanLoadStatus::MustUpload:
        co_await _persistenceService->SaveProgress(Core::Services::SaveScope::AllOverServer);
        break;
    case CanLoadStatus::Equal:
        break;
    }
}

}
