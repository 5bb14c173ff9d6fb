/*
 * Runs the flow that follows a finished quest, from the filling bar through its box to the
 * credited coins, and checks that a reward is paid once. The fixture replaces the reward config
 * with two small chests, marks stages visited to earn them and then opens the story screen and
 * starts the bar's flow. While the flow runs, the fixture keeps tapping the reward panel's prompt,
 * without which the flow would wait for the player. Coins are compared before and after, also
 * across a restart.
 */
#include "core/views/view_model.h"
#include "engine/scene/scenes.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/story_reward_rules.h"
#include "game/features/story/story_services.h"
#include "game/screens/story/story_progress_bar.h"
#include "game/screens/story/story_screen_rule.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game {

using namespace Features::Story;
using Features::ProgressSystem::ICoinProgress;
using Features::ProgressSystem::IStoryDefaultRoadmapProgress;

namespace {

// The config is laid over before the boot, so the game starts with it. The amounts differ, so the
// coin total tells which chest was paid: 150 for the cottage, 70 for the radio hut.
class StoryRewards : public ShellScenario {
protected:
    StoryRewards() {
        Overlay("remote/roadmap_rewards_config.json", R"({"Data": [
            {"Id": "cottage", "StageIds": ["signal_cottage"], "Rewards": [{"RewardType": "Coins", "Amount": 150}]},
            {"Id": "radio", "StageIds": ["signal_radio_hut"], "Rewards": [{"RewardType": "Coins", "Amount": 70}]}]})");
        BootToGameState();
    }

    // Marks all stages up to the given one and that one too, so the stage after it becomes active.
    static void Finish(const std::string& stageId) {
        const auto roadmap = Resolve<IStoryDefaultRoadmapProgress>();
        while (roadmap->GetActiveStage()->Id != stageId)
            roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
        roadmap->MarkStageVisited(stageId);
    }
    // Null when the road has no such stage; to `RunBarFlow` a null means that no stage was just
    // completed.
    static Ref<Core::Data::Stage> StageOf(const std::string& id) {
        for (const auto& stage : Resolve<IStoryDefaultRoadmapProgress>()->GetRoadmap()->Stages()) {
            if (stage->Id == id)
                return stage;
        }
        return nullptr;
    }
    static int Coins() { return Resolve<ICoinProgress>()->GetCoins(); }
    static bool ShowsText(const std::string& text) {
        return std::ranges::any_of(Scenes::FindAll<Text>(Search::Active),
                                   [&](const Handle<Text>& label) { return label->GetText() == text; });
    }

    /// Runs the bar's flow as a quest's end does, after the story screen that holds the bar, claiming the reward panel
    /// when one comes.
    void RunBarFlow(Ref<Core::Data::Stage> completed) {
        // The screen comes first and is settled, because the bar is made only inside an open story
        // screen.
        Settle(Resolve<Screens::StoryScreenRule>()->OpenStoryScreen(true, false));
        Settle(Resolve<StoryProgressBarRule>()->StartFlow(std::move(completed)));
    }
    // Up to 200 steps of 0.1, twenty seconds. The prompt is tapped only once it reads "Tap to
    // continue", so a tap does not land while the panel shows something else.
    void Settle(const Task<>& flow) {
        for (int step = 0; step < 200 && !flow.IsDone(); ++step) {
            if (IsVisible("Prompt") && TextOf("Prompt") == "Tap to continue")
                Do("tap Tap");
            _driver->Wait(0.1);
        }
        ASSERT_EQ(flow.Status(), TaskStatus::Succeeded);
    }
};

}

TEST_F(StoryRewards, EndingAQuestFillsTheBarOpensTheBoxAndPaysOnceAlsoAcrossARestart) {
    Finish("signal_cottage");
    const int coins = Coins();
    RunBarFlow(StageOf("signal_cottage"));
    EXPECT_EQ(Coins(), coins + 150);
    EXPECT_FALSE(Resolve<IStoryRoadmapProvider>()->IsRewardScheduled());
    RunBarFlow(StageOf("signal_cottage"));
    EXPECT_EQ(Coins(), coins + 150) << "The same stage is never paid twice.";

    // A reward scheduled before a restart is handed out the next time the story screen opens, once.
    Finish("signal_radio_hut");
    // Notes the reward as due without running the flow, as if the game had quit between the two.
    Resolve<IStoryRoadmapProvider>()->TrySetRewardScheduled("signal_radio_hut");
    _driver->Restart();
    AwaitState("GameState");
    _driver->Wait(1);
    // No stage is passed, so the payment can come only from the schedule kept in the save: 150 and
    // 70 make 220. The second run finds the schedule used up.
    RunBarFlow(nullptr);
    EXPECT_EQ(Coins(), coins + 220);
    RunBarFlow(nullptr);
    EXPECT_EQ(Coins(), coins + 220);
}

TEST_F(StoryRewards, ATapOnTheBarsBoxShowsItsRewardsAndTheRepairsStillMissing) {
    const auto roadmap = Resolve<IStoryDefaultRoadmapProgress>();
    while (roadmap->GetActiveStage()->Id != "Lighthouse")
        roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
    // Past the marks' tutorial, before which the story screen takes no taps on this stage.
    Do("pref JourneyTutorial 1");
    RunBarFlow(nullptr);
    const Handle<Screens::IStoryProgressBarView> bar = Resolve<ViewModel>()->GetView<Screens::IStoryProgressBarView>();
    ASSERT_TRUE(bar);
    _driver->Wait(0.6);
    EXPECT_TRUE(ShowsText("0%"));
    Do("tap " + bar->BoxTransform()->Path());
    _driver->Wait(0.5);
    // No repair is bought in this test, so all four of the Lighthouse's are still missing, which
    // fits the 0% above.
    EXPECT_TRUE(ShowsText("4 more repairs open this box!"));
}

}
