/*
 * Launches a flight for each configured resource and plays every effect at one counter in the
 * running game, then checks that icons appear, the flights end and nothing stays behind.
 */
#include "core/effects/effect_controller.h"
#include "core/effects/resource_fly.h"
#include "support/scenario.h"

namespace Pelagrin::Core::Effects {
namespace {

using Payout = Scenario;

TEST_F(Payout, EveryShippedFlightAndEffectPlaysInTheRunningGameAndLeavesNothing) {
    Start();
    Await("the flights", [] { return Game::InnermostContainer()->HasBinding<IResourceFlyController>(); });
    _driver->Wait(5);
    const Handle<Node> counter = _driver->Spawn("ui/kit/counter");

    int inFlight = 0;
    for (const auto& resource : Assets::Load<ResourceFlyConfig>("effects/resource_fly")->CollectableConfigs) {
        // Counted before the call, so the balance holds even if a flight ends inside it.
        ++inFlight;
        Resolve<IResourceFlyController>()->Fly(resource.ResourceType, {200, 200, 0}, counter->Position(),
                                               {counter.Get(), [&] { --inFlight; }});
    }
    for (const EffectName effect : EnumValues<EffectName>())
        Resolve<IEffectController>()->PlayEffect(effect, counter);
    _driver->Wait(0.4);
    EXPECT_TRUE(IsVisible("fly_icon"));

    _driver->Wait(2);
    // A callback that never ran pushes this above zero, one run twice below.
    EXPECT_EQ(inFlight, 0);
    EXPECT_FALSE(IsVisible("fly_icon"));
    EXPECT_FALSE(counter->GetComponentInChildren<EffectView>(Search::All));
}

}
}
