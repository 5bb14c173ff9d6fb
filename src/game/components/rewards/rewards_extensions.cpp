/*
 * Converts rewards between the forms used by configs, the roadmap, the shop and the resource
 * system, and picks values out of shop deals. The functions keep no state and leave their
 * arguments unchanged, returning new containers. Most conversions pass one per-item function to a
 * shared helper, and the overload of ToResourceBundle is chosen by the argument type alone.
 */
#include "game/components/rewards/rewards_extensions.h"

#include "core/extensions/value_extensions.h"
#include "core/logging/log.h"
#include "runtime/strings.h"

namespace Pelagrin::Game::Components::RewardsExtensions {

using namespace Core::Data;
using namespace Core::ResourceSystem;
using Features::Shop::DealViewData;

namespace {

constexpr int WorkaroundCoins = 100;

// Gives exactly one result per item, in the same order; leaving items out is a separate step. The
// element type follows from what `convert` returns, which must be a value, since a vector cannot
// hold references.
template <class T, class Convert>
auto Converted(const std::vector<T>& items, Convert convert) {
    std::vector<std::invoke_result_t<Convert, const T&>> converted;
    for (const T& item : items)
        converted.push_back(convert(item));
    return converted;
}

// Works on its own copy, so the config that the rewards came from stays whole. The member pointer
// lets it serve structs that name their amount differently. Amounts of 5, 0 and -1 leave only the
// 5.
template <class Reward>
std::vector<Reward> WithoutEmpty(std::vector<Reward> rewards, int Reward::* amount) {
    std::erase_if(rewards, [amount](const Reward& reward) { return reward.*amount <= 0; });
    return rewards;
}

// A null identity leaves out the angle brackets; an empty string would still print them.
std::string DescribeReward(ResourceType type, int count, const std::string* identity) {
    return Format("{0} {1}", type, count) + (identity ? " <" + *identity + ">" : "");
}

std::string DescribeCase(const ResourceCase& reward) {
    // The pointer leads into the reward itself, which outlives the call, so the id is not copied
    // first.
    return DescribeReward(reward.ResourceType, reward.Count,
                          Core::Extensions::IsNullOrEmpty(reward.Meta) ? nullptr : &*reward.Meta);
}

std::string DescribeRoadmapReward(const StoryRoadmapRewardData& reward) {
    return DescribeReward(reward.RewardType, reward.Amount,
                          reward.avatarImageStorage ? &reward.avatarImageStorage->id : nullptr);
}

// An offer is free if its price is exactly "Free" or it has no product id: "4.99" without a
// product id is free, while "free" with one is not. An offer whose rewards are all dropped still
// becomes an item, with an empty list.
ChainOfferItem ToItem(const ChainOfferConfigData& offer) {
    return {.number = offer.id,
            .dealId = offer.productId,
            .priceString = offer.price,
            .chestId = offer.chestId,
            .itemState = {.isFree = offer.price == "Free" || offer.productId.empty()},
            .rewards = WithoutEmpty(offer.offerRewards, &ChainOfferReward::amount)};
}

Ref<DealViewData> ToDeal(const ActualInAppConfig& inApp) {
    auto deal = Make<DealViewData>();
    deal->DealId = inApp.Id;
    // This is a localization key, not text ready to be shown.
    deal->Title = inApp.LocalizationKey;
    deal->ImageId = inApp.ImageId;
    deal->PartialShopPositionWithSpecials = inApp.PartialPlace;
    deal->PartialPositionNoSpecials = inApp.PartialPlaceNoExclusive;
    deal->Tag = inApp.Tag;
    deal->Type = inApp.Type;
    deal->BackgroundColor = Core::Extensions::ConvertHexToRgb(inApp.BackgroundHexColor);
    deal->Rewards = WithoutEmpty(inApp.Resources, &RewardViewData::Amount);
    deal->DefaultCounter = inApp.ExclusivePackCounter;
    deal->DiscountMultiplier = inApp.DiscountMultiplier;
    deal->IsExclusive = inApp.IsExclusive;
    deal->IsStarterPack = inApp.IsStarter;
    deal->IsNoAds = inApp.IsNoAds;
    deal->DefaultPrice = inApp.DefaultPrice;
    return deal;
}

}

std::string ToCustomString(const ResourceBundle& resourceBundle) {
    return Join(" | ", Converted(resourceBundle.ResourceCases, DescribeCase));
}

std::string ToCustomString(const RoadmapRewards& roadmapRewards) {
    return Join(" | ", Converted(roadmapRewards, DescribeRoadmapReward));
}

ResourceBundle ToResourceBundle(ResourceCases resourceCases) {
    return {std::move(resourceCases)};
}

// Unlike the overload that wraps its argument in a ResourceBundle, this one and those below return
// the plain list of cases. Meta stays unset here.
ResourceCases ToResourceBundle(const std::vector<ChainOfferReward>& rewards) {
    return Converted(rewards, [](const ChainOfferReward& reward) { return ResourceCase{reward.type, reward.amount}; });
}

ResourceCases ToResourceBundle(const ChapterRewardsConfigData& data) {
    return data.Rewards;
}

ResourceCases ToResourceBundle(const RoadmapRewards& rewards) {
    return Converted(rewards, [](const StoryRoadmapRewardData& reward) {
        ResourceCase converted{reward.RewardType, reward.Amount};
        // Only an avatar takes over the id of its image storage; without a storage its Meta stays
        // unset.
        if (reward.RewardType == ResourceType::Avatar && reward.avatarImageStorage)
            converted.Meta = reward.avatarImageStorage->id;
        return converted;
    });
}

ResourceCases ToResourceBundle(const std::optional<RoadmapRewards>& rewards) {
    // An empty list still counts as present and comes back empty; only a missing one is replaced
    // by coins.
    if (rewards)
        return ToResourceBundle(*rewards);
    Log::Story::Warn("Workaround rewards.");
    return {{ResourceType::Coins, WorkaroundCoins}};
}

RoadmapRewards ResourceCaseToQuestReward(const ResourceCases& rewards) {
    return Converted(
        rewards, [](const ResourceCase& reward) { return StoryRoadmapRewardData{reward.ResourceType, reward.Count}; });
}

std::vector<ChainOfferItem> ToChainOfferItem(const ChainOfferConfigContainer& container) {
    std::vector<ChainOfferItem> items = Converted(container.offers, ToItem);
    // Being stable, the sort keeps offers with equal numbers in config order: 2a, 1, 2b becomes 1,
    // 2a, 2b.
    std::ranges::stable_sort(items, {}, &ChainOfferItem::number);
    return items;
}

Deals ToDealViewData(const InAppConfigsData& inAppConfigs) {
    return Converted(inAppConfigs.InApps, ToDeal);
}

OrderedMap<std::string, int> GetCoinsToDictionary(const Deals& deals) {
    OrderedMap<std::string, int> coins;
    for (const Ref<DealViewData>& deal : deals) {
        for (const RewardViewData& reward : deal->Rewards) {
            // TryAdd keeps an existing entry, so a deal with coin rewards of 100 and then 50 maps
            // to 100. A deal without coins gets no entry at all, and a lookup must allow for that.
            if (reward.Id == ResourceType::Coins)
                coins.TryAdd(deal->DealId, reward.Amount);
        }
    }
    return coins;
}

Deals GetPartialShopDeals(const Deals& deals, ShopProductType type, bool withSpecials) {
    Deals placed;
    for (const Ref<DealViewData>& deal : deals) {
        // A deal has a separate position for each of the two layouts, so one placed only among the
        // specials drops out when `withSpecials` is false. The result keeps the input order and
        // refers to the same deal objects.
        const bool hasPlace = withSpecials ? deal->PartialShopPositionWithSpecials != PartialPositionWithSpecials::None
                                           : deal->PartialPositionNoSpecials != PartialPositionNoSpecials::None;
        if (hasPlace && deal->Type == type)
            placed.push_back(deal);
    }
    return placed;
}

}
