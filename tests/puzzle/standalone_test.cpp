/*
 * Pins down what the puzzle gets when it runs without the surrounding game: fixed remote
 * documents, a level number taken from the mock sequence, and requests that answer at once. The
 * first test resolves its services from the fixture's container, while the second makes the mocks
 * directly, since they need no bindings.
 */
#include "board_fixture.h"
#include "core/data/remote/ftue_config.h"
#include "core/data/remote/story_config.h"
#include "core/services/norva_config_service.h"
#include "puzzle/api/remote_config.h"
#include "puzzle/mock/mock_progress.h"
#include "puzzle/mock/mock_requests.h"
#include "puzzle/mock/mock_sequences.h"

namespace Mahjong {
namespace {

/// The puzzle by itself, with the answers that stand in for the game's.
class Standalone : public BoardFixture {};

TEST_F(Standalone, TheRemoteDocumentsAreTheTwoFixedOnesAndTheLevelCountFollowsTheSequence) {
    const auto documents = _game->Resolve<Core::Services::INorvaConfigService>();
    const Core::Data::FtueConfigContainer& ftue = documents->GetFtueConfig();
    EXPECT_EQ(ftue.StartGlove, 3);
    EXPECT_EQ(ftue.CountCoinsStandardLevel, 10);
    EXPECT_EQ(ftue.ShowAdsWinScreenAfterLevel, 5);
    EXPECT_EQ(ftue.MahjongSecondLossCost, 3600);
    EXPECT_EQ(ftue.ShowStoryAfterLevel, 0);
    EXPECT_TRUE(ftue.ShowShopAfterLevels.empty());
    const API::MahjongConfigContainer& puzzle = documents->GetMahjongConfig();
    EXPECT_EQ(puzzle.VersionKey, "C");
    EXPECT_EQ(puzzle.BoostersConfig.GlovePrice, 0);
    EXPECT_EQ(puzzle.BubbleAdsConfig.RiseUpDurationTimePerSeconds, 15);
    EXPECT_FALSE(puzzle.AdsSlotConfig);
    // Compared as text with a default-made document, so a field that is set to something else
    // shows up whatever its name.
    EXPECT_EQ(ToJsonText(documents->GetStoryConfig()), ToJsonText(Core::Data::StoryConfigContainer{}));
    EXPECT_FALSE(documents->DebugEnabled());

    const auto levels = _game->Resolve<ILevelNumberProvider>();
    EXPECT_TRUE(levels.As<Mock::MockMahjongLevelService>());
    // The number is changed after the service was resolved, so the service has to read the
    // sequence at each call and not keep a copy.
    _game->Resolve<Mock::MockSequence>()->SetLevelNumber(6, false);
    EXPECT_EQ(levels->GetMahjongLevel(), 6);
}

TEST_F(Standalone, TheRequestsThatNoSessionRegistersAnswerAsAStandAlonePuzzleNeeds) {
    EXPECT_EQ(Mock::MockCoinsIncomeRequest().CoinsIncome(40, "win"), 0);
    EXPECT_TRUE(Mock::MockTutorialRequest().Request(3).empty());
    // The arguments are empty because the answer does not depend on them. The task must be done on
    // return, as nothing here would run it further.
    const Task<MahjongExitType> exit = Mock::MockWinScreenRequest().Request(nullptr, nullptr, {});
    ASSERT_TRUE(exit.IsDone());
    EXPECT_EQ(exit.Result(), MahjongExitType::Continue);

    Mock::MockBoostersProgress boosters;
    for (const BoosterStock stock : {boosters.GetGlovesCount(), boosters.GetBombCount()}) {
        EXPECT_EQ(stock.Count, 1);
        EXPECT_EQ(stock.FreeTimeLeft, TimeSpan::FromDays(1));
    }
    // Taking 5 from a stock of 1 still succeeds, and the count stays 1, so boosters never run out
    // in a puzzle by itself.
    EXPECT_TRUE(boosters.RemoveInternalBoosterCount(BoosterType::Shuffle, 5));
    EXPECT_EQ(boosters.GetBoostersCount(BoosterType::Shuffle).Count, 1) << "nothing is kept";
}

}
}
