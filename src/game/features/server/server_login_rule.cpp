#include "game/features/server/server_login_rule.h"

#include "core/logging/log.h"
#include "core/services/ftue_config_service.h"
#include "core/services/persistence_service.h"
#include "game/features/server/account.h"
#include "game/features/server/network_reachability.h"
#include "game/features/shop/shop_service.h"
#include "game/popups/update/update_popup.h"
#include "game/services/analytics/analytics_service.h"
#include "puzzle/api/level_services.h"

namespace Pelagrin::Game::Features::Server {

void ServerLoginRule::Initialize() {
    _currentLevel = _levelNumberProvider->GetMahjongLevel() + 1;
    SubscribeSessionUpdated();
    Start();
}

// Analytics hears of each new session; its tokens are credentials and stay on the device.
void ServerLoginRule::SubscribeSessionUpdated() {
    _loginService->OnSessionUpdated.Subscribe(this, [this] { _analytics->TrackNakamaToken(); });
}

Task<> ServerLoginRule::Start() {
    if (co_await TryPerformLogin())
        co_return;
    SubscribeToNetworkChangesAndPerformLogin();
    const int saveAfterLevel = _ftueConfig->PlayerSaveAfterLevel();
    if (_currentLevel > saveAfterLevel)
        co_await ForceLogin("Level over " + std::to_string(saveAfterLevel) + ".");
    // A player past that level whose sign-in found no server tries again with the next level or purchase too.
    if (_isDone)
        co_return;
    _sequence = _sequenceManager->ActualSequence();
    if (_sequence)
        _sequence->OnLevelUpdated.Subscribe(this, &ServerLoginRule::TryLoginAfterLevel);
    _loginDisposable.Add(_shopService->OnPurchaseSucceeded.Subscribe(this, &ServerLoginRule::LoginAfterPurchase));
}

void ServerLoginRule::SubscribeToNetworkChangesAndPerformLogin() {
    _loginDisposable.Add(
        _reachability->Reachability.OnChanged.Subscribe(this, &ServerLoginRule::OnReachabilityChanged));
}

// A player who has reached the level of the first save has an account: when the start could not restore its session,
// the network's return does, rather than the next level or purchase.
void ServerLoginRule::OnReachabilityChanged(Platform::NetworkReachability reachability) {
    if (reachability == Platform::NetworkReachability::NotReachable ||
        _currentLevel < _ftueConfig->PlayerSaveAfterLevel())
        return;
    PerformLoginOnReconnect();
}

Task<> ServerLoginRule::PerformLoginOnReconnect() {
    if (co_await ConnectionModel::IsLoggedIn())
        co_return;
    if (co_await TryPerformLogin())
        co_return;
    // A device sign-in that found no network or no server, as a player who has never had an account meets it, is
    // made again now: it makes the account, and the progress goes up with it.
    if (_deviceSignInDue)
        co_await ForceLogin("Network is back.");
}

void ServerLoginRule::LoginAfterPurchase() {
    Log::Server::Info("[Authentication][ServerLoginRule] Trying to force authenticate on shop purchase");
    ForceLogin("Purchase succeeded.");
}

Task<bool> ServerLoginRule::TryPerformLogin() {
    bool tooOld = false;
    try {
        co_return co_await _loginService->PerformInstantLogin();
    } catch (const VersionTooOldException&) {
        tooOld = true;
    }
    if (tooOld)
        co_await _updateBlocker->Block();
    co_return false;
}

void ServerLoginRule::TryLoginAfterLevel(int level) {
    _currentLevel = level;
    const int saveAfterLevel = _ftueConfig->PlayerSaveAfterLevel();
    if (level < saveAfterLevel || _isLoggingIn)
        return;
    Log::Server::Info("[Authentication][ServerLoginRule] Trying to authenticate first time at level reached");
    ForceLogin("Level over " + std::to_string(saveAfterLevel) + ".");
}

Task<> ServerLoginRule::ForceLogin(std::string reason) {
    if (_isLoggingIn)
        co_return;
    _isLoggingIn = true;
    const Finally done([this] { _isLoggingIn = false; });
    if (co_await ConnectionModel::IsLoggedIn()) {
        UnSubscribeLogin();
        co_return;
    }
    const LoginServiceResponse response = co_await _loginService->ForceLoginService(LoginServiceName::DeviceId, true);
    if (response == LoginServiceResponse::VersionTooOldException)
        _updateBlocker->Block();
    co_await _persistenceService->SaveProgress(Core::Services::SaveScope::All);
    if (co_await ConnectionModel::IsLoggedIn()) {
        Log::Server::Info("[Authentication][ServerLoginRule] Succeeded to authenticate. {0}", reason);
        UnSubscribeLogin();
    } else {
        _deviceSignInDue = true;
        Log::Server::Info("[Authentication][ServerLoginRule] Failed login even after {0} level", _currentLevel);
    }
}

void ServerLoginRule::UnSubscribeLogin() {
    _isDone = true;
    if (_sequence)
        _sequence->OnLevelUpdated.Unsubscribe(this);
    _sequence = nullptr;
    _loginDisposable.Dispose();
}

void ServerLoginRule::Dispose() {
    _loginService->OnSessionUpdated.Unsubscribe(this);
    UnSubscribeLogin();
}

}
