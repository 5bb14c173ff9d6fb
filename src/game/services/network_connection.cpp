#include "game/services/network_connection.h"

#include "core/logging/log.h"
#include "game/features/server/account.h"
#include "platform/nakama/server_error.h"
#include "platform/platform_installer.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Services {

using namespace Platform;

bool NetworkConnection::IsReachable() {
    return Get<IReachability>()->Reachability() != NetworkReachability::NotReachable;
}

Task<bool> NetworkConnection::CheckNetworkAvailable() {
    if (!IsReachable()) {
        co_await Delay(NETWORK_NOT_REACHABLE_DELAY_MS / 1000.0f, {}, TimeKind::Real);
        co_return false;
    }
    if (Get<PlatformSettings>()->ProbeAddress.empty())
        co_return true;
    co_return co_await CheckGoogleRemoteRequest() || co_await CheckNakamaRemoteRequest();
}

Task<bool> NetworkConnection::CheckGoogleRemoteRequest() {
    const HttpResponse response = co_await Get<IHttp>()->Send(
        {.Method = HttpMethod::Head, .Url = Get<PlatformSettings>()->ProbeAddress, .TimeoutSeconds = 5});
    co_return response.Status == 200;
}

Task<bool> NetworkConnection::CheckNakamaRemoteRequest() {
    using Features::Server::ConnectionModel;
    Features::Server::MakeServerClient();
    if (!ConnectionModel::Client)
        co_return false;
    try {
        // An identifier that no account has: the answer only shows that the server is there.
        co_await ConnectionModel::Client->AuthenticateDevice(Get<PlatformSettings>()->ProbeDeviceId, {}, false);
        co_return true;
    } catch (const Nakama::ServerError& refusal) {
        // Even a refusal shows that the server can be reached.
        co_return !refusal.Is(Nakama::StatusCode::DeadlineExceeded);
    } catch (const std::exception& error) {
        // A server out of reach is what the probe is for.
        Log::Network::Warn(error.what());
        co_return false;
    }
}

}
