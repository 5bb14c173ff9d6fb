#include "game/features/in_game_debug/server_debug_service.h"

#include "game/features/in_game_debug/debug_build_services.h"
#include "game/features/server/account.h"
#include "game/features/server/connection_model.h"
#include "game/features/server/nakama_service.h"
#include "runtime/json.h"

namespace Pelagrin::Game::Features::InGameDebug {

void ServerDebugService::Initialize() {
    _deleteAccountService->DeleteAccount.Subscribe(this, [this] { DeleteAccount(); });
}

Task<> ServerDebugService::DeleteAccount() {
    const std::string userId = Server::ConnectionModel::Session ? Server::ConnectionModel::Session->UserId() : "";
    const Json id = Json::Object({{"collection", "MainProgress"}, {"key", "PlayerProgress"}, {"user_id", userId}});
    // A failed call answers empty, and the account is signed out all the same.
    co_await _nakama->CallRpc("delete_account", id.Dump());
    co_await _login->LogoutEverything();
}

}
