#pragma once

#include "core/data/shop_records.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "runtime/event.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin {
class Button;
class Image;
class Text;
class CanvasGroup;
}
namespace Pelagrin::Core::Services {
class IAdsService;
class ILocalization;
}
namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}
namespace Pelagrin::Core::Effects {
class IResourceFlyController;
}
namespace Pelagrin::Core::ViewSystem {
class ViewModel;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class ICoinProgress;
}
namespace Pelagrin::Game::Services {
class AdAnalyticService;
}
namespace Pelagrin::Game::Utilities {
class ObservableTimer;
}

namespace Pelagrin::Game::Features::Shop {

class IDailyShopReward;

ENUM(ClaimType, Free = 0, Rewarded = 1, Cancelled = 2);

/// Lets the items of a list pop in one after another.
class ShopEntrance {
public:
    static constexpr float StepSeconds = 0.05f;
    /// Hides the node at once, and brings it in after `index` steps.
    static Task<> Play(Handle<Node> node, int index, float stepSeconds, CancellationToken token);
};

/// One daily reward of the shop: its icon and amount, its place in its group, and its state.
class ShopDailyRewardView final : public Component {
public:
    Event<> OnExpired;
    /// How it was claimed, and the index of the reward that the item showed.
    Event<ClaimType, int> OnClaimClicked;

    /// Binds the item to that reward and shows it; the buttons report the reward that is shown.
    void Setup(const Core::Data::DailyShopRewardData& reward, TimeSpan leftTime, bool isPartialView);
    void ChangeState(const Core::Data::DailyShopRewardData& reward, TimeSpan leftTime, bool isPartialView);
    void SetAnimationSettings(int showIndex);
    int RewardIndex() const { return _rewardIndex; }

private:
    void WhenCreated() override;
    void WhenEnabled() override;
    void ShowReward(const Core::Data::DailyShopRewardData& reward, bool isPartialView);
    void ClaimFree();
    Task<> ShowAd();
    void TimerExpired();

    Handle<Image> _icon;
    Handle<Text> _amountText;
    Handle<Node> _locked;
    Handle<Node> _claimed;
    Handle<Node> _notification;
    Handle<Button> _free;
    Handle<Button> _ad;
    Handle<Node> _adsIndicator;
    Handle<Node> _adsLoadingIndicator;
    Handle<Text> _counterText;
    Handle<Utilities::ObservableTimer> _timer;
    Handle<Image> _titleImage;
    std::vector<Color> _titleColors;
    Handle<CanvasGroup> _iconGroup;

    Inject<Core::Services::IAdsService> _adsService;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::SoundSystem::ISoundService> _soundService;

    int _rewardIndex = 0;
    int _showIndex = 0;
    bool _fastAnimation = true;
    bool _adRunning = false;

    FIELDS(_icon, _amountText, _locked, _claimed, _notification, _free, _ad, _adsIndicator, _adsLoadingIndicator,
           _counterText, _timer, _titleImage, _titleColors, _iconGroup);
};

class ShopInsideResourceFlight;

/// The three rewards of the current group, under a header of the group's colour.
class FullDailyRewardsView final : public Component {
public:
    void Setup(Handle<ShopInsideResourceFlight> resourceFlight);
    void SetAnimationSettings(int showIndex) {
        _showIndex = showIndex;
        _fastAnimation = false;
        if (GetNode().IsActive())
            WhenEnabled();
    }

private:
    void WhenEnabled() override;
    void WhenDestroyed() override;
    void ShowGroup(bool subscribe);
    void Expired(int item);
    void Claimed(int item, ClaimType type, int index);
    Task<> PlayFlight(int item, int amount, Core::ResourceSystem::ResourceType type);
    void TryTrackRewardedOffer();
    void MainTimerReset() { ShowGroup(false); }

    std::vector<Handle<ShopDailyRewardView>> _dailies;
    Handle<Text> _titleText;
    Handle<Image> _titleImage;
    std::vector<Color> _titleColors;

    Inject<IDailyShopReward> _dailyShopReward;
    Inject<Services::AdAnalyticService> _adAnalyticService;
    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<Core::Services::ILocalization> _localization;
    Handle<ShopInsideResourceFlight> _resourceFlight;
    Subscription _reset;
    bool _hasBeenTrackedDaily = false;
    bool _fastAnimation = true;
    int _showIndex = 0;

    FIELDS(_dailies, _titleText, _titleImage, _titleColors);
};

/// Flies a claimed daily reward inside the shop: coins to the shop's own counter, anything else up from the item.
class ShopInsideResourceFlight final : public Component {
public:
    Task<> Play(Handle<Node> fromObject, int rewardAmount, Core::ResourceSystem::ResourceType resourceType);

private:
    void WhenStarted() override;
    Task<> CoinFlight(int rewardAmount, Vec3 from);
    Task<> FloatingReward(Vec3 from, Core::ResourceSystem::ResourceType type, int amount);
    void AddCoinCount();
    void CountIntoStatusBar(int rewardAmount);

    Handle<Text> _coinsLabel;
    Handle<Node> _coinIcon;
    Handle<CanvasGroup> _canvasGroup;
    Template _floatingPrefab;

    Inject<Core::Effects::IResourceFlyController> _resourceFlyController;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<ProgressSystem::ICoinProgress> _coinProgress;
    Inject<Core::ViewSystem::ViewModel> _viewModel;
    int _coinsPerIteration = 0;
    int _shownCoins = 0;

    FIELDS(_coinsLabel, _coinIcon, _canvasGroup, _floatingPrefab);
};

}
