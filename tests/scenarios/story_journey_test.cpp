#include "core/data/quest_data.h"
#include "core/data/roadmap.h"
#include "core/services/story_config_service.h"
#include "core/services/story_provider.h"
#include "driver/player.h"
#include "driver/puzzle_access.h"
#include "driver/visitor.h"
#include "driver/watchdog.h"
#include "engine/render/screen.h"
#include "engine/scene/scenes.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/marks/quest_marks.h"
#include "game/features/story/story_helper_service.h"
#include "kits/building/quest_progress.h"
#include "puzzle/api/level_services.h"
#include "runtime/files.h"
#include "support/scenario.h"

#include <climits>
#include <cstdlib>

namespace Pelagrin::Game {
namespace {

using Core::Data::StageStatus;
using Core::Data::StageType;
using Features::Story::QuestMarkElement;

/// A new player's way through the story as a person would go: levels for energy, then the story button whenever
/// there is a repair to pay for or a stage to watch, marks tapped, cinematics tapped through, quick-time events played,
/// and every popup answered by the calm visitor of the long runs. It ends at the coming-soon stage with every repair
/// bought and every stage visited, or once so many repairs are bought. With restarts, the game starts over after
/// every purchase, at a random moment: during the repair's animation or after it.
class Journey {
public:
    struct Options {
        int Repairs = INT_MAX;
        bool Restarts = false;
        /// Where to write a picture of each building stage at its first marks and after its last repair.
        std::filesystem::path Shots;
    };

    Journey(Driver& driver, Options options) : _driver(driver), _options(options) {}

    Json Run();

private:
    static Ref<Core::Data::Roadmap> Roadmap();
    static Ref<Core::Data::Stage> ActiveStage();
    static bool InState(const char* state) { return DescribeGame().State == state; }
    static int Energy() {
        return InnermostContainer()->Resolve<Features::ProgressSystem::IEnergyProgress>()->GetEnergy();
    }
    static std::pair<int, int> RepairsBoughtOfAll();
    /// The cheapest repair of the stage's quest that can be bought next; none when it is finished.
    static int CheapestRepair(const Core::Data::Stage& stage);
    static bool AllStagesBeforeTheEndVisited();
    /// Every repair of the stage's quest has played.
    static bool IsQuestComplete(const Core::Data::Stage& stage);

    bool Finished() const;
    bool WantsStory() const;
    static std::optional<Vec2> PadCentre() {
        for (const VisibleNode& control : TappableControls())
            if (IsNamedBy(*control.Target, "QteInput/Pad"))
                return control.Bounds.Center();
        return std::nullopt;
    }
    /// A mark that can be paid for, or the pad of a quick-time event.
    std::optional<Vec2> StoryMove() const;
    void Buy(Vec2 mark);
    void RestartSoon();
    void Shot(const std::string& name);
    /// A line on the error stream, for a run watched by hand.
    void Progress(const std::string& what) const {
        std::cerr << "[journey " << static_cast<int>(_watchdog.Seconds()) << " s] " << what << " (level "
                  << LevelsPassed() << ", energy " << Energy() << ")\n";
    }

    Driver& _driver;
    Options _options;
    Random _random{Random::Shared().NextBits()};
    Watchdog _watchdog{_driver};
    Visitor _visitor{_driver, _watchdog, _random};
    std::set<std::string> _stagesSeen;
    std::set<std::string> _shotBefore;
    static constexpr int MostStuckPlays = 10;
    /// A repair with its lines and its stage's farewell plays within this.
    static constexpr double MostSecondsOfARepair = 180;
    int _purchases = 0, _restarts = 0, _padTaps = 0, _stuck = 0, _stuckAt = 0;
};

Ref<Core::Data::Roadmap> Journey::Roadmap() {
    return InnermostContainer()->Resolve<Core::Services::IStoryProvider>()->Roadmap(Core::Data::StoryType::Default);
}

Ref<Core::Data::Stage> Journey::ActiveStage() {
    return InnermostContainer()->Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>()->GetActiveStage();
}

std::pair<int, int> Journey::RepairsBoughtOfAll() {
    const auto saves = InnermostContainer()->Resolve<Vantrel::Building::IStoryDefaultQuestProgress>();
    const auto mapper =
        InnermostContainer()->Resolve<Core::Services::IStoryProvider>()->MapperData(Core::Data::StoryType::Default);
    int bought = 0, all = 0;
    for (const Ref<Core::Data::Stage>& stage : Roadmap()->Stages()) {
        const Ref<Core::Data::QuestData> quest = stage->IsBuilding() ? mapper->GetQuestDataByID(stage->Id) : nullptr;
        if (!quest)
            continue;
        const Ref<Vantrel::Building::Progress> progress = saves->GetInfoProgress(stage->Id);
        for (const auto& block : quest->BlockSequence)
            for (const auto& chain : block.Chains)
                for (const auto& repair : chain.Repairs) {
                    ++all;
                    if (progress && std::ranges::any_of(progress->repairs, [&](const auto& saved) {
                            return saved.id == repair.Id && saved.status == Vantrel::Building::RepairStatus::Complete;
                        }))
                        ++bought;
                }
    }
    return {bought, all};
}

int Journey::CheapestRepair(const Core::Data::Stage& stage) {
    const auto mapper =
        InnermostContainer()->Resolve<Core::Services::IStoryProvider>()->MapperData(Core::Data::StoryType::Default);
    const Ref<Core::Data::QuestData> quest = mapper->GetQuestDataByID(stage.Id);
    const Ref<Vantrel::Building::Progress> progress =
        InnermostContainer()->Resolve<Vantrel::Building::IStoryDefaultQuestProgress>()->GetInfoProgress(stage.Id);
    const auto done = [&](const std::string& id) {
        return progress && std::ranges::any_of(progress->repairs, [&](const auto& saved) {
                   return saved.id == id && saved.status != Vantrel::Building::RepairStatus::Incomplete;
               });
    };
    for (const auto& block : quest ? quest->BlockSequence : decltype(quest->BlockSequence){}) {
        int cheapest = INT_MAX;
        for (const auto& chain : block.Chains) {
            const auto next = std::ranges::find_if(chain.Repairs, [&](const auto& repair) { return !done(repair.Id); });
            if (next != chain.Repairs.end())
                cheapest = std::min(cheapest, next->Price);
        }
        if (cheapest != INT_MAX)
            return cheapest;
    }
    return INT_MAX;
}

bool Journey::IsQuestComplete(const Core::Data::Stage& stage) {
    const auto mapper =
        InnermostContainer()->Resolve<Core::Services::IStoryProvider>()->MapperData(Core::Data::StoryType::Default);
    const Ref<Core::Data::QuestData> quest = mapper->GetQuestDataByID(stage.Id);
    const Ref<Vantrel::Building::Progress> progress =
        InnermostContainer()->Resolve<Vantrel::Building::IStoryDefaultQuestProgress>()->GetInfoProgress(stage.Id);
    if (!quest || !progress)
        return false;
    for (const auto& block : quest->BlockSequence)
        for (const auto& chain : block.Chains)
            for (const auto& repair : chain.Repairs)
                if (!std::ranges::any_of(progress->repairs, [&](const auto& saved) {
                        return saved.id == repair.Id && saved.status == Vantrel::Building::RepairStatus::Complete;
                    }))
                    return false;
    return true;
}

bool Journey::AllStagesBeforeTheEndVisited() {
    const auto progress = InnermostContainer()->Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>();
    return std::ranges::all_of(Roadmap()->Stages(), [&](const Ref<Core::Data::Stage>& stage) {
        return stage->Type == StageType::ComingSoon || progress->GetStageStatus(stage->Id) == StageStatus::Visited;
    });
}

bool Journey::Finished() const {
    if (RepairsBoughtOfAll().first >= _options.Repairs)
        return true;
    const auto helper = InnermostContainer()->Resolve<IStoryHelperService>();
    return InState("StoryState") && ActiveStage()->Type == StageType::ComingSoon &&
           helper->CurrentState() == CurrentStoryState::ComingSoon && AllStagesBeforeTheEndVisited();
}

bool Journey::WantsStory() const {
    if (!InState("GameState") || !Visitor::CanTap("GoStoryButton/Button"))
        return false;
    // Below its level the button only says where the story opens.
    if (InnermostContainer()->Resolve<Mahjong::API::ILevelNumberProvider>()->GetMahjongLevel() <
        InnermostContainer()->Resolve<Core::Services::IStoryConfigService>()->StoryUnlockAfterLevel())
        return false;
    // A stage whose repairs are all paid for is entered too: a quit may have cut its last repair short.
    const Ref<Core::Data::Stage> stage = ActiveStage();
    const int cheapest = stage->IsBuilding() ? CheapestRepair(*stage) : 0;
    return cheapest == INT_MAX || Energy() >= cheapest;
}

std::optional<Vec2> Journey::StoryMove() const {
    if (!InState("StoryState"))
        return std::nullopt;
    if (const std::optional<Vec2> pad = PadCentre())
        return pad;
    for (const VisibleNode& control : TappableControls()) {
        if (!IsNamedBy(*control.Target, "QuestMark/Button") || !control.Target->Parent())
            continue;
        const Handle<QuestMarkElement> mark = control.Target->Parent()->GetComponent<QuestMarkElement>();
        if (mark && mark->Info().Affordable)
            return control.Bounds.Center();
    }
    return std::nullopt;
}

void Journey::Buy(Vec2 mark) {
    const int energy = Energy();
    _driver.TapAt(mark);
    // The stars fly to the mark before the purchase; a short tap may also open the level popup instead.
    if (!_driver.WaitUntil([&] { return Energy() < energy; }, 3))
        return;
    ++_purchases;
    const Ref<Core::Data::Stage> stage = ActiveStage();
    _watchdog.Note("repair", stage->Id);
    Progress("repair on " + ActiveStage()->Id);
    if (!_options.Shots.empty() && CheapestRepair(*stage) == INT_MAX) {
        // Watched to its end, as a player who wants the picture does: the lines tapped on in the sky, where no button
        // stands, rather than by the calm visitor, who now and then goes home from the story.
        const Vec2 sky(Screen::Width() * 0.5f, Screen::Height() * 0.3f);
        for (double waited = 0; !IsQuestComplete(*stage); waited += 0.5) {
            if (waited > MostSecondsOfARepair)
                _watchdog.Fail("the game has stopped answering: there is no way to the last repair's end");
            _driver.TapAt(sky);
            _driver.Wait(0.5);
        }
        Shot(stage->Id + "_after");
    }
    if (_options.Restarts)
        RestartSoon();
}

void Journey::Shot(const std::string& name) {
    _driver.Wait(1.5);
    _driver.Shot(_options.Shots / (name + ".png"));
    // Beside it, what shows: to name whatever looks out of place.
    Files::WriteText(_options.Shots / (name + ".json"), _driver.Run("tree").Dump());
}

void Journey::RestartSoon() {
    const auto playing = [] {
        return InState("StoryState") &&
               InnermostContainer()->Resolve<IStoryHelperService>()->CurrentState() == CurrentStoryState::PlayingRepair;
    };
    if (_random.Range(0, 2) == 0) {
        _driver.Wait(_random.Range(0.2f, 3.0f));
        _watchdog.Note("restart during a repair", playing() ? "playing" : "over");
    } else {
        _visitor.Reach("the repair's end", [&] { return !playing(); });
        _watchdog.Note("restart after a repair");
    }
    ++_restarts;
    _driver.Restart();
}

Json Journey::Run() {
    while (true) {
        _visitor.Reach("the story's end, a turn, a repair or the story's button", [this] {
            if (!IsGameLoaded() && !InState("StoryState"))
                return false;
            if (InState("StoryState"))
                _stagesSeen.insert(ActiveStage()->Id);
            return Finished() || !TakeableTiles().empty() || StoryMove() || WantsStory();
        });
        if (Finished())
            break;
        if (!TakeableTiles().empty()) {
            const PlayResult result = PlayLevel(_driver);
            _watchdog.Note(std::string(ToString(result)));
            Progress("level " + std::string(ToString(result)));
            // A popup over the level (a timed level's start) holds the player for a moment; a level that stays
            // stuck is a standstill.
            const int passed = LevelsPassed();
            _stuck = result == PlayResult::stuck && passed == _stuckAt ? _stuck + 1 : 0;
            _stuckAt = passed;
            if (_stuck == MostStuckPlays)
                _watchdog.Fail("the level has come to a standstill");
        } else if (const std::optional<Vec2> move = StoryMove()) {
            if (PadCentre()) {
                if (!_options.Shots.empty() && _shotBefore.insert(ActiveStage()->Id + "_quick_time").second)
                    Shot(ActiveStage()->Id + "_quick_time");
                ++_padTaps;
                _driver.TapAt(*move);
                _driver.Wait(0.15);
            } else {
                if (!_options.Shots.empty() && _shotBefore.insert(ActiveStage()->Id).second) {
                    Shot(ActiveStage()->Id + "_before");
                    continue;
                }
                Buy(*move);
            }
        } else if (WantsStory()) {
            _watchdog.Note("story");
            Progress("story at " + ActiveStage()->Id);
            _visitor.TryTap("GoStoryButton/Button");
            _driver.Wait(1);
        }
    }
    const auto [bought, all] = RepairsBoughtOfAll();
    Json report = _watchdog.Report();
    report.Members().insert(report.Members().end(), {{"levels", LevelsPassed()},
                                                     {"repairs", bought},
                                                     {"of_repairs", all},
                                                     {"purchases", _purchases},
                                                     {"restarts", _restarts},
                                                     {"pad_taps", _padTaps},
                                                     {"stages_seen", static_cast<int>(_stagesSeen.size())},
                                                     {"stage", ActiveStage()->Id},
                                                     {"energy", Energy()}});
    return report;
}

/// `STORY_JOURNEY=full` plays the whole way, once without restarts and once with them (about half an hour each in
/// the release build); otherwise CI plays a short, seeded slice of each: the first cinematic and the Lighthouse.
class StoryJourney : public Scenario {
protected:
    static bool Full() {
        const char* journey = std::getenv("STORY_JOURNEY");
        return journey && std::string_view(journey) == "full";
    }
    Json Travel(std::uint64_t seed, Journey::Options options) {
        Start({.Seed = seed});
        Json report = Journey(*_driver, options).Run();
        std::cerr << "[journey] " << report.Dump() << "\n";
        return report;
    }
    /// The long runs meet warnings of their own (no game server answers, a pool grows); the story's are faults, such
    /// as a box that paid a stand-in for its rewards.
    static void ExpectNoStoryWarning(const Json& report) {
        for (const auto& [warning, count] : report.At("warnings").Members())
            EXPECT_EQ(warning.find("[Story]"), std::string::npos) << warning;
    }
    static void ExpectTheEnd(const Json& report) {
        EXPECT_EQ(report.At("repairs").AsInt(), report.At("of_repairs").AsInt());
        EXPECT_EQ(report.At("stage").AsString(), "story_coming_soon");
        EXPECT_TRUE(AllStagesVisited());
    }
    static bool AllStagesVisited() {
        const auto progress = InnermostContainer()->Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>();
        for (const Ref<Core::Data::Stage>& stage : progress->GetRoadmap()->Stages())
            if (stage->Type != StageType::ComingSoon && progress->GetStageStatus(stage->Id) != StageStatus::Visited)
                return false;
        return true;
    }
};

TEST_F(StoryJourney, FromAFreshSaveLevelsPayForTheStoryUpToTheComingSoonStage) {
    const Json report = Travel(11, {.Repairs = Full() ? INT_MAX : 5});
    ExpectNoStoryWarning(report);
    if (Full()) {
        ExpectTheEnd(report);
        return;
    }
    EXPECT_EQ(report.At("repairs").AsInt(), 5) << "the Lighthouse and the jetty's first";
    EXPECT_EQ(report.At("purchases").AsInt(), 5) << "each paid once";
    Do("wait 3");
    EXPECT_TRUE(Visitor::CanTap("GoMainScreenButton/Button")) << "with nothing to pay, the way home is open";
    const auto roadmap = InnermostContainer()->Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>();
    EXPECT_EQ(roadmap->GetStageStatus("signal_arrival"), StageStatus::Visited);
}

/// `STORY_SHOTS=FOLDER STORY_SHOTS_SIZE=540x960` plays the whole story with energy to spare and writes a picture of
/// every building stage before and after its repairs, as the story state shows them.
TEST_F(StoryJourney, ShotsOfEveryBuildingStageBeforeAndAfterItsRepairs) {
    const char* folder = std::getenv("STORY_SHOTS");
    if (!folder)
        GTEST_SKIP() << "STORY_SHOTS names no folder";
    Vec2Int size{540, 960};
    if (const char* given = std::getenv("STORY_SHOTS_SIZE"))
        std::sscanf(given, "%dx%d", &size.x, &size.y);
    Start({.Seed = 5, .Size = size});
    AwaitState("MahjongState");
    Do("pref MahjongLevel \"10\"");
    Do("restart");
    AwaitState("GameState");
    Resolve<Features::ProgressSystem::IEnergyProgress>()->AddEnergies(5000);
    const char* repairs = std::getenv("STORY_JOURNEY_REPAIRS");
    const Json report = Journey(*_driver, {.Repairs = repairs ? std::atoi(repairs) : INT_MAX, .Shots = folder}).Run();
    std::cerr << "[journey] " << report.Dump() << "\n";
    ExpectTheEnd(report);
}

TEST_F(StoryJourney, ARestartAfterEveryRepairLosesNothingAndPaysNothingTwice) {
    const Json report = Travel(12, {.Repairs = Full() ? INT_MAX : 5, .Restarts = true});
    ExpectNoStoryWarning(report);
    if (Full()) {
        ExpectTheEnd(report);
        return;
    }
    EXPECT_EQ(report.At("repairs").AsInt(), 5) << "the Lighthouse and the jetty's first";
    EXPECT_EQ(report.At("purchases").AsInt(), 5);
    EXPECT_EQ(report.At("restarts").AsInt(), 5);
}

}
}
