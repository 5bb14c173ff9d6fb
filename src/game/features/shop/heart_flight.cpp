/*
 * Flies one heart from its start position to the status bar's health icon while a "1" rises beside
 * it. `Setup` ends when both the flight and the counter are done, and the node is destroyed with
 * it.
 */
#include "core/effects/resource_fly.h"
#include "core/views/view_model.h"
#include "game/components/rewards/rising_count.h"
#include "game/features/shop/resource_flights.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Shop {

class HeartFlight final : public Component, public IHeartFlight {
public:
    Task<> Setup() override {
        // Runs on every way out, the early return without a health view included.
        const Finally close([this] { GetNode().Destroy(); });
        const auto statusBar = _viewModel->GetView<Screens::Components::IStatusBarWidgetView>();
        _healthView = statusBar ? statusBar->HealthView() : nullptr;
        if (!_healthView)
            co_return;

        _resourceFlyController->Fly(Core::ResourceSystem::ResourceVisualType::FreeLives, _startPos->Position(),
                                    _healthView->HearthIcon()->Position(), {this, &HeartFlight::OnFlightStep});
        ShowAddedCount(1);
        // Waits for the later of the two: a heart that lands after 0.9 seconds still leaves the
        // counter its full 1.2.
        co_await WhenAll(_arrived.GetTask(), Delay(_counterShowDuration));
    }

private:
    void OnFlightStep() {
        if (_healthView)
            _healthView->ImpactEffect();
        // Only the first step completes the wait; repeated ones just play the impact again.
        _arrived.TrySet();
    }
    void ShowAddedCount(int count) {
        _hearthCount->GetNode().SetLocalScale(0);
        Components::RiseCount(_hearthCount, count,
                              {.Full = _counterShowDuration, .FadeIn = _counterShowDuration / 7, .Grow = 0.24f});
    }
    // Releases a `Setup` still waiting for the heart when the node is destroyed from outside.
    void WhenDestroyed() override { _arrived.TryCancel(); }

    Handle<Node> _startPos;
    Handle<Text> _hearthCount;
    float _counterShowDuration = 1.2f;
    Inject<Core::Effects::IResourceFlyController> _resourceFlyController;
    Inject<ViewModel> _viewModel;

    Handle<Screens::Components::IHealthStatusBarView> _healthView;
    CompletionSource<> _arrived;

    FIELDS(_startPos, _hearthCount, _counterShowDuration);
};

REGISTER_TYPE(HeartFlight);

}
