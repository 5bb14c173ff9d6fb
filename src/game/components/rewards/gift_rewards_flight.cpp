#include "game/components/rewards/gift_rewards_flight.h"

#include "game/features/player/player_services.h"
#include "game/pending/mega_booster.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

using namespace Core::ResourceSystem;

REGISTER_TYPE(StoryRoadmapGiftRewardsFlight);

void StoryRoadmapGiftRewardsFlight::SpawnRewards(const ResourceBundle& resourceBundle,
                                                 const AdditionalResourceList& additionalResources) {
    constexpr int MostIconsWithLentOnes = 6;
    const auto lent = additionalResources.value_or(std::vector<AdditionalResourceModel>());
    std::vector<ResourceCase> rewards = resourceBundle.ResourceCases;
    const auto isNoAds = [](const ResourceCase& reward) { return reward.ResourceType == ResourceType::NoAds; };
    _haveNoAds = std::ranges::any_of(rewards, isNoAds);
    std::ranges::stable_partition(rewards, isNoAds);
    for (const AdditionalResourceModel& model : lent)
        std::erase_if(rewards,
                      [&](const auto& reward) { return reward.ResourceType == model.ResourceCase.ResourceType; });

    for (const ResourceCase& reward : rewards) {
        if (const Handle<StoryRoadmapRewardIcon> icon = MakeIcon(reward))
            AddIcon(*icon, reward);
    }
    for (const AdditionalResourceModel& model : lent) {
        if (_spawnedRewardsCount >= MostIconsWithLentOnes)
            break;
        model.ResourceItemIcon->GetNode().SetParent(GetNode(), Keep::World);
        AddIcon(*model.ResourceItemIcon, model.ResourceCase);
    }
}

Handle<StoryRoadmapRewardIcon> StoryRoadmapGiftRewardsFlight::MakeIcon(const ResourceCase& reward) {
    const bool isAvatar = reward.ResourceType == ResourceType::Avatar;
    const Template iconTemplate = TemplateOf(reward.ResourceType);
    if (!iconTemplate || (isAvatar ? reward.Meta.value_or("").empty() : reward.Count == 0))
        return nullptr;

    const auto icon = iconTemplate.Instantiate<StoryRoadmapRewardIcon>(GetNode());
    if (isAvatar) {
        if (const auto avatar = _avatarService->GetAvatarImageStorage(*reward.Meta))
            icon->SetupAvatar(*avatar);
    } else if (reward.ResourceType == ResourceType::MegaBooster) {
        if (const Sprite part = _megaBoosterConfigAsset->PreviousOpenPartIcon(*_megaBoosterService))
            icon->SetupImage(part);
    }
    return icon;
}

Template StoryRoadmapGiftRewardsFlight::TemplateOf(ResourceType type) const {
    using enum ResourceType;
    const OrderedMap<ResourceType, Template> templates{
        {Coins, _coinsTemplate},          {Bombs, _bombTemplate},
        {Boomerangs, _boomerangTemplate}, {Gloves, _gloveTemplate},
        {Shuffle, _propellerTemplate},    {Avatar, _avatarTemplate},
        {NoAds, _noAdsTemplate},          {Energy, _energyTemplate},
        {Puzzle, _puzzleTemplate},        {MegaBooster, _megaboosterTemplate},
        {FreeLives, _heartTemplate},      {Tickets, _storySpecialTicketsTemplate},
    };
    return templates.GetOrDefault(type);
}

void StoryRoadmapGiftRewardsFlight::AddIcon(StoryRoadmapRewardIcon& icon, const ResourceCase& reward) {
    icon.GetNode().SetName(Format("Reward{0}", ++_spawnedRewardsCount));
    icon.SetupText(reward, *_localization);
    icon.GetNode().SetLocalScale(0);
}

Task<> StoryRoadmapGiftRewardsFlight::PlayAnimation() {
    const std::string clip = Format(_haveNoAds ? "Gift{0}ItemsNoAds{1}" : "Gift{0}Items{1}", _spawnedRewardsCount,
                                    _additionalPostfixAnimationName);
    const Handle<Animation> animation = GetComponent<Animation>();
    if (!animation->HasClip(clip))
        return {};
    animation->Play(clip);
    return Delay(animation->Length(clip));
}

}
