/*
 * Answers the puzzle's coin count from the coin progress on every call, so there is no second
 * balance to fall behind.
 */
#pragma once

#include "game/features/progress_system/currency_progress.h"
#include "puzzle/api/progress.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features {

/// Shows the puzzle the player's coins.
class MahjongCoinProgress final : public ::Mahjong::API::IMahjongCoinProgress {
public:
    int CoinCount() const override { return _coinProgress->GetCoins(); }

private:
    Inject<ProgressSystem::ICoinProgress> _coinProgress;
};

}
