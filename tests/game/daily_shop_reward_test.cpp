/*
 * Checks the chain of daily shop rewards: a claim pays once, puts the next reward on a cooldown
 * and locks the later groups, and the next local day starts the chain again. The fixture fills the
 * configuration with nine free rewards, then boots the services on a virtual clock. A second Boot
 * plays a restart, after which states and running cooldowns must come back from the saved
 * progress. States updates the service before it reads, so cooldowns that have run out show as
 * available.
 */
#include "core/extensions/container_extensions.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/records/shop_records.h"
#include "game/features/shop/core/no_ads_service.h"
#include "game/features/shop/core/shop_installer.h"
#include "game/features/shop/features/daily_reward/daily_shop_reward_service.h"
#include "game/features/shop/features/shop_rules/shop_rules.h"
#include "game/services/cooldown_service.h"
#include "progress_fixture.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"

namespace Pelagrin::Game::Features::Shop {

using namespace Core::Data;
using Core::ResourceSystem::ResourceType;
using enum DailyShopRewardState;

namespace {

struct HighLevel final : ::Mahjong::API::ILevelNumberProvider {
    int GetMahjongLevel() const override { return 40; }
};

class DailyShopRewardTest : public ProgressSystem::ProgressFixture {
public:
    DailyShopRewardTest() {
        auto& rewards = _documents->Shop.DailyRewardConfig.DailyRewards.data;
        const std::array types{ResourceType::Coins, ResourceType::Gloves, ResourceType::Shuffle};
        // Levels run 1, 2, 3 and begin again, which makes three groups of three. The first of a
        // group has no cooldown, the others wait 30 minutes. Index 5, for example, is level 2 with
        // 50 gloves and a cooldown of 30.
        for (int index = 1; index <= 9; ++index)
            rewards.push_back({.level = (index - 1) % 3 + 1,
                               .index = index,
                               .rewardAmount = index * 10,
                               .cooldown = index % 3 == 1 ? 0 : 30,
                               .rewardType = types[static_cast<size_t>(index - 1) % 3],
                               .claimType = DailyShopRewardClaimType::Free});
        // Called from this constructor's body and not from the base's, so virtual calls on the way
        // already reach this class's InstallMore. The rewards have to be in the documents by now.
        Boot();
    }

    void InstallMore(Container& container) override {
        container.BindInstance(Make<HighLevel>());
        ShopInstaller::InstallServices(container);
        InstallService<NoAdsService>(container);
        InstallService<ShopConfig>(container);
        Services::CooldownInstaller::Install(container);
    }

    void Boot() {
        Start();
        Daily().Initialize();
        Daily().SaveData();
    }

    DailyShopReward& Daily() { return *Get<DailyShopReward>(); }
    std::vector<DailyShopRewardState> States() {
        Daily().UpdateData();
        std::vector<DailyShopRewardState> states;
        for (const DailyShopRewardData& reward : Daily().GetDailyRewards())
            states.push_back(reward.state);
        return states;
    }
    int Coins() { return Get<ProgressSystem::ICoinProgress>()->GetCoins(); }
    int Gloves() {
        return Get<::Mahjong::API::IBoosterProgress>()->GetBoostersCount(::Mahjong::API::BoosterType::Glove).Count;
    }
};

TEST_F(DailyShopRewardTest, ClaimsPayOnceAndTheNextRewardWaitsOutItsCooldown) {
    EXPECT_EQ(States(), (std::vector{Available, Locked, Locked, Available, Locked, Locked, Available, Locked, Locked}));
    EXPECT_EQ(Daily().GetCurrentDailyReward()->index, 1);
    EXPECT_TRUE(Daily().HaveAvailableReward());

    const int coins = Coins();
    // The level comes first, then the index. The claim pays 1 * 10 coins and starts the wait for
    // reward 2; as the first rewards of the later groups lock, nothing is left to claim.
    Daily().MarkClaimed(1, 1);
    EXPECT_EQ(Coins(), coins + 10);
    EXPECT_EQ(States()[0], Claimed);
    EXPECT_EQ(States()[1], OnCooldown);
    EXPECT_EQ(States()[3], Locked) << "a claim locks the later groups";
    EXPECT_EQ(Daily().GetLeftTime(2), TimeSpan::FromMinutes(30));
    EXPECT_FALSE(Daily().HaveAvailableReward());

    // Claiming a claimed reward again pays nothing and changes nothing, however often.
    for (int again = 0; again < 2; ++again)
        Daily().MarkClaimed(1, 1);
    EXPECT_EQ(Coins(), coins + 10);
    EXPECT_EQ(States()[0], Claimed);
    EXPECT_EQ(States()[1], OnCooldown);

    Clock::Advance(TimeSpan::FromMinutes(10));
    EXPECT_EQ(Daily().GetLeftTime(2), TimeSpan::FromMinutes(20));
    // Time away from the game counts too.
    Boot();
    EXPECT_EQ(States()[1], OnCooldown);
    // Ten minutes had passed before the restart, so these 20 complete the 30. A cooldown begun
    // anew by Boot would still be running here.
    Clock::Advance(TimeSpan::FromMinutes(20));
    EXPECT_EQ(States()[1], Available);
    EXPECT_EQ(Daily().GetCurrentDailyReward()->index, 2);
    const int gloves = Gloves();
    Daily().MarkClaimed(2, 2);
    EXPECT_EQ(Gloves(), gloves + 20);
    EXPECT_EQ(States()[2], OnCooldown);
}

/// A damaged save may hold a state that no reward has: that reward starts afresh, and the shop opens.
TEST_F(DailyShopRewardTest, ASavedStateThatDoesNotExistStartsThatRewardAgain) {
    // Claimed first, so that ending as Available can only come from the damaged value being
    // dropped.
    Daily().MarkClaimed(1, 1);
    const auto progress = Get<ProgressSystem::DailyShopRewardProgress>();
    ASSERT_TRUE(progress->Model().DailyRewardsData);
    std::vector<DailyShopRewardData> damaged = *progress->Model().DailyRewardsData;
    damaged[0].state = static_cast<DailyShopRewardState>(std::numeric_limits<int32_t>::max());
    progress->SetData(Core::Services::ProgressValue(ProgressSystem::DailyShopRewardModel{std::move(damaged)}), true);
    // Makes the service read the record again, now with the damaged state in it.
    Daily().Initialize();
    EXPECT_EQ(States()[0], Available);
}

TEST_F(DailyShopRewardTest, TheNextLocalDayStartsTheChainAgainAndTheProgressRecordKeepsIt) {
    Daily().MarkClaimed(1, 1);
    Boot();
    EXPECT_EQ(States()[0], Claimed) << "restored on the same day";
    const auto& saved = Get<ProgressSystem::DailyShopRewardProgress>()->Model().DailyRewardsData;
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 9u);
    EXPECT_EQ((*saved)[0].state, Claimed);

    // 11:00 local time: thirteen hours on, it is the next day there.
    int resets = 0;
    // The counter is declared before the subscription that captures it by reference, so it
    // outlives it.
    const Subscription counting = Daily().OnMainTimerReset.Subscribe(_container.Get(), [&resets] { ++resets; });
    Clock::Advance(TimeSpan::FromHours(13));
    // 11:00 plus 13 hours is midnight, the first moment of the next day. The resets are counted
    // before States calls UpdateData, so the reset does not depend on that call.
    EXPECT_EQ(Daily().GetCurrentDailyReward()->index, 1);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(States(), (std::vector{Available, Locked, Locked, Available, Locked, Locked, Available, Locked, Locked}));
    EXPECT_FALSE(Preferences::HasKey("DailyShopReward-2"));
}

TEST_F(DailyShopRewardTest, TheLastClaimLeavesNothingDueAndThePartialPlaceFollowsTheConfiguration) {
    for (int index = 1; index <= 9; ++index) {
        // 31 minutes outlast a cooldown of 30. Nine steps take 279 minutes, from 11:00 to 15:39,
        // so the chain ends on the day it began; past that day a reset would undo the claims.
        Clock::Advance(TimeSpan::FromMinutes(31));
        if (Clock::UtcNow().ToLocalTime().Date() != DateTime(2030, 5, 6))
            break;
        Daily().UpdateData();
        const DailyShopRewardData* current = Daily().GetCurrentDailyReward();
        ASSERT_EQ(current->state, Available) << index;
        Daily().MarkClaimed(current->level, current->index);
    }
    // With the whole chain claimed, the current reward remains the last one, marked Claimed.
    EXPECT_EQ(Daily().GetCurrentDailyReward()->index, 9);
    EXPECT_EQ(Daily().GetCurrentDailyReward()->state, Claimed);
    EXPECT_FALSE(Daily().HaveAvailableReward());

    // Positions 1 to 3 give position + 2, while 0 and 7 give 5. The first pair is spelled out
    // because the bare braces after it take their type from it.
    for (const auto [position, partial] : {std::pair{0, 5}, {1, 3}, {2, 4}, {3, 5}, {7, 5}}) {
        _documents->Shop.DailyRewardConfig.DailyRewardPosition = position;
        Start();
        EXPECT_EQ(Daily().GetShopPartialPosition(), partial) << position;
    }
}

}
}
