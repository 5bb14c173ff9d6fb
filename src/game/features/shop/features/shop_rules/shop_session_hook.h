/*
 * Passes the outcome of each ended puzzle session to IShopConfig, together with the returns on
 * loss and the level's attempts.
 */
#pragma once

#include "game/features/shop/shop_config.h"
#include "puzzle/api/hooks.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/session.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Shop {

/// Remembers how the last puzzle ended, for the starter pack.
class ShopViewConfigMahjongHooks final : public ::Mahjong::API::APIHookBase {
public:
    Task<> OnSessionEnded(Ref<::Mahjong::API::SessionResult> result, CancellationToken) override {
        // Without a payload, the attempts of level index 0 are read.
        const int levelIndex = result->Payload ? result->Payload->LevelIndex : 0;
        const int attempts = _mahjongProgress->GetLevelProgress(levelIndex).Attempts;
        // The number from the cast has to agree with SessionSuccess, SessionFailed and SessionExit
        // in the shop rules.
        _shopConfig->SaveLastSessionResult(static_cast<int>(result->ResultType), result->ReturnOnLoss, attempts);
        return {};
    }

private:
    Inject<IShopConfig> _shopConfig;
    Inject<::Mahjong::API::IMahjongProgress> _mahjongProgress;
};

}
