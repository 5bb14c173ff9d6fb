/*
 * Checks that PieceSchedule gives the right levels inside its list, past its end, when shifted,
 * and without a usable gap.
 */
#include "game/features/background_system/piece_schedule.h"

namespace Pelagrin::Game::Features::BackgroundSystem {
namespace {

using testing::ElementsAre;

TEST(PieceSchedule, GoesOnPastItsListByTheLastGap) {
    const PieceSchedule schedule({5, 10, 20, 30}, 0);
    for (const auto [level, latest] : {std::pair{4, 0}, {10, 10}, {25, 20}, {30, 30}, {47, 40}, {50, 50}})
        EXPECT_EQ(schedule.LatestUpTo(level), latest) << "at level " << level;

    EXPECT_THAT(schedule.After(0, 3), ElementsAre(5, 10, 20));
    EXPECT_THAT(schedule.After(20, 3), ElementsAre(30, 40, 50));
    EXPECT_THAT(schedule.After(30, 3), ElementsAre(40, 50, 60));
    // 35 lies off the grid of 30, 40, 50, and the steps go on from 35 itself.
    EXPECT_THAT(schedule.After(35, 3), ElementsAre(45, 55, 65));
}

TEST(PieceSchedule, IsShiftedByTheLevelAtWhichThePlayerMetIt) {
    const PieceSchedule schedule({5, 10, 20, 30}, 12);
    EXPECT_THAT(schedule.After(0, 3), ElementsAre(17, 22, 32));
    // The shifted list ends at 42, and one more gap of 10 gives 52.
    EXPECT_EQ(schedule.LatestUpTo(55), 52);
}

TEST(PieceSchedule, SurvivesAListWithoutAGap) {
    EXPECT_EQ(PieceSchedule({}, 0).LatestUpTo(9), 0);
    // The last gap is 0, and a step of 1 is taken instead.
    EXPECT_THAT(PieceSchedule({5, 5}, 0).After(5, 2), ElementsAre(6, 7));
}

}
}
