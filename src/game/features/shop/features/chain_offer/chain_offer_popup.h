#pragma once

#include "core/resource_system/resource_case.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "game/features/shop/features/chain_offer/chain_offer.h"
#include "runtime/inject.h"

namespace Pelagrin {
class Animation;
class Animator;
class Button;
class CanvasGroup;
class Image;
class SkeletonAnimation;
class Text;
}
namespace Pelagrin::Core::Services {
class ILocalization;
}
namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}
namespace Pelagrin::Core::ViewSystem {
class IViewHolder;
class IViewService;
}
namespace Pelagrin::Game::Utilities {
class ObservableTimer;
}
namespace Pelagrin::Core::Tooltips {
class ITooltipController;
}

namespace Pelagrin::Game::Features::Shop {

class IShopService;
class IShopConfig;
class IShopViewFactory;

/// The box of a step, which holds the rest of its rewards. It shines in the top place; a tap on it plays the tap's
/// motion and sound, for the button and again for the gift, and asks for the tooltip of what its chest holds.
class BoxRewardItem final : public Component {
public:
    Event<Handle<BoxRewardItem>> OnTapGift;

    void Init(std::vector<Core::Data::ChainOfferReward> rewards, const std::string& chestId,
              Ref<Core::Vibration::IVibrate> vibration, Ref<Core::SoundSystem::ISoundService> soundService);
    void UpdateBoxSprite(const std::string& chestId);
    void PlayShineAnimation();
    /// What the tooltip lists: the rewards flagged to be in the chest, with an amount.
    std::vector<Core::ResourceSystem::ResourceCase> ChainOfferRewardsInChest() const;

private:
    void WhenStarted() override;
    void OnShowTooltip();
    void PlayTapFeedback();

    Handle<Image> _shine;
    Handle<Animation> _shineAnimation;
    std::string _shineClip = "shine";
    Handle<SkeletonAnimation> _chest;
    Handle<Button> _infoButton;
    Ref<Core::Vibration::IVibrate> _vibration;
    Ref<Core::SoundSystem::ISoundService> _soundService;
    std::vector<Core::Data::ChainOfferReward> _chainOfferRewards;

    FIELDS(_shine, _shineAnimation, _shineClip, _chest, _infoButton);
};

/// A reward of a step on its own: its amount, in a smaller size as the text grows longer, and the light behind it,
/// which shines in the top place.
class TextReward final : public Component {
public:
    void UpdateIcon(const std::string& sprite);
    void UpdateText(const std::string& text);
    void PlayShineAnimation();

private:
    Handle<Image> _icon;
    Handle<Text> _text;
    Handle<Animation> _shineAnimation;
    std::string _shineClip = "shine";

    FIELDS(_icon, _text, _shineAnimation, _shineClip);
};

/// One step in one of the popup's three places: its rewards, and its button or its lock.
class ChainOfferElement final : public Component {
public:
    void Setup(Callback<> action, int slot, const Core::Data::ChainOfferItem& item);
    /// The same step in a new state.
    void Refresh(const Core::Data::ChainOfferItem& item);
    void UpdateSprites(int slot);
    void FadeSprite(float seconds);
    void HideAnimatedErrorText();
    Task<> HideButton();
    void ClearRewards();
    const Core::Data::ChainOfferItem& Item() const { return _item; }
    /// Where each shown reward label and the box stand, with what they show.
    std::vector<std::pair<Vec3, std::vector<Core::Data::ChainOfferReward>>> ShownRewards() const;

private:
    void WhenCreated() override;
    void WhenStarted() override;
    /// The three places appear one after another, a tenth of a second apart.
    Task<> ShowAnimation();
    void SpawnRewards(const Core::Data::ChainOfferItem& item);
    void SpawnSoloReward(const Core::Data::ChainOfferReward& reward);
    void UpdateButton(Callback<> action);
    void ShakeLock();
    Task<> AnimateErrorText();
    void OnShowTooltip(Handle<BoxRewardItem> box);

    Handle<Node> _rewardsContainer;
    Template _rewardPrefab;
    Template _boxPrefab;
    Handle<Button> _button;
    Handle<Text> _buttonText;
    Handle<Node> _lock;
    Handle<Node> _check;
    Handle<Text> _hint;
    Handle<Image> _foreground;
    Handle<Animator> _animator;
    std::vector<Color> _slotColors;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Vibration::IVibrate> _vibrate;

    Inject<Core::Tooltips::ITooltipController> _tooltips;

    Core::Data::ChainOfferItem _item;
    Callback<> _action;
    std::vector<std::pair<Handle<Node>, std::vector<Core::Data::ChainOfferReward>>> _spawned;
    Handle<BoxRewardItem> _box;
    std::vector<Handle<TextReward>> _spawnedSoloRewards;
    int _slot = 0;
    bool _hintRunning = false;

    FIELDS(_rewardsContainer, _rewardPrefab, _boxPrefab, _button, _buttonText, _lock, _check, _hint, _foreground,
           _animator, _slotColors);
};

class ChainOfferView final : public Component, public IChainOfferView {
public:
    Task<bool> Setup(std::vector<Core::Data::ChainOfferItem> items, std::optional<DateTime> expire) override;
    Task<> AwaitPlayerInput() override;
    void CompletePopup() override;
    void ShowLoader(bool value) override;
    void ClosePopup() override;

private:
    void WhenCreated() override;
    void WhenStarted() override;
    Task<> Hide();
    Task<> WrapIndex();
    void OnActionButtonPressed();
    Task<> OnPurchase();
    Task<> FloatRewards(Vec3 position, std::vector<Core::Data::ChainOfferReward> rewards);
    void SetInteractable(bool value);

    Handle<Text> _title;
    Handle<Utilities::ObservableTimer> _timer;
    Handle<Button> _closeButton;
    Handle<Node> _loader;
    Handle<CanvasGroup> _slotsGroup;
    std::vector<Handle<ChainOfferElement>> _elements;
    Template _floatingRewardPrefab;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Vibration::IVibrate> _vibrate;
    Inject<IChainOfferService> _service;

    std::vector<Core::Data::ChainOfferItem> _items;
    std::vector<Handle<ChainOfferElement>> _slots;
    std::optional<DateTime> _expire;
    CompletionSource<> _closed;
    int _nextItemToShowIndex = 0;
    bool _claiming = false;

    FIELDS(_title, _timer, _closeButton, _loader, _slotsGroup, _elements, _floatingRewardPrefab);
};

/// The popup's flow. One lives as long as the local container, and claims every chain step that the shop sells.
class ChainOfferController final : public IDisposable {
public:
    static constexpr const char* SourceWindow = "chain_offer";

    ChainOfferController();
    Task<> ShowChainOffer(CancellationToken ct);
    void Dispose() override;

private:
    Task<> OnClaimedReward(Core::Data::ChainOfferItem item, CompletionSource<bool> answer, CancellationToken ct);
    void ProcessPurchase(const Core::Data::ChainOfferItem& item);
    Task<> ShowUnclaimedFlow();
    void SetActiveGameplayRoot(bool isActive);
    /// What was claimed flies to the status bar, whose counters count up as it lands; with the popup up, once it goes.
    void Claimed(const std::vector<Core::Data::ChainOfferReward>& rewards);
    Task<> FlyToCounters(std::vector<Core::Data::ChainOfferReward> rewards);

    Inject<IChainOfferService> _service;
    Inject<IShopService> _shopService;
    Inject<IShopConfig> _shopConfig;
    Inject<IShopViewFactory> _shopViewFactory;
    Inject<Core::ViewSystem::IViewHolder> _viewHolder;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::Services::ILocalization> _localization;
    Inject<PurchaseFlow> _purchaseFlow;
    Handle<IChainOfferView> _view;
    std::vector<Core::Data::ChainOfferReward> _claimedWhileOpen;
};

}

namespace Pelagrin::Game::Features::Shop {

/// Shrinks a tall panel until it fits its parent's height on a squat screen.
class ShrinkToFit final : public Component {
public:
    float Margin = 40;

    FIELDS(Margin);

private:
    void LateUpdate() override;
};

}
