/*
 * Boots the game with one JSON document laid over the delivered copy and plays it through the
 * screens. The first fixture's tests deliver a document its feature cannot use, then check that
 * the feature still works and that a single error names the document's key. The parameterized
 * tests deliver documents with extreme but permitted numbers, win a level on each side of a
 * restart and check the star count. In each test the document is delivered before the game opens,
 * and the fixture remembers its key for the later check on errors.
 */
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/story_reward_rules.h"
#include "game/screens/story/story_progress_bar.h"
#include "game/screens/story/story_screen_rule.h"
#include "puzzle/api/multiplier_config_service.h"
#include "puzzle/api/progress.h"
#include "puzzle/game/auto_win_handler.h"
#include "runtime/saturating.h"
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
        // The overlay must be in place before the game is opened. A second call would replace the
        // remembered key, so ExpectRefusedOnce can speak for one document per test.
        Overlay("remote/delivered/" + key + ".json", text);
        _key = key;
    }
    /// The one line that says so, by the document's key.
    void ExpectRefusedOnce(std::vector<std::string> errors) {
        // ElementsAre with a single matcher demands exactly one error, so an unrelated error fails
        // the test as well. The quotes around the key keep a longer key that merely contains it
        // from matching.
        EXPECT_THAT(errors, ElementsAre(AllOf(HasSubstr("\"" + _key + "\""), HasSubstr("shipped one stands in"))));
    }

    /// Runs the flow of the story's progress bar as the end of a quest does, taking the box's reward.
    void RunBarFlow(Ref<Core::Data::Stage> completed) {
        // The story screen has to finish opening before the bar's flow starts, so each task is
        // settled on its own.
        Settle(Resolve<Screens::StoryScreenRule>()->OpenStoryScreen(true, false));
        Settle(Resolve<Features::Story::StoryProgressBarRule>()->StartFlow(std::move(completed)));
    }
    void Settle(const Task<>& flow) {
        // Allows 300 waits of 0.1, 30 in all, so a flow that never finishes fails the test instead
        // of hanging it. Prompts are tapped away between waits, since the flow may be held until
        // the player answers.
        for (int step = 0; step < 300 && !flow.IsDone(); ++step) {
            if (IsVisible("Prompt") && TextOf("Prompt") == "Tap to continue")
                Do("tap Tap");
            _driver->Wait(0.1);
        }
        // The loop also ends when its steps run out, so the status is what tells success from a
        // timeout or a failed flow.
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
    // Walks the roadmap one stage at a time, relying on each visit to move the active stage on,
    // until the Lighthouse is active but not yet visited.
    while (roadmap->GetActiveStage()->Id != "Lighthouse")
        roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
    const auto totem = Resolve<Features::MegaBoosters::IMegaBoosterService>()->GetMegaBoosterPartsController(
        Core::ResourceSystem::MegaBoosterType::Totem);
    // Counted after the walk, so that pieces gained on earlier stages cannot pass for the one from
    // this box.
    const int pieces = totem->OpenPartsCount();
    // Held before the visit is marked, because the active stage moves on then and the bar's flow
    // needs the completed one.
    const Ref<Core::Data::Stage> lighthouse = roadmap->GetActiveStage();
    roadmap->MarkStageVisited(lighthouse->Id);
    RunBarFlow(lighthouse);
    EXPECT_EQ(totem->OpenPartsCount(), pieces + 1);
    ExpectRefusedOnce(_driver->TakeErrors());
}

TEST_F(DeliveredDocuments, APuzzleDocumentWithoutItsVersionKeyLeavesTheLevelsTheirSet) {
    Json puzzle = Assets::ReadJson("remote/mahjong_config.json");
    // The rest of the document stays as read, so the missing key is the sole reason for a refusal.
    puzzle.Remove("VersionKey");
    Deliver("mahjong_config", puzzle.Dump());
    OpenMainScreen();
    _driver->Tap("GoMahjongButton/Play");
    AwaitState("MahjongState");
    _driver->Wait(3);
    // Taken once and kept, since both checks below must look at the same list.
    const std::vector<std::string> errors = _driver->TakeErrors();
    EXPECT_THAT(errors, Not(Contains(HasSubstr("Can't find config with key"))));
    ExpectRefusedOnce(errors);
}

namespace {

/// A document that keeps every rule, at the far end of what the rules allow.
struct AcceptedDocument {
    std::string Name;
    std::string Key;
    std::function<void(Json&)> Change;
    /// The stars that a level of each difficulty brings, before its multiplier.
    int StarsAWin = 0;
};

// Replaces the member at any depth, through arrays and objects alike. A matching member is
// overwritten whole and not searched further.
void SetEvery(Json& value, std::string_view member, const Json& to) {
    if (value.IsArray()) {
        for (Json& item : value.Items())
            SetEvery(item, member, to);
    } else if (value.IsObject()) {
        for (auto& [name, item] : value.Members()) {
            if (name == member)
                item = to;
            else
                SetEvery(item, member, to);
        }
    }
}

// Strings, booleans and nulls match neither branch and stay as they are. The casts to void give
// both arms of each conditional the same type.
void SetEveryNumber(Json& value, const Json& to) {
    if (value.IsArray()) {
        for (Json& item : value.Items())
            item.IsNumber() ? void(item = to) : SetEveryNumber(item, to);
    } else if (value.IsObject()) {
        for (auto& [name, item] : value.Members())
            item.IsNumber() ? void(item = to) : SetEveryNumber(item, to);
    }
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type.
void PrintTo(const AcceptedDocument& document, std::ostream* out) {
    *out << document.Name;
}

std::vector<AcceptedDocument> DocumentsAtTheirBounds() {
    // The returned function outlives this call, so it captures the stars by value. All three
    // difficulties get the same reward, which keeps the expected count independent of the level's
    // difficulty.
    auto levelRewards = [](int stars) {
        return [stars](Json& document) {
            for (std::string_view member : {"NormalLevelReward", "HardLevelReward", "SuperHardLevelReward"})
                SetEvery(document, member, Json(stars));
        };
    };
    return {
        {"StarsOfAHundredThousandAWin", "star_box_config", levelRewards(100'000), 100'000},
        {"EveryStarBoxNumberAtItsBound", "star_box_config", [](Json& d) { SetEveryNumber(d, Json(1'000'000'000)); },
         1'000'000'000},
    };
}

/// Whatever a delivered document that keeps the rules asks, a win still ends on a main screen that takes taps, before
/// and after a restart, and pays what it counted.
class AcceptedDocuments : public DeliveredDocuments, public testing::WithParamInterface<AcceptedDocument> {
protected:
    static Features::ProgressSystem::StarBoxData StarBox() {
        return Resolve<Features::ProgressSystem::IStarBoxProgress>()->GetStarsBoxProgress();
    }

    /// Past the levels that teach.
    void WinALevel(int number, const std::function<void()>& atTheWinScreen = {}) {
        for (const auto tutorial : EnumValues<::Mahjong::API::TutorialTypes>())
            Resolve<::Mahjong::API::IMahjongProgress>()->MarkTutorialViewed(tutorial);
        // Winning level 5 sets 4, the same number the test sets before it reads the multiplier.
        SetLevelNumber(number - 1);
        _driver->Tap("GoMahjongButton/Play");
        AwaitState("MahjongState");
        AwaitOpenCurtain();
        _driver->Wait(3);
        ::Mahjong::Game::AutoWinHandler::Instance()->Request();
        Await("the win screen", [] { return CanPress("Continue"); }, 60);
        // Runs while the win screen is still up, before Continue is tapped. An empty std::function
        // would throw if called, hence the test.
        if (atTheWinScreen)
            atTheWinScreen();
        _driver->Wait(3);
        _driver->Tap("Continue");
    }

    /// Taps through what the puzzle and the main screen show on the way, as a player would.
    void AwaitAPlayableMainScreen() {
        Await(
            "the main screen to take a tap",
            [&] {
                // The condition acts as well as looks: each poll makes at most one tap, the reward
                // panel first, and then judges the screen.
                if (IsShown("IRewardPanelView"))
                    _driver->TapAt({540, 700});
                else if (CanPress("Claim"))
                    _driver->Tap("Claim");
                return DescribeGame().State == "GameState" && !IsShown("IRewardPanelView") &&
                       CanPress("GoMahjongButton/Play") && CanPress("Bar/Settings");
            },
            90);
    }
};

}

TEST_P(AcceptedDocuments, AWinEndsOnAMainScreenThatTakesTapsAndPaysTheWholeCount) {
    Json document = Assets::ReadJson("remote/" + GetParam().Key + ".json");
    GetParam().Change(document);
    Deliver(GetParam().Key, document.Dump());
    OpenMainScreen();
    SetLevelNumber(4);
    // The multiplier and the starting count are read before the win, which may change both. With a
    // multiplier of 2, a reward of 100,000 must add 200,000; a billion times 3 exceeds a 32-bit
    // int, so the expected sum saturates.
    const int multiplier = Resolve<::Mahjong::API::IMultiplierConfigService>()->CurrentMultiplier();
    const int before = StarBox().StarsCount;
    WinALevel(5, [&] {
        EXPECT_EQ(StarBox().StarsCount, Saturating::Add(before, Saturating::Multiply(GetParam().StarsAWin, multiplier)))
            << "Counted whole as the level ends";
    });
    AwaitAPlayableMainScreen();
    // The bar shows no more than its goal, and no count that wrapped round.
    const std::string shown = TextOf("StarBoxButton/Bar/Label");
    const size_t slash = shown.find('/');
    // Without a slash, npos + 1 wraps to 0 and both substrings would be the whole label, compared
    // with itself. For "5/20" they are 5 and 20.
    ASSERT_NE(slash, std::string::npos) << shown;
    EXPECT_LE(std::stoll(shown.substr(0, slash)), std::stoll(shown.substr(slash + 1))) << shown;
    EXPECT_GE(std::stoll(shown.substr(0, slash)), 0) << shown;

    _driver->Restart();
    AwaitState("GameState");
    AwaitAPlayableMainScreen();
    // No callback this time: after the restart the test asks only that a win still leads back to a
    // playable main screen.
    WinALevel(6);
    AwaitAPlayableMainScreen();
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(, AcceptedDocuments, testing::ValuesIn(DocumentsAtTheirBounds()),
                         [](const testing::TestParamInfo<AcceptedDocument>& info) { return info.param.Name; });

}
