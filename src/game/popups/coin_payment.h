#pragma once

#include "core/views/view_model.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Popups {

/// How the stores take coins. Hold it as a member of an injected object.
class CoinPayment {
public:
    bool CanAfford(int price) const { return _coinProgress->GetCoins() >= price; }

    /// Hand over the goods without a wait in between, so that both are saved together or not at all.
    void Pay(int price, const std::string& place) const {
        _coinProgress->RemoveCoins(price, place);
        if (const auto statusBar = _viewModel->GetView<Screens::Components::IStatusBarWidgetView>())
            statusBar->CoinView()->UpdateCounter(_coinProgress->GetCoins());
    }

private:
    Inject<Features::ProgressSystem::ICoinProgress> _coinProgress;
    Inject<ViewModel> _viewModel;
};

}
