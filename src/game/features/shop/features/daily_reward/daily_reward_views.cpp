/*
 * Shows the shop's daily rewards three at a time and flies a claimed one to its place. The full
 * panel reads the rewards from the daily reward service and binds one to each item; an item
 * reports a claim or an expired countdown by event and changes no data itself. The panel then
 * updates the service, repaints from it and starts the flight. Coins fly to the shop's own counter
 * and are added to the status bar underneath, while boosters and free lives float up from the
 * item.
 */
#include "game/features/shop/features/daily_reward/daily_reward_views.h"
#include "game/features/shop/deal_looks.h"

#include "core/effects/resource_fly.h"
#include "core/logging/log.h"
#include "core/services/ads_service.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/utilities/observable_timer.h"
#include "core/vibration/vibrate.h"
#include "core/views/view_model.h"
#include "engine/render/sprite.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/components/rewards/reward_animation.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/shop/daily_shop_reward.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "game/services/analytics/ad_analytic_service.h"
#include "runtime/loop.h"
#include "runtime/saturating.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Shop {

using Core::Data::DailyShopRewardClaimType;
using Core::Data::DailyShopRewardData;
using Core::Data::DailyShopRewardState;
using Core::ResourceSystem::ResourceType;
using Core::SoundSystem::UISoundType;

namespace {

// One id for the availability check, the ad and the analytics, so that all three speak of the same
// placement.
constexpr const char* AdPlace = "ad_rewarded_daily_shop";

/// The group of three that a reward belongs to: 1 for indexes 1 to 3, 2 for 4 to 6, 3 for 7 to 9.
int GroupOf(int index) {
    // Integer division makes the groups: 4 gives 3 / 3 + 1 = 2, and 9 gives 8 / 3 + 1 = 3. An
    // index outside 1 to 9 counts as group 1.
    return index >= 1 && index <= 9 ? (index - 1) / 3 + 1 : 1;
}

// Needs one colour per group; with fewer than three, or an index outside 1 to 9, the image keeps
// its colour. Index 5 takes colors[1].
void ChangeHeaderColor(const Handle<Image>& image, const std::vector<Color>& colors, int index) {
    if (!image || index < 1 || index > 9 || colors.size() < 3)
        return;
    image->Color = colors[GroupOf(index) - 1];
}

// The amount of FreeLives is a time, so it gets the localized unit for minutes; coins are a bare
// number and other rewards read like x2.
std::string AmountText(const DailyShopRewardData& reward, Core::Services::ILocalization& localization) {
    switch (reward.rewardType) {
    case ResourceType::Coins:
        return std::to_string(reward.rewardAmount);
    case ResourceType::FreeLives:
        return std::to_string(reward.rewardAmount) + localization.Localize("ui/timer/minutes");
    default:
        return "x" + std::to_string(reward.rewardAmount);
    }
}

// The result points into the service's list, so copy what is needed before a call that may change
// that list. Null means no reward has this index.
const DailyShopRewardData* FindReward(IDailyShopReward& service, int index) {
    for (const DailyShopRewardData& reward : service.GetDailyRewards())
        if (reward.index == index)
            return &reward;
    return nullptr;
}

}

// The scale drops to 0 before the first wait, so the node doesn't flash at full size. Index 3 with
// steps of 0.05 starts to grow after 0.15 seconds.
Task<> ShopEntrance::Play(Handle<Node> node, int index, float stepSeconds, CancellationToken token) {
    if (!node)
        co_return;
    node->SetLocalScale(0);
    if (index > 0)
        co_await Delay(static_cast<float>(index) * stepSeconds, token);
    // Tested again, since the node may have been destroyed during the delay.
    if (node)
        co_await Tweens::Scale(node, 1, 0.3f).SetEase(Ease::OutBack);
}

// The item.

void ShopDailyRewardView::WhenCreated() {
    if (_free)
        _free->OnClick.Subscribe(this, &ShopDailyRewardView::ClaimFree);
    if (_ad)
        _ad->OnClick.Subscribe(this, [this] { ShowAd(); });
    if (_timer)
        _timer->OnTimerExpired.Subscribe(this, &ShopDailyRewardView::TimerExpired);
}

void ShopDailyRewardView::WhenEnabled() {
    // The exchange makes the entrance play once for each SetAnimationSettings. The flag starts as
    // true, so an item without that call just appears, and so does one that is enabled again
    // later.
    if (!std::exchange(_fastAnimation, true))
        ShopEntrance::Play(Handle<Node>(&GetNode()), _showIndex, ShopEntrance::StepSeconds, DestroyToken());
}

// A node that is already active gets no new enable callback, so the entrance is started from here;
// an inactive one plays it when it is enabled.
void ShopDailyRewardView::SetAnimationSettings(int showIndex) {
    _fastAnimation = false;
    _showIndex = showIndex;
    if (GetNode().IsActive())
        WhenEnabled();
}

// ChangeState uses _locked without a test, so an item that lacks it is left unbound and keeps
// reward index 0.
void ShopDailyRewardView::Setup(const DailyShopRewardData& reward, TimeSpan leftTime, bool isPartialView) {
    if (!_locked)
        return;
    ChangeState(reward, leftTime, isPartialView);
}

void ShopDailyRewardView::ShowReward(const DailyShopRewardData& reward, bool isPartialView) {
    _rewardIndex = reward.index;
    if (_icon)
        _icon->Sprite = Sprite::Find(RewardIcon(reward.rewardType));
    if (_amountText)
        _amountText->SetText(AmountText(reward, *_localization));
    if (_counterText) {
        // A reward of level 2 reads 2/3; the partial view puts a localized label in front.
        const std::string count = std::to_string(reward.level) + "/3";
        _counterText->SetText(isPartialView ? _localization->Localize("ui/dailyreward/01") + " " + count : count);
    }
}

// Repaints everything from the given reward, whatever was shown before, so it can be called again
// at any time after Setup.
void ShopDailyRewardView::ChangeState(const DailyShopRewardData& reward, TimeSpan leftTime, bool isPartialView) {
    // The item reports and counts down the reward that it shows.
    ShowReward(reward, isPartialView);
    ChangeHeaderColor(_titleImage, _titleColors, reward.index);
    const DailyShopRewardState state = reward.state;
    _locked->SetActive(state == DailyShopRewardState::Locked);
    if (_claimed)
        _claimed->SetActive(state == DailyShopRewardState::Claimed);
    // Available and OnCooldown are drawn in full and the other states at half strength; None
    // leaves the strength as it was.
    if (_iconGroup && state != DailyShopRewardState::None)
        _iconGroup->Alpha =
            state == DailyShopRewardState::Available || state == DailyShopRewardState::OnCooldown ? 1.f : 0.5f;
    // The countdown belongs to OnCooldown alone. In other states the timer is disposed as well as
    // hidden, because the item may have been counting down until now.
    if (_timer) {
        const bool counting = state == DailyShopRewardState::OnCooldown;
        _timer->GetNode().SetActive(counting);
        if (counting)
            _timer->Setup(leftTime, _localization.Get());
        else
            _timer->Dispose();
    }
    if (_notification)
        _notification->SetActive(state == DailyShopRewardState::Available);
    // Both buttons need an available reward and differ in its claim type, so at most one of them
    // shows.
    const bool available = state == DailyShopRewardState::Available;
    if (_free)
        _free->GetNode().SetActive(available && reward.claimType == DailyShopRewardClaimType::Free);
    if (_ad)
        _ad->GetNode().SetActive(available && reward.claimType == DailyShopRewardClaimType::RewardedAds);
    // Undoes the swap that ShowAd makes when no ad is ready.
    if (_adsLoadingIndicator)
        _adsLoadingIndicator->SetActive(false);
    if (_adsIndicator)
        _adsIndicator->SetActive(true);
}

void ShopDailyRewardView::TimerExpired() {
    OnExpired.Invoke();
}

void ShopDailyRewardView::ClaimFree() {
    _vibrate->VibrateLight();
    _soundService->PlaySound(UISoundType::TapAnyButton);
    OnClaimClicked.Invoke(ClaimType::Free, _rewardIndex);
}

// A tap gets its vibration and sound even when it is then ignored because an ad is running.
Task<> ShopDailyRewardView::ShowAd() {
    _vibrate->VibrateLight();
    _soundService->PlaySound(UISoundType::TapAnyButton);
    if (_adRunning)
        co_return;
    // Without an ad the loading picture replaces the ad picture and no claim is reported. The
    // button stays, so another tap asks again; the pictures change back at the next ChangeState.
    if (!_adsService->IsRewardedAvailable(AdPlace)) {
        if (_adsIndicator)
            _adsIndicator->SetActive(false);
        if (_adsLoadingIndicator)
            _adsLoadingIndicator->SetActive(true);
        co_return;
    }
    // Taken before the ad, because a reset of the main timer can bind the item to another reward
    // while the ad plays. The claim must name the reward that was tapped.
    const int index = _rewardIndex;
    _adRunning = true;
    // Also frees the button if the ad ends in an exception.
    const Finally done([this] { _adRunning = false; });
    const bool watched = co_await _adsService->ShowRewarded(AdPlace);
    // An ad that was not watched is reported too, as Cancelled, and the listener decides what
    // follows.
    OnClaimClicked.Invoke(watched ? ClaimType::Rewarded : ClaimType::Cancelled, index);
}

// The full panel.

void FullDailyRewardsView::Setup(Handle<ShopInsideResourceFlight> resourceFlight) {
    _resourceFlight = resourceFlight;
    // The subscription is kept so that WhenDestroyed can end it; the service may outlive the
    // panel.
    _reset = _dailyShopReward->OnMainTimerReset.Subscribe(this, &FullDailyRewardsView::MainTimerReset);
    if (_titleText)
        _titleText->SetText(_localization->Localize("ui/dailyreward/02"));
    // Subscribes to the items here and passes false on later repaints, since a second subscription
    // would handle each claim twice.
    ShowGroup(true);
}

// Binds the items to the group of the current reward. Without a current reward the panel stays as
// it is.
void FullDailyRewardsView::ShowGroup(bool subscribe) {
    const DailyShopRewardData* current = _dailyShopReward->GetCurrentDailyReward();
    if (!current)
        return;
    const int group = GroupOf(current->index);
    ChangeHeaderColor(_titleImage, _titleColors, current->index);
    const auto& rewards = _dailyShopReward->GetDailyRewards();
    // Counts on the list being in index order. With current index 5 the group is 2 and first is 3,
    // so the items show the list's entries 3 to 5, which hold the rewards 4 to 6.
    const size_t first = static_cast<size_t>(group - 1) * 3;
    for (size_t i = 0; i < _dailies.size(); ++i) {
        const Handle<ShopDailyRewardView>& item = _dailies[i];
        if (!item)
            continue;
        // A list that ends inside the group hides the items left over.
        if (first + i >= rewards.size()) {
            item->GetNode().SetActive(false);
            continue;
        }
        const DailyShopRewardData& reward = rewards[first + i];
        item->GetNode().SetActive(true);
        item->Setup(reward, _dailyShopReward->GetLeftTime(reward.index), false);
        // The handlers keep the item's position, which stays the same, while the reward's index
        // comes with the event, since later groups reuse the same items.
        if (subscribe) {
            const int position = static_cast<int>(i);
            item->OnExpired.Subscribe(this, [this, position] { Expired(position); });
            item->OnClaimClicked.Subscribe(
                this, [this, position](ClaimType type, int index) { Claimed(position, type, index); });
        }
    }
}

// The service is updated first, so that the reward read back below has its new state and not the
// cooldown that just ended. Only the item that expired is repainted.
void FullDailyRewardsView::Expired(int item) {
    _dailyShopReward->UpdateData();
    _dailyShopReward->MarkChecked();
    const Handle<ShopDailyRewardView>& view = _dailies[static_cast<size_t>(item)];
    if (const DailyShopRewardData* reward = view ? FindReward(*_dailyShopReward, view->RewardIndex()) : nullptr)
        view->ChangeState(*reward, _dailyShopReward->GetLeftTime(reward->index), false);
    TryTrackRewardedOffer();
}

// Marks the claim in the service, repaints, and lets the flight run on without waiting for it.
void FullDailyRewardsView::Claimed(int item, ClaimType type, int index) {
    _vibrate->VibrateLight();
    if (type == ClaimType::Cancelled)
        return;
    // Looked up afresh and tested for Available, because the reward may have changed while an ad
    // ran; a claim that no longer fits is dropped.
    const DailyShopRewardData* reward = FindReward(*_dailyShopReward, index);
    if (!reward || reward->state != DailyShopRewardState::Available)
        return;
    // Copied out before MarkClaimed, which may change the entry behind the pointer; the flight
    // still needs the old amount and type.
    const int level = reward->level;
    const int amount = reward->rewardAmount;
    const ResourceType rewardType = reward->rewardType;
    _dailyShopReward->MarkClaimed(level, index);
    // Level 3 ends a group, so the items are bound again from the service's current reward. For
    // levels 1 and 2 they keep their rewards and are repainted, since a claim can also change the
    // state of its neighbours.
    if (level == 3)
        ShowGroup(false);
    else
        for (const Handle<ShopDailyRewardView>& view : _dailies)
            if (const DailyShopRewardData* shown = view ? FindReward(*_dailyShopReward, view->RewardIndex()) : nullptr)
                view->ChangeState(*shown, _dailyShopReward->GetLeftTime(shown->index), false);
    PlayFlight(item, amount, rewardType);
}

// The claim is already stored by now, so a missing flight or item costs the animation and nothing
// else.
Task<> FullDailyRewardsView::PlayFlight(int item, int amount, ResourceType type) {
    const Handle<ShopDailyRewardView> view = _dailies[static_cast<size_t>(item)];
    if (_resourceFlight && view)
        co_await _resourceFlight->Play(Handle<Node>(&view->GetNode()), amount, type);
}

// Reports an ad offer at most once in the life of this panel, and only while the current reward is
// claimed by ad and some reward is available.
void FullDailyRewardsView::TryTrackRewardedOffer() {
    const DailyShopRewardData* current = _dailyShopReward->GetCurrentDailyReward();
    if (!current || current->claimType != DailyShopRewardClaimType::RewardedAds || _hasBeenTrackedDaily ||
        !_dailyShopReward->HaveAvailableReward())
        return;
    _adAnalyticService->TrackRewardOffer(AdPlace);
    _hasBeenTrackedDaily = true;
}

void FullDailyRewardsView::WhenEnabled() {
    // Same one-time entrance as an item's, with longer steps: show index 2 waits 0.2 seconds.
    if (std::exchange(_fastAnimation, true))
        return;
    ShopEntrance::Play(Handle<Node>(&GetNode()), _showIndex, 0.1f, DestroyToken());
}

void FullDailyRewardsView::WhenDestroyed() {
    _reset.Dispose();
}

// The flight inside the shop.

void ShopInsideResourceFlight::WhenStarted() {
    // The counter starts at the real balance, and AddCoinCount builds on this number.
    _shownCoins = _coinProgress->GetCoins();
    if (_coinsLabel)
        _coinsLabel->SetText(std::to_string(_shownCoins));
}

// Resolves when the flight is over. A missing start node or a negative amount is refused with a
// warning before any input is blocked.
Task<> ShopInsideResourceFlight::Play(Handle<Node> fromObject, int rewardAmount, ResourceType resourceType) {
    if (!fromObject || rewardAmount < 0) {
        Log::Shop::Warn("A daily reward of {0} can't fly.", rewardAmount);
        co_return;
    }
    // Blocks the shop's input during the flight. The guard gives it back on every way out,
    // including an early return inside the flight, and tests the group again because it may be
    // gone by then.
    if (_canvasGroup)
        _canvasGroup->Interactable = false;
    const Finally interactive([this] {
        if (_canvasGroup)
            _canvasGroup->Interactable = true;
    });
    if (resourceType == ResourceType::Coins) {
        // Done before the wait, so the status bar has the whole amount even if the shop closes
        // while the coins fly.
        CountIntoStatusBar(rewardAmount);
        co_await CoinFlight(rewardAmount, fromObject->Position());
    } else
        co_await FloatingReward(fromObject->Position(), resourceType, rewardAmount);
}

Task<> ShopInsideResourceFlight::CoinFlight(int rewardAmount, Vec3 from) {
    if (!_coinIcon)
        co_return;
    // At least one icon, or the division below would be by zero. If 100 coins get 8 icons, each
    // brings 12, and the missing 4 appear when the balance is read at the end.
    const int icons = std::max(Components::RewardAnimation::GetCoinsFlightCounter(rewardAmount), 1);
    _coinsPerIteration = rewardAmount / icons;
    _soundService->PlaySound(UISoundType::ItemSpawn);
    for (int i = 0; i < icons; ++i) {
        // Each icon starts a little off the item, so they spread into a swarm, and each arrival
        // calls AddCoinCount for one portion.
        const Vec2 offset = Components::DrawSwarmOffset();
        _resourceFlyController->Fly(Core::ResourceSystem::ResourceVisualType::Coins, from + Vec3(offset, 0),
                                    _coinIcon->Position(), {this, &ShopInsideResourceFlight::AddCoinCount},
                                    DestroyToken());
    }
    // Waits for the configured flight time and 0.2 seconds more, so that the icons have landed
    // before the counter is set to its final value.
    const auto look = _resourceFlyController->GetConfig(Core::ResourceSystem::ResourceVisualType::Coins);
    co_await Delay(Components::FlightTime(*look) + 0.2f, DestroyToken());
    // Whatever the rounding of the portions left over.
    _shownCoins = _coinProgress->GetCoins();
    if (_coinsLabel)
        _coinsLabel->SetText(std::to_string(_shownCoins));
}

/// The status bar lies under the shop, whose own counter the coins fly to: it takes them at once, and shows them when
/// the shop has gone. It adds them to what it shows, so that a purchase that flies to it after the shop still counts
/// up.
void ShopInsideResourceFlight::CountIntoStatusBar(int rewardAmount) {
    if (const auto bar = _viewModel->GetView<Screens::Components::IStatusBarWidgetView>())
        bar->CoinView()->UpdateCounter(Saturating::Add(bar->CoinView()->GetCounter(), rewardAmount));
}

void ShopInsideResourceFlight::AddCoinCount() {
    // Capped by the real balance: 490 shown, a portion of 12 and a balance of 500 give 500, not
    // 502.
    _shownCoins = std::min(Saturating::Add(_shownCoins, _coinsPerIteration), _coinProgress->GetCoins());
    if (_coinsLabel)
        _coinsLabel->SetText(std::to_string(_shownCoins));
    _soundService->PlaySound(UISoundType::CoinHit, 0.6f);
    if (_coinIcon) {
        // Hits come in quick succession. Without the stop and the reset to 1, a new punch would
        // start from a half-swollen icon.
        Tweens::KillAll(_coinIcon);
        _coinIcon->SetLocalScale(1);
        Tweens::PunchScale(_coinIcon, Vec3(0.25f), 0.25f);
    }
}

// Has a picture for these three types alone; another type is logged and ends the flight at once.
Task<> ShopInsideResourceFlight::FloatingReward(Vec3 from, ResourceType type, int amount) {
    if (type != ResourceType::Gloves && type != ResourceType::Shuffle && type != ResourceType::FreeLives) {
        Log::Shop::Warn("A daily reward of {0} has no floating picture.", type);
        co_return;
    }
    if (!_floatingPrefab)
        co_return;
    // Placed under the flight's own node and not under the item, so hiding or repainting the item
    // leaves it alone.
    Handle<Node> element = _floatingPrefab.Instantiate(Handle<Node>(&GetNode()));
    element->SetPosition(from);
    if (Handle<Node> icon = element->Find("Icon"))
        if (Handle<Image> image = icon->GetComponent<Image>())
            image->Sprite = Sprite::Find(RewardIcon(type));
    if (Handle<Node> count = element->Find("Count"))
        if (Handle<Text> text = count->GetComponent<Text>())
            text->SetText("+" + std::to_string(amount));
    _soundService->PlaySound(UISoundType::ItemSpawn);
    element->SetLocalScale(0.4f);
    // Not awaited, so the element grows during the first 0.25 seconds of its climb of 220, which
    // takes 1.1 seconds.
    Tweens::Scale(element, 1, 0.25f).SetEase(Ease::OutBack);
    co_await Tweens::LocalMoveY(element, element->LocalPosition().y + 220, 1.1f).SetEase(Ease::OutCubic);
    // The element may have been destroyed together with the shop during the climb.
    if (element)
        element->Destroy();
}

REGISTER_TYPE(ShopDailyRewardView);
REGISTER_TYPE(FullDailyRewardsView);
REGISTER_TYPE(ShopInsideResourceFlight);

}
