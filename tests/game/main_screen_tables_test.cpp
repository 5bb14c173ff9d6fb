#include "game/screens/main/main_screen_sequence.h"

#include <gtest/gtest.h>

namespace Pelagrin::Game::Screens::Main {
namespace {

// Each feature registers its parts in its own folder; a member of a table that none registers, or two register, would
// stop the main screen at its first visit.
TEST(MainScreenTables, EveryMemberOfEveryTableHasOnePart) {
    EXPECT_NO_THROW(StepsAfterLevel::Check());
    EXPECT_NO_THROW(StepsAfterStory::Check());
    EXPECT_NO_THROW(ScreenBlockingQuestions::Check());
    EXPECT_NO_THROW(CatchUpsAfterSkip::Check());
}

}
}
