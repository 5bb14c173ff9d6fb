#pragma once

#include "platform/network.h"
#include "runtime/container.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Mahjong::API {
class ILevelNumberProvider;
class IMahjongSequence;
class IMahjongSequenceManager;
}
namespace Pelagrin::Core::Services {
class IFtueConfigService;
class IPersistenceService;
}
namespace Pelagrin::Core::ViewSystem {
class IViewService;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IPurchasesProgress;
}
namespace Pelagrin::Game::Features::Shop {
class IShopService;
}
namespace Pelagrin::Game::Popups {
class UpdateBlocker;
}
namespace Pelagrin::Game::Services {
class IAnalyticsService;
}

namespace Pelagrin::Game::Features::Server {

class IServerGlobalLoginService;
class NetworkReachabilityService;

/// Signs a new player in by device once the configured level is reached or something is bought, and uploads the whole
/// progress. A start that found no session restores the kept one whenever the network comes back.
class ServerLoginRule final : public IInitializable, public IDisposable {
public:
    /// The pauses between the device sign-ins that the rule makes again while they find no server: each is twice the
    /// one before.
    static constexpr float FIRST_RETRY_PAUSE_SECONDS = 5;
    static constexpr float LONGEST_RETRY_PAUSE_SECONDS = 300;

    void Initialize() override;
    void Dispose() override;

private:
    Task<> Start();
    Task<bool> TryPerformLogin();
    void SubscribeSessionUpdated();
    void SubscribeToNetworkChangesAndPerformLogin();
    void OnReachabilityChanged(Platform::NetworkReachability reachability);
    Task<> PerformLoginOnReconnect();
    void TryLoginAfterLevel(int level);
    /// A purchase is worth an account at once, whatever the level: the server keeps what was paid for.
    void LoginAfterPurchase();
    Task<> ForceLogin(std::string reason);
    Task<> RetryForceLogin(std::string reason);
    void UnSubscribeLogin();

    Inject<IServerGlobalLoginService> _loginService;
    Inject<NetworkReachabilityService> _reachability;
    Inject<Services::IAnalyticsService> _analytics;
    Inject<Core::Services::IPersistenceService> _persistenceService;
    Inject<Core::Services::IFtueConfigService> _ftueConfig;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<::Mahjong::API::IMahjongSequenceManager> _sequenceManager;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Popups::UpdateBlocker> _updateBlocker;
    Inject<Shop::IShopService> _shopService;
    Inject<ProgressSystem::IPurchasesProgress> _purchases;
    Ref<::Mahjong::API::IMahjongSequence> _sequence;
    /// The network and purchase subscriptions, which end with the first sign-in.
    DisposableGroup _loginDisposable;
    int _currentLevel = 0;
    bool _isLoggingIn = false;
    /// A device sign-in that the rule asked for has failed: the network's return asks again, and so does a pause
    /// while the network is there but the server is not.
    bool _deviceSignInDue = false;
    /// That sign-in found no server, or no network.
    bool _serverOutOfReach = false;
    bool _retrying = false;
    bool _isDone = false;
};

}
