/*
 * Turns prices and kinds of reward into the text and icon paths that the shop shows, without
 * keeping any state.
 */
#include "game/features/shop/deal_looks.h"

#include <charconv>

namespace Pelagrin::Game::Features::Shop {

using Core::ResourceSystem::ResourceType;

std::string PriceText(double price) {
    char digits[32];
    // The text is cut at the returned end, because to_chars writes no terminating zero: 4.99 gives
    // "$4.99" and 5.0 gives "$5".
    const auto end = std::to_chars(std::begin(digits), std::end(digits), price).ptr;
    return "$" + std::string(digits, end);
}

std::string PriceText(const DealViewData& deal) {
    return deal.Price.PriceText.empty() ? PriceText(deal.DefaultPrice) : deal.Price.PriceText;
}

std::string RewardIcon(ResourceType type, std::string_view fallback) {
    switch (type) {
    case ResourceType::Coins:
        return "ui/icons/coins_medium";
    case ResourceType::Bombs:
        return "ui/icons/bomb";
    case ResourceType::Boomerangs:
        return "ui/icons/boomerang";
    case ResourceType::Gloves:
        return "ui/icons/glove";
    case ResourceType::Shuffle:
        return "ui/icons/shuffle";
    case ResourceType::FreeLives:
        return "ui/icons/heart_infinite";
    case ResourceType::NoAds:
        return "ui/icons/no_ads";
    case ResourceType::Energy:
        return "ui/icons/energy";
    // Avatar has no case above, so it gets the caller's fallback, as a new kind will until a case
    // is added.
    default:
        return std::string(fallback);
    }
}

}
