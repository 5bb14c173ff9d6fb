#include "core/pools/pool_registry.h"
#include "engine/engine.h"
#include "runtime/diagnostics.h"

namespace Pelagrin::Core::PoolSystem {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

std::vector<int> resets;

struct PoolTestService : virtual Object {};

struct PoolTestPart : Component, IReset {
    int Order() const override { return Rank; }
    void ResetState() override { resets.push_back(Rank); }

    int Rank = 0;
    InjectOptional<PoolTestService> Service;

    FIELDS(Rank);
};
REGISTER_TYPE(PoolTestPart);

class PoolsTest : public testing::Test {
protected:
    void TearDown() override { Engine::Shutdown(); }

    void Configure(std::vector<PoolObjectData> entries) {
        auto config = Make<PoolSystemConfig>();
        config->ObjectConfigs = std::move(entries);
        _root->Bind<PoolTestService>();
        _pools = _root->Instantiate<PoolSystem>(std::vector{config});
    }

    PoolObjectData Parts(int count, std::string id = {}, FactoryTypes factory = FactoryTypes::Plain) {
        const auto parts = Template::Parse(
            R"({"PoolTestPart": {}, "children": [{"name": "Off", "active": false, "PoolTestPart": {"Rank": -1}}]})");
        return {.Type = "PoolTestPart", .Template = parts, .Id = id, .Count = count, .FactoryTypes = factory};
    }

    /// Filling goes on over frames, as it does while the loader shows.
    void Initialize() {
        const Task<> filling = _pools->InitializePoolSystem();
        for (int frame = 0; frame < 1000 && !filling.IsDone(); ++frame)
            Engine::RunFrame(1.0f / 60);
        ASSERT_TRUE(filling.IsDone());
    }

    int Count(PoolState state) {
        return _pools->FindPool(TypeId::Of<PoolTestPart>(), "").As<PoolSource>()->Count(state);
    }

    Ref<Container> _root = Container::CreateRoot();
    Ref<PoolSystem> _pools;
    Diagnostics::ErrorRecorder _errors;
};

TEST_F(PoolsTest, GrowsOnlyWhenEmptyAndHandlesShareOnePool) {
    Configure({Parts(2)});
    for (int round = 0; round < 3; ++round) {
        for (int rent = 0; rent < 3; ++rent)
            _pools->GetPool<PoolTestPart>()->Rent();
        EXPECT_EQ(Count(PoolState::InUse), 3);
        _pools->GetPool<PoolTestPart>()->ReturnAll();
        EXPECT_EQ(Count(PoolState::InPool), 3);
    }
}

TEST_F(PoolsTest, PlacesWhatItRentsAndResetsItOnceInOrder) {
    Configure({Parts(1)});
    const auto pool = _pools->GetPool<PoolTestPart>();
    const auto parent = Node::Create("Parent");
    parent->SetPosition(Vec2(10, 0));
    const auto part = pool->Rent({.Parent = parent, .LocalPosition = Vec3(1, 2, 0)});
    const Ref<PoolTestPart> kept = part.Lock();
    EXPECT_EQ(part->GetNode().Position(), Vec3(11, 2, 0));
    EXPECT_TRUE(part->IsRunning());

    resets.clear();
    TryReturn(part->GetNode());
    pool->Return(kept);
    EXPECT_THAT(resets, ElementsAre(-1, 0));
    EXPECT_FALSE(kept->IsRunning());
    EXPECT_TRUE(parent->Children().empty());

    const auto again = pool->Rent({.ActiveSelf = false});
    EXPECT_FALSE(again->IsRunning());
    pool->Return(part);
    EXPECT_EQ(Count(PoolState::InUse), 1) << "a handle from the last use must not return the next";
    EXPECT_THAT(_errors.Take(), ElementsAre());
}

TEST_F(PoolsTest, NeverRentsWhatWasDestroyed) {
    Configure({Parts(1)});
    const auto pool = _pools->GetPool<PoolTestPart>();
    const auto parent = Node::Create("Parent");
    pool->Rent({.Parent = parent});
    TryReturn(parent, true);
    EXPECT_FALSE(parent);
    pool->ReturnAll();
    EXPECT_EQ(Count(PoolState::Disposed), 1);
    EXPECT_TRUE(pool->Rent()->IsRunning());
}

TEST_F(PoolsTest, HandlesFindTheRemadePoolsWhichTheLocalContainerInjects) {
    Configure({Parts(1), Parts(1, "di", FactoryTypes::Di)});
    const auto pool = _pools->GetPool<PoolTestPart>("di");
    const auto early = pool->Rent();

    const auto local = _root->CreateChild();
    local->Bind<PoolTestService>();
    _pools->SetContainer(*local);
    Initialize();
    EXPECT_FALSE(early);
    EXPECT_EQ(pool->Rent()->Service.Get(), local->Resolve<PoolTestService>().Get());
    EXPECT_FALSE(_pools->GetPool<PoolTestPart>()->Rent()->Service);
}

TEST_F(PoolsTest, FillsOverSeveralFramesAndRentsMeanwhile) {
    Configure({Parts(3000)});
    const Task<> filling = _pools->InitializePoolSystem();
    ASSERT_FALSE(filling.IsDone());
    const int early = Count(PoolState::InPool);
    EXPECT_LT(early, 3000);
    EXPECT_TRUE(_pools->GetPool<PoolTestPart>()->Rent()->IsRunning());

    int frames = 0;
    for (; frames < 1000 && !filling.IsDone(); ++frames)
        Engine::RunFrame(1.0f / 60);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(Count(PoolState::InPool) + Count(PoolState::InUse), 3000);
}

TEST_F(PoolsTest, ReportsFaultsAndKeepsTheOtherPools) {
    PoolObjectData badBehavior = Parts(1, "bad");
    badBehavior.Behavior = "Nothing";
    PoolObjectData nodes = Parts(1);
    nodes.Type = "Node";
    Configure({badBehavior, Parts(1), Parts(5), nodes});
    Initialize();

    EXPECT_EQ(Count(PoolState::InPool), 1);
    EXPECT_FALSE(_pools->GetPool<Node>("unknown")->Rent());
    EXPECT_TRUE(_pools->GetPool<Node>()->Rent());
    _pools->GetPool<Node>()->Return(Node::Create("Stranger"));
    EXPECT_THAT(_errors.Take(), ElementsAre(HasSubstr("already exists!"), HasSubstr("PoolMarks of type: Nothing"),
                                            HasSubstr("with id: unknown"), HasSubstr("not belong to PoolSource")));
}

TEST_F(PoolsTest, ANonLazyHandleIsGivenOnlyForAPoolThatIsMadeAlready) {
    Configure({Parts(2)});
    EXPECT_FALSE(_pools->GetPoolNonLazy<PoolTestPart>()) << "configured, but not made yet";
    Initialize();
    const Ref<IPoolSource<PoolTestPart>> made = _pools->GetPoolNonLazy<PoolTestPart>();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->Rent());
    EXPECT_FALSE(_pools->GetPoolNonLazy<PoolTestPart>("unknown"));
    EXPECT_THAT(_errors.Take(), ElementsAre(HasSubstr("Can't find pool of type: "), HasSubstr("with id: unknown")));
}

}
}
