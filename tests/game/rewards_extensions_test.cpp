/*
 * Feeds small JSON documents and hand-made reward lists through the reward conversions and
 * compares what comes out. Text is parsed into config records, these become view items, deals or
 * bundles, and the tests check their fields, their order or their string form. The tests share no
 * state.
 */
#include "game/components/rewards/rewards_extensions.h"

#include <gmock/gmock.h>

#include "runtime/format.h"

namespace Pelagrin::Game::Components::RewardsExtensions {

using namespace Core::Data;
using Core::ResourceSystem::ResourceType;
using testing::ElementsAre;

TEST(RewardConversions, ChainOfferStepsAreSortedStablyAndKnowWhetherTheyAreFree) {
    const auto offers = FromJsonText<ChainOfferConfigContainer>(R"({"offers": [
        {"id": 2, "productId": "b", "price": "free", "offerRewards": [{"type": 1, "amount": 0}, {"type": 2, "amount": 1}]},
        {"id": 1, "productId": "a", "price": "Free"},
        {"id": 2, "price": "$1"}]})");
    std::vector<std::string> steps;
    for (const ChainOfferItem& item : ToChainOfferItem(offers))
        steps.push_back(Format("{0}{1} {2} {3}", item.number, item.dealId, item.itemState.isFree, item.rewards.size()));
    // Id 1 moves to the front, while the two steps of id 2 keep their order. The lowercase "free"
    // does not count as free, but a step without a product does, even at "$1".
    EXPECT_THAT(steps, ElementsAre("1a True 0", "2b False 1", "2 True 0"));
}

TEST(RewardConversions, DealsDropEmptyRewardsAndFindTheirPlace) {
    const Deals deals = ToDealViewData(FromJsonText<InAppConfigsData>(R"({"InApps": [
        {"Id": "pack", "PartialPlace": 1, "Resources": [{"Id": 1, "Amount": 0}, {"Id": 1, "Amount": 500}]},
        {"Id": "plain", "PartialPlaceNoExclusive": 2}]})"));
    EXPECT_THAT(GetCoinsToDictionary(deals), ElementsAre(testing::Pair("pack", 500)));
    // The flag chooses the field: true finds the deal with PartialPlace, false the one with
    // PartialPlaceNoExclusive.
    EXPECT_THAT(GetPartialShopDeals(deals, ShopProductType::Pack, true), ElementsAre(deals[0]));
    EXPECT_THAT(GetPartialShopDeals(deals, ShopProductType::Pack, false), ElementsAre(deals[1]));
    EXPECT_THAT(GetPartialShopDeals(deals, ShopProductType::Simple, true), ElementsAre());
}

TEST(RewardConversions, OnlyAnAvatarCarriesItsIdAndMissingRewardsBecomeCoins) {
    const auto picture = Make<AvatarImageStorage>();
    picture->id = "crab";
    const RoadmapRewards rewards{{ResourceType::Avatar, 1, picture}, {ResourceType::Bombs, 2, picture}};
    // Both entries hold the same picture, yet Bombs loses the id; converting the bundle a second
    // time changes nothing.
    EXPECT_EQ(ToCustomString(ToResourceBundle(ToResourceBundle(rewards))), "Avatar 1 <crab> | Bombs 2");
    EXPECT_EQ(ToCustomString(ResourceCaseToQuestReward(ToResourceBundle(std::nullopt))), "Coins 100");
}

}
