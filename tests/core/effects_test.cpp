#include "core/effects/effect_controller.h"
#include "core/effects/resource_fly.h"
#include "core/effects/resource_fly_item.h"
#include "core/fsm/states.h"
#include "core/pools/pool_installers.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Core::Effects {
namespace {

struct PuzzleState : FSM::IStateBase, FSM::IMahjongState {
    Task<> Exit() override { return {}; }
};

struct FakeStateMachine : FSM::IStateMachine {
    Ref<FSM::IStateBase> CurrentState() const override { return State; }
    Ref<FSM::IStateBase> PreviousState() const override { return nullptr; }
    bool IsCurrentStateStory() const override { return false; }
    bool IsCurrentStateGame() const override { return false; }
    Task<> ChangeState(Request) override { return {}; }

    Ref<FSM::IStateBase> State;
};

class EffectsTest : public EngineFixture {
protected:
    EffectsTest() {
        _container->Bind<FakeStateMachine>();
        PoolSystem::PoolSystemGlobalInstaller::Install(*_container);
        EffectInstaller::Install(*_container);
        ResourceFlyInstaller::Install(*_container);
        _container->Initialize();
        _effects = _container->Resolve<IEffectController>();
        _flights = _container->Resolve<IResourceFlyController>();
    }

    void FlyCoin(CancellationToken token = {}) {
        auto land = [this] {
            ++_landed;
            _effects->PlayEffect(EffectName::UICoinHit, _counter);
        };
        _flights->Fly(ResourceVisualType::Coins, {540, 0, 0}, _counter->Position(), Callback<>::Unowned(land), token);
    }

    Ref<Container> _container = Container::CreateRoot();
    Handle<Node> _counter = BuildInCanvas(R"({"position": [0, 800]})");
    Ref<IEffectController> _effects;
    Ref<IResourceFlyController> _flights;
    int _landed = 0;
};

TEST_F(EffectsTest, CoinsCurveToTheCounterSparkleAndLeaveNothingBehind) {
    size_t objectsAfterFirst = 0;
    for (int payout = 1; payout <= 4; ++payout) {
        for (int coin = 0; coin < 10; ++coin)
            FlyCoin();
        Wait(0.7);
        EXPECT_TRUE(std::ranges::any_of(Scenes::FindAll<ResourceFlyItem>(), [](const Handle<ResourceFlyItem>& icon) {
            return std::abs(icon->GetNode().Position().x - 540) > 50;
        }));
        Wait(0.8);
        EXPECT_EQ(_landed, 10 * payout);
        EXPECT_FALSE(_counter->Children().empty());

        Wait(1);
        EXPECT_TRUE(Scenes::FindAll<ResourceFlyItem>().empty());
        EXPECT_TRUE(_counter->Children().empty());
        if (payout == 1)
            objectsAfterFirst = Object::LiveCount();
        EXPECT_EQ(Object::LiveCount(), objectsAfterFirst);
    }
}

TEST_F(EffectsTest, ACancelledFlightLandsAtOnceAndAStoppedEffectGoesBack) {
    const CancellationSource payout;
    FlyCoin(payout.Token());
    Wait(0.5);
    payout.Cancel();
    RunFrames();
    EXPECT_EQ(_landed, 1);

    _effects->StopEffect(EffectName::UIStarHit);
    RunFrames(2);
    EXPECT_EQ(_counter->Children().size(), 1);
    _effects->StopEffect(EffectName::UICoinHit);
    RunFrames(2);
    EXPECT_TRUE(_counter->Children().empty());
}

TEST_F(EffectsTest, TheCounterAndTheContainerMayGoInTheMiddleOfAPayout) {
    _effects->PlayEffect(EffectName::UICoinHit, _counter);
    _flights->Fly(ResourceVisualType::Coins, {}, _counter->Position());
    RunFrames(2);
    _counter->DestroyNow();
    RunFrames(2);
    _container->Dispose();
    Wait(2);
    EXPECT_TRUE(Scenes::FindAll<ResourceFlyItem>().empty());
}

TEST_F(EffectsTest, BoostersFlyOneWayInThePuzzleAndAnotherElsewhere) {
    EXPECT_EQ(_flights->GetConfig(ResourceVisualType::Bombs), Assets::LoadConfig("effects/flights/prize"));
    _container->Resolve<FakeStateMachine>()->State = Make<PuzzleState>();
    EXPECT_EQ(_flights->GetConfig(ResourceVisualType::Bombs), Assets::LoadConfig("effects/flights/quick"));
    EXPECT_EQ(_flights->GetConfig(ResourceVisualType::Energy), Assets::LoadConfig("effects/flights/swarm"));
}

}
}
