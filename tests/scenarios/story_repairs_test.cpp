/*
 * Plays a building stage's quest of repairs against a real save and checks what each repair costs,
 * which one is offered next and what survives a restart. A test sets the energy, enters the active
 * stage and buys repairs through the quest controller, which takes the payment first and then
 * plays the repair's scene through the recording animator. Because a scene lasts two seconds, a
 * test can quit in the middle of one and see what the next entry plays again. The notification dot
 * and the chapter service are read alongside, as they depend on the same progress.
 */
#include "core/data/quest_data.h"
#include "core/data/roadmap.h"
#include "core/services/persistence_service.h"
#include "core/services/story_provider.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/story_purse.h"
#include "game/features/story/story_quest_controllers.h"
#include "game/screens/story/story_screen.h"
#include "kits/building/quest_controller.h"
#include "kits/building/quest_progress.h"
#include "kits/building/reactions.h"
#include "runtime/loop.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game {

using namespace Vantrel::Building;
using Core::Data::StoryType;
using Features::ProgressSystem::IEnergyProgress;
using Features::ProgressSystem::IStoryDefaultRoadmapProgress;
using Screens::IStoryScreenService;
using testing::ElementsAre;

namespace {

// Stands for what a repair shows: a name that the animator writes down in place of real visuals.
struct Scene final : IReactionPayload {
    explicit Scene(std::string name) : Name(std::move(name)) {}

    std::string Name;
};

/// Each scene takes two seconds.
struct SceneAnimator final : ReactionAnimatorBase<Scene> {
    // Filled when a scene starts, so a scene that was cut short is listed as well.
    std::vector<std::string> Played;

    Task<> Animate(Ref<Scene> scene, CancellationToken token) override {
        Played.push_back(scene->Name);
        return Delay(2, token);
    }
    void SetState(Ref<Scene>, bool) override {}
};

// `EnterStage` has to follow `AdvanceTo`, as it takes whichever stage is active then, and
// `_reactions` must be set before it, as the quest's hooks are built from them there.
class StoryRepairs : public ShellScenario {
protected:
    void BootToMainScreen() {
        Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
        Launch();
        AwaitState("GameState");
        _driver->Wait(1);
    }

    // Empties the purse before filling it, so the amount is exact whatever the save started with.
    static void SetEnergy(int amount) {
        const auto energy = Resolve<IEnergyProgress>();
        energy->RemoveEnergy(energy->GetEnergy());
        energy->AddEnergies(amount);
    }
    static int Energy() { return Resolve<IEnergyProgress>()->GetEnergy(); }
    static bool Dot() { return Resolve<IStoryScreenService>()->GetNotificationShow(StoryType::Default); }

    static void AdvanceTo(const std::string& stageId) {
        const auto roadmap = Resolve<IStoryDefaultRoadmapProgress>();
        while (roadmap->GetActiveStage()->Id != stageId)
            roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
    }

    /// Restores the active stage's quest, paid with energy, and plays what is due, as the stage does on entry.
    Ref<IQuestController> EnterStage() {
        const auto stage = Resolve<IStoryDefaultRoadmapProgress>()->GetActiveStage();
        const auto quest = Resolve<Features::Story::StoryQuestControllerProvider>()->Create(
            *stage, StoryType::Default,
            {InnermostContainer()->Instantiate<ReactionsHooks>(_reactions,
                                                               std::vector<Ref<IReactionAnimator>>{_animator})},
            InnermostContainer()->Instantiate<Features::Story::StoryEnergyPurse>());
        // Restoring comes before playing: `BeginPlay` shows what is paid but not yet shown, which
        // it can tell only from the restored progress.
        quest->RestoreProgress();
        Finish(quest->BeginPlay({}));
        return quest;
    }

    // Gives the task up to 100 steps of 0.1, ten seconds in all. A failed `ASSERT` leaves only
    // this helper; the calling test still goes on.
    void Finish(const Task<>& task) {
        for (int step = 0; step < 100 && !task.IsDone(); ++step)
            _driver->Wait(0.1);
        ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    }

    // One scene, hung after the first Lighthouse repair. Repairs without an entry here play
    // nothing that the animator records.
    std::vector<QuestReaction> _reactions{
        {{"Release the mayor", QuestPosition::Relative::After}, Make<Scene>("mayor freed")}};
    Ref<SceneAnimator> _animator = Make<SceneAnimator>();
};

}

TEST_F(StoryRepairs, ExactEnergyBuysTheRepairAndTheChainOffersItsNext) {
    BootToMainScreen();
    AdvanceTo("Lighthouse");
    SetEnergy(4);
    EXPECT_FALSE(Dot()) << "The first repair costs 5.";
    SetEnergy(5);
    EXPECT_TRUE(Dot());

    const auto quest = EnterStage();
    EXPECT_THAT(quest->GetTodoList(), ElementsAre("Release the mayor"));
    Finish(quest->Buy("Release the mayor", {}));
    EXPECT_EQ(Energy(), 0);
    EXPECT_THAT(_animator->Played, ElementsAre("mayor freed"));
    EXPECT_THAT(quest->GetTodoList(), ElementsAre("Remove rocks"));
    // One of the Lighthouse's four repairs is done.
    EXPECT_EQ(Features::Story::ProgressPercentText(quest->GetRepairsFinishedCount(), quest->GetRepairsCount()), "25%");
    EXPECT_FALSE(Dot());
    SetEnergy(10);
    EXPECT_TRUE(Dot()) << "The chain's next repair counts once its first is done.";
}

TEST_F(StoryRepairs, QuittingDuringARepairPlaysItAgainOnReturnWithoutASecondPayment) {
    BootToMainScreen();
    AdvanceTo("Lighthouse");
    SetEnergy(20);
    const auto quest = EnterStage();
    const Task<> buying = quest->Buy("Release the mayor", {});
    _driver->Wait(0.5);
    ASSERT_FALSE(buying.IsDone());
    // 20 less the repair's 5: the payment is taken at the start, while the two-second scene still
    // runs.
    EXPECT_EQ(Energy(), 15);

    _driver->Restart();
    AwaitState("GameState");
    // A new recorder, so `Played` lists only what happens after the restart; the old one already
    // holds "mayor freed".
    _animator = Make<SceneAnimator>();
    EXPECT_EQ(Energy(), 15);
    EXPECT_TRUE(Dot()) << "The paid repair is not done until it has been shown.";
    const auto again = EnterStage();
    EXPECT_THAT(_animator->Played, ElementsAre("mayor freed"));
    EXPECT_EQ(Energy(), 15);
    EXPECT_THAT(again->GetCompleteRepairs(), ElementsAre("Release the mayor"));
    EXPECT_THAT(again->GetTodoList(), ElementsAre("Remove rocks"));
}

TEST_F(StoryRepairs, LeavingDuringAChaptersLastRepairStillCompletesTheChapterOnReturn) {
    BootToMainScreen();
    AdvanceTo("signal_radio_hut");
    SetEnergy(1000);
    _reactions = {{{"signal_radio_hut_desk", QuestPosition::Relative::After}, Make<Scene>("desk")}};
    auto quest = EnterStage();
    // Buys whatever is offered first until the desk alone is left. 1000 energy keeps the price out
    // of the way.
    while (quest->GetTodoList() != std::vector<std::string>{"signal_radio_hut_desk"})
        Finish(quest->Buy(quest->GetTodoList().at(0), {}));
    const Task<> last = quest->Buy("signal_radio_hut_desk", {});
    _driver->Wait(0.5);
    ASSERT_FALSE(last.IsDone());

    _driver->Restart();
    AwaitState("GameState");
    _driver->Wait(1);
    // The last scene was cut short, so `BeginPlay` inside this call finishes both the repair and
    // the quest.
    quest = EnterStage();
    EXPECT_TRUE(quest->IsFinished());
    EXPECT_TRUE(Resolve<Features::Story::IStoryChapterDefaultService>()->IsQuestCompleted())
        << "The chapter hears the quest that its first play finishes.";
}

// Edges of the rounding: 1 of 200 is 0.5% and still reads 1%, 2 of 3 is 66.7% and reads 67%, and 0
// of 0 reads 0% instead of dividing by zero.
TEST(StoryProgressText, ReadsTheShareOfRepairsRoundedUpInWholePercent) {
    const struct {
        int Finished, All;
        const char* Text;
    } cases[] = {{1, 3, "34%"}, {3, 5, "60%"},  {2, 3, "67%"}, {0, 0, "0%"},
                 {0, 4, "0%"},  {5, 5, "100%"}, {1, 200, "1%"}};
    for (const auto& c : cases)
        EXPECT_EQ(Features::Story::ProgressPercentText(c.Finished, c.All), c.Text) << c.Finished << " of " << c.All;
}

}
