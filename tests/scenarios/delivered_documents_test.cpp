#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/story_reward_rules.h"
#include "game/screens/story/story_progress_bar.h"
#include "game/screens/story/story_screen_rule.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// A delivered document that its feature could not use is refused, and the feature plays on the shipped one.
class DeliveredDocuments : public MainScreenScenario {
protected:
    void Deliver(const std::string& key, std::string_view text) {
        Overlay("remote/delivered/" + key + ".json", text);
        _key = key;
    }
    /// The one line that says so, by the document's key.
    void ExpectRefusedOnce(std::vector<std::string> errors) {
        EXPECT_THAT(errors, ElementsAre(AllOf(HasSubstr("\"" + _key + "\""), HasSubstr("shipped one stands in"))));
    }

    /// Runs the flow of the story's progress bar as the end of a quest does, taking the box's reward.
    void RunBarFlow(Ref<Core::Data::Stage> completed) {
        Settle(Resolve<Screens::StoryScreenRule>()->OpenStoryScreen(true, false));
        Settle(Resolve<Features::Story::StoryProgressBarRule>()->StartFlow(std::move(completed)));
    }
    void Settle(const Task<>& flow) {
        for (int step = 0; step < 300 && !flow.IsDone(); ++step) {
            if (IsVisible("Prompt") && TextOf("Prompt") == "Tap to continue")
                Do("tap Tap");
            _driver->Wait(0.1);
        }
        ASSERT_EQ(flow.Status(), TaskStatus::Succeeded);
    }

    std::string _key;
};

}

TEST_F(DeliveredDocuments, AnEmptyStoryDocumentLeavesTheStoryButtonOnTheMainScreen) {
    Deliver("story_config", "{}");
    OpenMainScreen();
    _driver->Wait(1);
    EXPECT_TRUE(IsVisible("GoStoryButton/Button"));
    ExpectRefusedOnce(_driver->TakeErrors());
}

TEST_F(DeliveredDocuments, AnEmptyRoadmapRewardsDocumentLeavesTheLighthousesBoxItsTotemPiece) {
    Deliver("roadmap_rewards_config", "{}");
    BootToGameState();
    const auto roadmap = Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>();
    while (roadmap->GetActiveStage()->Id != "Lighthouse")
        roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
    const auto totem = Resolve<Features::MegaBoosters::IMegaBoosterService>()->GetMegaBoosterPartsController(
        Core::ResourceSystem::MegaBoosterType::Totem);
    const int pieces = totem->OpenPartsCount();
    const Ref<Core::Data::Stage> lighthouse = roadmap->GetActiveStage();
    roadmap->MarkStageVisited(lighthouse->Id);
    RunBarFlow(lighthouse);
    EXPECT_EQ(totem->OpenPartsCount(), pieces + 1);
    ExpectRefusedOnce(_driver->TakeErrors());
}

TEST_F(DeliveredDocuments, APuzzleDocumentWithoutItsVersionKeyLeavesTheLevelsTheirSet) {
    Json puzzle = Assets::ReadJson("remote/mahjong_config.json");
    puzzle.Remove("VersionKey");
    Deliver("mahjong_config", puzzle.Dump());
    OpenMainScreen();
    _driver->Tap("GoMahjongButton/Play");
    AwaitState("MahjongState");
    _driver->Wait(3);
    const std::vector<std::string> errors = _driver->TakeErrors();
    EXPECT_THAT(errors, Not(Contains(HasSubstr("Can't find config with key"))));
    ExpectRefusedOnce(errors);
}

}
