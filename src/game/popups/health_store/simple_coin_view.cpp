/*
 * Shows the coin balance as a widget of its own. The controller writes the current number of coins
 * before ShowView(), so the view opens with the count in place.
 */
#include "game/popups/health_store/simple_coin_view.h"

#include "core/views/view_controller.h"
#include "game/features/progress_system/currency_progress.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Popups {

class SimpleCoinsViewController final : public ViewController<ISimpleCoinView> {
public:
    Task<> StartFlow() override {
        _view->UpdateCoins(_coinProgress->GetCoins());
        return ShowView();
    }

private:
    Inject<Features::ProgressSystem::ICoinProgress> _coinProgress;
};

REGISTER_TYPE(SimpleCoinView);
REGISTER_VIEW(ISimpleCoinView, Widget, SimpleCoinsViewController);

}
