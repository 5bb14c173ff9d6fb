#pragma once

#include "game/components/coin_balance/coin_balance.h"
#include "puzzle/api/requests.h"

namespace Pelagrin::Game::Features {

/// The coin balance, shown over the puzzle while something there is for sale.
class ISimpleCoinWidgetView : public IView<::Mahjong::API::IMahjongShowCoinsRequest>,
                              public virtual Components::ICoinBalance {
public:
    /// Counts the shown balance to `count` over so many seconds.
    virtual void RollCoins(int count, float seconds) = 0;
};

}
