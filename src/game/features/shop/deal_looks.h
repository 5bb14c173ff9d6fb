#pragma once

#include "core/resource_system/resource_type.h"
#include "game/features/shop/deal_view_data.h"

#include <string>

/// How the shop's screens and offers show a deal: its price and the pictures of its rewards.
namespace Pelagrin::Game::Features::Shop {

/// "$" and the shortest decimal that reads back as the price.
std::string PriceText(double price);
/// The store's own text, or else the deal's default price.
std::string PriceText(const DealViewData& deal);
/// The icon of a kind of reward; `fallback` for a kind that has none of its own.
std::string RewardIcon(Core::ResourceSystem::ResourceType type, std::string_view fallback = "ui/icons/gift");

}
