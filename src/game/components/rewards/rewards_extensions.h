#pragma once

#include "core/data/remote/story_rewards_config.h"
#include "core/data/shop_records.h"
#include "game/features/shop/deal_view_data.h"

/// Conversions between the shapes in which rewards reach the game.
namespace Pelagrin::Game::Components::RewardsExtensions {

using ResourceCases = std::vector<Core::ResourceSystem::ResourceCase>;
using RoadmapRewards = std::vector<Core::Data::StoryRoadmapRewardData>;
using Deals = std::vector<Ref<Features::Shop::DealViewData>>;

/// For debug read-outs: "Coins 100 | Avatar 1 <avatar_003>".
std::string ToCustomString(const Core::ResourceSystem::ResourceBundle& resourceBundle);
std::string ToCustomString(const RoadmapRewards& roadmapRewards);

Core::ResourceSystem::ResourceBundle ToResourceBundle(ResourceCases resourceCases);
ResourceCases ToResourceBundle(const std::vector<Core::Data::ChainOfferReward>& rewards);
ResourceCases ToResourceBundle(const Core::Data::ChapterRewardsConfigData& data);
ResourceCases ToResourceBundle(const RoadmapRewards& rewards);
/// Rewards that could not be found become a few coins, with a warning.
ResourceCases ToResourceBundle(const std::optional<RoadmapRewards>& rewards);

/// An avatar loses its id.
RoadmapRewards ResourceCaseToQuestReward(const ResourceCases& rewards);

/// In the order of their numbers. These two leave out rewards that amount to nothing.
std::vector<Core::Data::ChainOfferItem> ToChainOfferItem(const Core::Data::ChainOfferConfigContainer& container);
Deals ToDealViewData(const Core::Data::InAppConfigsData& inAppConfigs);

/// The coins of each deal, by its id. Of two amounts for one id, the first holds.
OrderedMap<std::string, int> GetCoinsToDictionary(const Deals& deals);
/// The deals of this type that have a place in the partial shop.
Deals GetPartialShopDeals(const Deals& deals, Core::Data::ShopProductType type, bool withSpecials);

}
