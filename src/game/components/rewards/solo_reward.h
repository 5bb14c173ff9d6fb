/*
 * Declares the components that show a single reward at large size, and the sprite table that one
 * of them draws on. A SoloReward looks up its picture by kind and place, while the variant for
 * time without advertisements leaves its text to an icon component. For both, Setup fills in the
 * content and PlayAnimation then fires the animator trigger.
 */
#pragma once

#include "engine/clips/animator.h"
#include "game/components/rewards/reward_icon.h"

namespace Pelagrin::Game::Features::Player {
class IAvatarService;
}

namespace Pelagrin::Game::Components {

/// The pictures of single rewards, and the glows behind them.
class RewardSpritesConfig final : public Object {
public:
    // A picture and its glow, handed over together so that the two always match.
    struct Look {
        Sprite Picture;
        /// May be none.
        Sprite Shine;
    };

    /// Coins look richer the better the place. Throws std::out_of_range for a kind that has no picture.
    Look LookOf(Core::ResourceSystem::ResourceType type, int place) const;

    Sprite GoldTier1, GoldTier1Shine;
    Sprite GoldTier2, GoldTier2Shine;
    Sprite GoldTier3, GoldTier3Shine;
    // Coins at place 0 show this with the first tier's glow, as it has none of its own.
    Sprite BagOfCoins;
    Sprite Bomb, BombShine;
    Sprite Boomerang, BoomerangShine;
    Sprite Glove, GloveShine;
    Sprite Propeller, PropellerShine;
    // These have no glow.
    Sprite Health, NoAds, Energy, Tickets;

    FIELDS(GoldTier1, GoldTier1Shine, GoldTier2, GoldTier2Shine, GoldTier3, GoldTier3Shine, BagOfCoins, Bomb, BombShine,
           Boomerang, BoomerangShine, Glove, GloveShine, Propeller, PropellerShine, Health, NoAds, Energy, Tickets);
};

/// One reward, shown large.
class SoloReward final : public Component {
public:
    // Falls into the last coin tier, so a caller without a ranking gets the plainest coins.
    static constexpr int DefaultPlace = 3;

    void Setup(const Core::ResourceSystem::ResourceCase& reward, bool isLeague, int place = DefaultPlace);
    // Call Setup first: it stores the flag that picks the trigger, and until then the flag is
    // false and "Box" is fired.
    void PlayAnimation() { _animator->SetTrigger(_isLeague ? "League" : "Box"); }

private:
    void SetupPicture(const RewardSpritesConfig::Look& look);
    void SetupCounter(const Core::ResourceSystem::ResourceCase& reward);
    void SetupAvatar(const std::string& avatarId);

    Handle<Animator> _animator;
    Handle<Node> _coinsCounter;
    Handle<Text> _coinsTMP;
    Handle<Node> _boostersCounter;
    Handle<Text> _boostersTMP;
    /// Also for energy and for days without advertisements.
    Handle<Text> _healthCount;
    Handle<Image> _rewardIcon;
    Handle<Image> _rewardShine;
    Ref<RewardSpritesConfig> _rewardSpritesConfig;
    // Shown for free lives only.
    Handle<Node> _infinityIcon;
    Handle<Node> _backgroundShine;
    Handle<Node> _hedgehogShine;
    Handle<Node> _shineMain;
    // Switched on for an avatar, when the shine nodes above go dark.
    Handle<Node> _avatarParticles;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Features::Player::IAvatarService> _avatarService;
    bool _isLeague = false;

    FIELDS(_animator, _coinsCounter, _coinsTMP, _boostersCounter, _boostersTMP, _healthCount, _rewardIcon, _rewardShine,
           _rewardSpritesConfig, _infinityIcon, _backgroundShine, _hedgehogShine, _shineMain, _avatarParticles);
};

// Needs no sprite table or place, and has a single trigger, since it does not tell leagues from
// boxes.
class NoAdsSoloReward final : public Component {
public:
    void Setup(const Core::ResourceSystem::ResourceCase& reward) { _noAdsReward->SetupText(reward, *_localization); }
    void PlayAnimation() { _animator->SetTrigger("Box"); }

private:
    Handle<Animator> _animator;
    Handle<NoAdsRewardIcon> _noAdsReward;
    Inject<Core::Services::ILocalization> _localization;

    FIELDS(_animator, _noAdsReward);
};

}
