#include "game/features/in_game_debug/server_debug_service.h"

#include "game/features/in_game_debug/debug_build_services.h"
#include "game/features/server/account.h"
#include "game/features/server/connection_model.h"
#include "game/features/server/nakama_service.h"
#include "runtime/json.h"

namespace Pelagrin::Game::Features::InGameDebug {

namespace {

/// The server's copy of the progress of the account signed in now.
Platform::Nakama::StorageObjectId ProgressObjectId() {
    return {.Collection = "MainProgress",
            .Key = "PlayerProgress",
            .UserId = Server::ConnectionModel::Session ? Server::ConnectionModel::Session->UserId() : ""};
}

}

void ServerDebugService::Initialize() {
    _deletePrefsService->DeletedRemotePrefs.Subscribe(this, [this] { DeleteRemotePrefs(); });
    _deleteAccountService->DeleteAccount.Subscribe(this, [this] { DeleteAccount(); });
}

Task<> ServerDebugService::DeleteRemotePrefs() {
    co_await _nakama->DeleteProgress(ProgressObjectId());
}

Task<> ServerDebugService::DeleteAccount() {
    const Platform::Nakama::StorageObjectId object = ProgressObjectId();
    const Json id = Json::Object({{"collection", object.Collection}, {"key", object.Key}, {"user_id", object.UserId}});
    // A failed call answers empty, and the account is signed out all the same.
    co_await _nakama->CallRpc("delete_account", id.Dump());
    co_await _login->LogoutEverything();
}

}
