/*
 * Checks how stars fill the star box and how each paid chest moves it to the next goal. Every test
 * goes through Open, which puts a saved state and a goal list into a new container and initializes
 * the service. The tests then read results from the service or from the save it writes back to.
 */
#include "game/features/star_box/star_box_service.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Features::StarBox {
namespace {

using ProgressSystem::IStarBoxProgress;

struct SavedBox final : IStarBoxProgress {
    StarBoxData GetStarsBoxProgress() const override { return Saved; }
    bool IsAnalyticsPosted() const override { return false; }
    void SetAnalyticsPosted(bool) override {}
    void PersistLevelsProgress(const StarBoxData& data, bool) override {
        Saved = data;
        ++Saves;
    }
    StarBoxData Saved;
    int Saves = 0;
};

/// Two lists, as the special story switches between them.
struct SwitchedGoals final : IStarBoxGoals {
    // The list is picked on each call, so a test can flip Tickets while a service is open.
    const StarBoxConfigData& GetStarBoxConfigData() const override { return Tickets ? TicketsList : Usual; }
    StarBoxConfigData Usual{.LoopLevel = 1, .Goals = {{.StarsCount = 10}, {.StarsCount = 20}, {.StarsCount = 30}}};
    StarBoxConfigData TicketsList{.LoopLevel = 1, .Goals = {{.StarsCount = 4}, {.StarsCount = 8}}};
    bool Tickets = false;
};

class StarBoxProgressTest : public testing::Test {
protected:
    // A test can open several boxes in turn: the container is new each time, while the save and
    // the goals stay the same objects.
    Ref<IStarBoxDataService> Open(StarBoxData saved) {
        _root = Container::CreateRoot();
        _saved->Saved = saved;
        _root->BindInstance(_saved);
        _root->BindInstance(_goals);
        auto service = _root->Instantiate<StarBoxDataService>();
        service->Initialize();
        return service;
    }

    Ref<Container> _root = Container::CreateRoot();
    Ref<SavedBox> _saved = Pelagrin::Make<SavedBox>();
    Ref<SwitchedGoals> _goals = Pelagrin::Make<SwitchedGoals>();
};

// With goals 10, 20, 30 and a loop level of 1: 12 - 10 leaves 2; 2 + 19 - 20 leaves 1; 1 + 30 - 30
// leaves 1 and the index goes from 2 back to 1; 1 + 45 - 20 leaves 26.
TEST_F(StarBoxProgressTest, APaymentKeepsTheOverflowAndLoopsAfterTheLastGoal) {
    const auto box = Open({});
    struct Step {
        int Stars;
        int CountAfter;
        int IndexAfter;
    };
    for (const Step step : {Step{12, 2, 1}, Step{19, 1, 2}, Step{30, 1, 1}, Step{45, 26, 2}}) {
        box->AddStars(step.Stars);
        EXPECT_TRUE(box->Data().IsCollectingScheduled);
        box->MarkRewardGiven();
        EXPECT_EQ(_saved->Saved.StarsCount, step.CountAfter) << step.Stars;
        EXPECT_EQ(_saved->Saved.IterationCount, step.IndexAfter) << step.Stars;
        EXPECT_FALSE(_saved->Saved.IsCollectingScheduled);
    }
}

TEST_F(StarBoxProgressTest, AnIndexBeyondTheListInForceBecomesTheLoopLevel) {
    EXPECT_EQ(Open({.StarsCount = 3, .IterationCount = 7})->Data().IterationCount, 1);

    const auto box = Open({.StarsCount = 3, .IterationCount = 2});
    ASSERT_EQ(box->Config()->StarsCount, 30);
    _goals->Tickets = true;
    // Index 2 is valid among three goals but not among two, so it becomes 1, whose goal is 8, and
    // the new index is saved.
    ASSERT_TRUE(box->Config());
    EXPECT_EQ(box->Config()->StarsCount, 8);
    EXPECT_EQ(_saved->Saved.IterationCount, 1);
    EXPECT_EQ(_saved->Saved.StarsCount, 3) << "The stars stay with the box.";
}

TEST_F(StarBoxProgressTest, AnEmptyListOrAGoalOfNoStarsOffersNoChest) {
    _goals->Usual.Goals = {};
    EXPECT_FALSE(Open({})->Config());
    _goals->Usual.Goals = {{.StarsCount = 0}};
    EXPECT_FALSE(Open({.StarsCount = 5})->Config());
}

}
}
