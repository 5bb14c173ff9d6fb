/*
 * Listens to the avatar service from construction until Dispose and passes each unlock to
 * analytics; the listening is its whole work.
 */
#pragma once

#include "runtime/inject.h"

namespace Pelagrin::Game::Services {
class IAnalyticsService;
}

namespace Pelagrin::Game::Features::Player {

class IAvatarService;

/// Reports every unlock of an avatar.
class AvatarAnalyticsService final : public IDisposable {
public:
    AvatarAnalyticsService();
    void Dispose() override { EndSubscriptions(); }

private:
    Inject<IAvatarService> _avatarService;
    InjectLazy<Services::IAnalyticsService> _analytics;
};

}
