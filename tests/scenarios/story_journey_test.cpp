#include "core/data/quest_data.h"
#include "core/data/roadmap.h"
#include "core/services/story_config_service.h"
#include "core/services/story_provider.h"
#include "driver/journey.h"
#include "driver/player.h"
#include "driver/puzzle_access.h"
#include "driver/visitor.h"
#include "driver/watchdog.h"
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
