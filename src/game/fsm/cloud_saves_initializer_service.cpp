#include "game/fsm/cloud_saves_initializer_service.h"

#include "core/logging/log.h"
#include "game/popups/update/update_popup.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::FSM {

using Features::Server::CanLoadStatus;

Task<> CloudSavesInitializerService::InitializeSaves() {
    _executionService->Run(STATE_NAME);
    co_await _accountDeletionRule->RetrieveNotifications();
    if (_reachability->Reachability() != Platform::NetworkReachability::NotReachable)
        co_await ReconcileWithServer();

    // Saving the hearts ends the first launch.
    bool isFirstLaunch = _progressService->IsFirstLaunch();
    _healthProgress->ForceLoadHealth(true);
    _healthProgress->ForceSaveHealth(true);
    if (isFirstLaunch)
        _playerResourcesService->Setup();
    _executionService->Stop(STATE_NAME);
}

Task<> CloudSavesInitializerService::ReconcileWithServer() {
    while (_viewService->IsShown<Popups::IUpdatePopupView>())
        co_await NextFrame();

    // A server that takes its calls but never answers must not keep the player on the loader.
    const Task<CanLoadStatus> status = _cloudSavesStatusService->GetCanLoadStatus();
    if (co_await WhenAny(status, Delay(STATUS_BUDGET_SECONDS, {}, TimeKind::Real)) != 0) {
        Log::Server::Warn(
            "[CloudSavesInitializerService] The server gave no answer in time; the game starts on its own save");
        co_return;
    }
    switch (status.Result()) {
    case CanLoadStatus::MustLoad:
        co_await _persistenceService->LoadProgress();
        break;
    case CanLoadStatus::MustUpload:
        co_await _persistenceService->SaveProgress(true, true);
        break;
    case CanLoadStatus::Equal:
        break;
    }
}

}
