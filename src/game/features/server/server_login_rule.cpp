#include "game/features/server/server_login_rule.h"

#include "core/logging/log.h"
#include "core/services/ftue_config_service.h"
#include "core/services/persistence_service.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/server/account.h"
#include "game/features/server/network_reachability.h"
#include "game/features/shop/shop_service.h"
#include "game/popups/update/update_popup.h"
#include "game/services/analytics/analytics_service.h"
#include "puzzle/api/level_services.h"
#include "runtime/loop.h"

#include <algorithm>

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
    // A player past the level of the first save signs in by device, and so does one who bought something before it:
    // the account that keeps what was bought may never have been made, when the server was out of reach at the
    // purchase.
    if (_currentLevel > saveAfterLevel)
        co_await ForceLogin("Level over " + std::to_string(saveAfterLevel) + ".");
    else if (!_purchases->Delivered().empty())
        co_await ForceLogin("Purchase succeeded.");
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

// A player who has reached the level of the first save, or bought something, has an account: when the start could not
// restore its session, or the rule's own sign-in found no network, the network's return does, rather than the next
// level or purchase.
void ServerLoginRule::OnReachabilityChanged(Platform::NetworkReachability reachability) {
    if (reachability == Platform::NetworkReachability::NotReachable ||
        (_currentLevel < _ftueConfig->PlayerSaveAfterLevel() && !_deviceSignInDue))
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
        _serverOutOfReach = response == LoginServiceResponse::NetworkError;
        Log::Server::Info("[Authentication][ServerLoginRule] Failed login even after {0} level", _currentLevel);
        if (_serverOutOfReach && !_retrying)
            RetryForceLogin(std::move(reason));
    }
}

// A server that comes back while the network stays gives no sign of it: the sign-in is made again after each pause
// until one finds the server. Without a network the pause passes, and its return asks at once. A server that answers
// and refuses is not asked again so.
Task<> ServerLoginRule::RetryForceLogin(std::string reason) {
    _retrying = true;
    const Finally done([this] { _retrying = false; });
    float pause = FIRST_RETRY_PAUSE_SECONDS;
    while (!_isDone && _serverOutOfReach) {
        co_await Delay(pause, {}, TimeKind::Real);
        pause = std::min(pause * 2, LONGEST_RETRY_PAUSE_SECONDS);
        if (_isDone || !NakamaService::IsReachable())
            continue;
        Log::Server::Info("[Authentication][ServerLoginRule] Trying to authenticate again: {0}", reason);
        co_await ForceLogin(reason);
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
