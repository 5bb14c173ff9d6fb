#pragma once

#include "game/components/coin_balance/coin_balance_view.h"

namespace Pelagrin::Game::Popups {

/// The coin balance beside the health store.
class ISimpleCoinView : public IView<>, public virtual Components::ICoinBalance {};

class SimpleCoinView final : public View<ISimpleCoinView, Components::CoinBalanceView> {};

}
