#include "game/popups/health_store/simple_coin_view.h"

#include "core/vibration/vibrate.h"
#include "core/views/view_controller.h"
#include "engine/text/text.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/screens/components/status_bar/counter_bounce.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Popups {

void SimpleCoinView::UpdateCoins(int count) {
    _coins->SetText(std::to_string(count));
}

void SimpleCoinView::ImpactEffect() {
    _vibration->VibrateLight();
    Screens::Components::Bounce(*_barPhoto);
}

int SimpleCoinView::GetCounter() const {
    return ParseInt(_coins->GetText()).value_or(0);
}

Task<> SimpleCoinView::PlayHide(CancellationToken) {
    SetVisibility(false);
    return {};
}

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
