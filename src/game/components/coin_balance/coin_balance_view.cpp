/*
 * Writes a coin count into a label, either at once or as a rolling count. The label's own text is
 * the record of the number shown, so a roll starts from what can be read there.
 */
#include "game/components/coin_balance/coin_balance_view.h"

#include "core/extensions/animation_extensions.h"
#include "core/vibration/vibrate.h"
#include "game/screens/components/status_bar/counter_bounce.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Components {

void CoinBalanceView::UpdateCoins(int count) {
    // A roll still running would go on to overwrite the text set below.
    _roll.Kill();
    _coins->SetText(std::to_string(count));
}

void CoinBalanceView::ImpactEffect() {
    _vibration->VibrateLight();
    Screens::Components::Bounce(*_barPhoto);
}

void CoinBalanceView::RollCoins(int count, float seconds) {
    _roll.Kill();
    _roll = Core::Extensions::DoCounterMahjong(_coins, GetCounter(), count, seconds, false);
    ImpactEffect();
}

int CoinBalanceView::GetCounter() const {
    return ParseInt(_coins->GetText()).value_or(0);
}

Task<> CoinBalanceView::PlayHide(CancellationToken) {
    SetVisibility(false);
    return {};
}

}
