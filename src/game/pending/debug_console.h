/*
 * Answers the debug interfaces with everything switched off: both queries return false and the
 * advertisement callback does nothing.
 */
#pragma once

#include "game/features/in_game_debug/debug_services.h"
#include "game/features/in_game_debug/in_game_debug_config.h"
#include "runtime/container.h"

/// There is no debug console yet: all its switches are off.
namespace Pelagrin::Game::Features::InGameDebug {

struct PendingInGameDebugInstaller {
    // Ignores both arguments and binds nothing, so calling it does not make the three classes
    // below resolvable from the container.
    static void Install(Container&, const InGameDebugConfig&) {}
};

class PendingDebugNoAdsService final : public IDebugNoAdsService {
public:
    bool IsActive() const override { return false; }
};

class PendingUserDebugService final : public IUserDebugService {
public:
    void AdsShowed() override {}
};

class PendingAutoPlayer final : public IAutoPlayer {
public:
    bool IaAutoPlayer() const override { return false; }
};

}
