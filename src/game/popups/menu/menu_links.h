#pragma once

#include "game/features/server/connection_model.h"
#include "platform/device.h"
#include "platform/platform_installer.h"
#include "platform/quenzel.h"

namespace Pelagrin::Game::Popups {

/// Support is told the user id, which finds the account. The session's token would open it, and stays here.
inline Task<> OpenSupportPage() {
    using Features::Server::ConnectionModel;
    const bool isLoggedIn = co_await ConnectionModel::IsLoggedIn();
    Platform::Get<Platform::IQuenzel>()->OpenSupportPage(isLoggedIn ? ConnectionModel::UserId() : "");
}

inline void OpenPrivacyPolicy() {
    Platform::Get<Platform::ILinkOpener>()->OpenUrl(Platform::Get<Platform::IQuenzel>()->GetPrivacyPolicyLink());
}

}
