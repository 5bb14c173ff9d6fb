/*
 * Fills in the large display of one reward: its picture, the glow behind it and the counter that
 * suits its kind. Setup first clears what an earlier reward may have shown, then sends avatars
 * down a path of their own and the rest through the sprite config and the counter.
 */
#include "game/components/rewards/solo_reward.h"

#include "game/features/player/player_services.h"
#include "runtime/format.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

using namespace Core::ResourceSystem;

REGISTER_TYPE(RewardSpritesConfig);
REGISTER_TYPE(SoloReward);
REGISTER_TYPE(NoAdsSoloReward);

RewardSpritesConfig::Look RewardSpritesConfig::LookOf(ResourceType type, int place) const {
    switch (type) {
    case ResourceType::Coins:
        // Places 0 and 1 share a glow but not a picture. Place 2 gets the second tier, and any
        // other number, the default 3 included, gets the third.
        if (place == 0 || place == 1)
            return {place == 0 ? BagOfCoins : GoldTier1, GoldTier1Shine};
        return place == 2 ? Look{GoldTier2, GoldTier2Shine} : Look{GoldTier3, GoldTier3Shine};
    case ResourceType::Bombs:
        return {Bomb, BombShine};
    case ResourceType::Boomerangs:
        return {Boomerang, BoomerangShine};
    case ResourceType::Gloves:
        return {Glove, GloveShine};
    case ResourceType::Shuffle:
        return {Propeller, PropellerShine};
    case ResourceType::NoAds:
        // With Shine left empty, SetupPicture hides the glow.
        return {NoAds};
    case ResourceType::Energy:
        return {Energy};
    case ResourceType::FreeLives:
        return {Health};
    case ResourceType::Tickets:
        return {Tickets};
    default:
        throw std::out_of_range(Format("{0} cannot be shown as a single reward.", type));
    }
}

void SoloReward::Setup(const ResourceCase& reward, bool isLeague, int place) {
    _isLeague = isLeague;
    _infinityIcon->SetActive(reward.ResourceType == ResourceType::FreeLives);
    // At most one counter is switched on again below; an avatar shows none.
    for (Node* counter : {_coinsCounter.Get(), _boostersCounter.Get(), &_healthCount->GetNode()})
        counter->SetActive(false);

    // Avatars must leave before LookOf, which has no picture for them and would throw.
    if (reward.ResourceType == ResourceType::Avatar)
        return SetupAvatar(reward.Meta.value_or(""));
    SetupPicture(_rewardSpritesConfig->LookOf(reward.ResourceType, place));
    SetupCounter(reward);
}

void SoloReward::SetupPicture(const RewardSpritesConfig::Look& look) {
    _rewardIcon->Sprite = look.Picture;
    _rewardShine->Sprite = look.Shine;
    _rewardShine->GetNode().SetActive(static_cast<bool>(look.Shine));
    // Glow sprites may differ in size, so the image is fitted to the new one.
    if (look.Shine)
        _rewardShine->SetNativeSize();
}

void SoloReward::SetupCounter(const ResourceCase& reward) {
    const auto show = [](Node& counter, Text& text, std::string count) {
        counter.SetActive(true);
        text.SetText(std::move(count));
    };
    switch (reward.ResourceType) {
    case ResourceType::Coins:
        return show(*_coinsCounter, *_coinsTMP, std::to_string(reward.Count));
    // Energy borrows the label of the free lives, so its outline and position are set here before
    // it is shown.
    case ResourceType::Energy:
        _healthCount->Outline = Color::FromHex("#004e96");
        _healthCount->OutlineWidth = 0.12f;
        _healthCount->GetNode().SetAnchoredPosition({0, -80});
        return show(_healthCount->GetNode(), *_healthCount, Format("x{0}", reward.Count));
    case ResourceType::FreeLives:
    case ResourceType::NoAds:
        return show(_healthCount->GetNode(), *_healthCount, RewardCountText(reward, *_localization));
    // Boosters and tickets share this counter.
    default:
        return show(*_boostersCounter, *_boostersTMP, std::to_string(reward.Count));
    }
}

void SoloReward::SetupAvatar(const std::string& avatarId) {
    // The particles take the place of these glows.
    for (Node* glow : {&_rewardShine->GetNode(), _backgroundShine.Get(), _hedgehogShine.Get(), _shineMain.Get()})
        glow->SetActive(false);
    _avatarParticles->SetActive(true);
    ShowAvatar(*_rewardIcon, *_avatarService->GetAvatarImageStorage(avatarId));
}

}
