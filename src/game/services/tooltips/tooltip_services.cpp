/*
 * Looks up a tooltip's offsets and turns its rewards into icons and short amount texts, from
 * configs given at construction. Both reward lists follow the order of the input, so one index
 * means the same reward in both.
 */
#include "game/services/tooltips/tooltip_services.h"

#include "core/utilities/localization_utility.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Services {

using Core::ResourceSystem::ResourceCase;

REGISTER_TYPE(TooltipOffsetConfig);
REGISTER_TYPE(TooltipRewardsConfig);

TooltipOffsets TooltipOffsetService::GetOffsets(Core::Tooltips::TooltipType tooltipType) const {
    return _config->OffsetConfigs.GetOrDefault(tooltipType);
}

TooltipOffsets TooltipOffsetService::GetOffsets(Core::Tooltips::TooltipType tooltipType, std::string_view id) const {
    // An own entry replaces the type's as a whole. Nothing is merged, so a field left out there
    // does not fall back to the type's value.
    if (const TooltipOffsets* own = _config->ById.Find(std::string(id)))
        return *own;
    return GetOffsets(tooltipType);
}

std::vector<Sprite> TooltipRewardsService::GetRewardsSprites(const Rewards& resourceCases) const {
    std::vector<Sprite> sprites;
    for (const ResourceCase& reward : resourceCases)
        sprites.push_back(_config->Rewards.GetOrDefault(reward.ResourceType));
    return sprites;
}

std::vector<std::string> TooltipRewardsService::GetRewardText(const Rewards& resourceCases) const {
    std::vector<std::string> texts;
    for (const ResourceCase& reward : resourceCases)
        texts.push_back(AmountOf(reward));
    return texts;
}

// Coins at 50 read "50", while a type without a case of its own reads "x3" at 3.
std::string TooltipRewardsService::AmountOf(const ResourceCase& reward) const {
    using Core::Utilities::LocalizationUtility;
    using enum Core::ResourceSystem::ResourceType;
    switch (reward.ResourceType) {
    case Coins:
    case Energy:
        return Format("{0}", reward.Count);
    // No amount is shown, but the empty text still takes its place in the list.
    case Avatar:
    case MegaBooster:
        return {};
    // Number and word are joined without a space, so any gap has to come from the translation.
    case NoAds:
        return Format("{0}{1}", reward.Count, _localization->Localize(LocalizationUtility::LOCALIZED_DAYS_KEY));
    case FreeLives:
        return Format("{0}{1}", reward.Count, _localization->Localize(LocalizationUtility::LOCALIZED_MINUTES_KEY));
    default:
        return Format("x{0}", reward.Count);
    }
}

}
