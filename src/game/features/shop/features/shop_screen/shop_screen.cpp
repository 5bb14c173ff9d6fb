/*
 * Runs the shop screen as a loop between a controller and its view. The controller hides the
 * gameplay root, obtains a view, applies or removes the coupon's discount, and then alternates
 * between waiting for a choice and running the purchase flow. The view delivers that choice
 * through a completion source: a deal's id to buy, an empty string to leave. It first lays out a
 * short selection, or just the coin packs when pack offers are off, and rebuilds the list in full
 * on request. The discount and the exclusive pack's stock must be settled before items are made,
 * because both decide what the items show.
 */
#include "game/features/shop/features/shop_screen/shop_screen.h"
#include "game/features/shop/deal_looks.h"

#include <algorithm>

#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/services/localization.h"
#include "core/sound/sound_service.h"
#include "core/utilities/observable_timer.h"
#include "core/vibration/vibrate.h"
#include "core/views/view_holder.h"
#include "engine/render/sprite.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "game/features/shop/daily_shop_reward.h"
#include "game/features/shop/features/daily_reward/daily_reward_views.h"
#include "game/features/shop/no_ads_service.h"
#include "game/features/shop/purchase_result.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_transaction.h"
#include "game/features/shop/shop_view.h"
#include "game/features/shop/shop_view_controller.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/services/analytics/ad_analytic_service.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Shop {

using Core::ResourceSystem::ResourceType;
using Core::SoundSystem::UISoundType;

namespace {

/// Free lives count in minutes, days without advertisements in days.
std::string CountOfTime(const Core::Data::RewardViewData& reward) {
    // Tested first because this amount is already in days: 7 gives "7d", and the hour rule below
    // must not touch it.
    if (reward.Id == ResourceType::NoAds)
        return std::to_string(reward.Amount) + "d";
    // Whole hours are shortened, anything else stays in minutes: 120 gives "2h", while 90 gives
    // "90m" and not "1h".
    if (reward.Amount % 60 == 0)
        return std::to_string(reward.Amount / 60) + "h";
    return std::to_string(reward.Amount) + "m";
}

}

/// One deal of the shop: a pack, an exclusive pack or a coin pack. A tap on its button picks it.
class ShopDealItem final : public Component {
public:
    // Fills the item from its deal. Most parts are optional, so that one class serves differently
    // built prefabs, but the buy button is used unchecked and must be present. Call it once per
    // item: a second call would add the goods to the container again.
    void Setup(Ref<DealViewData> deal, std::function<void(std::string)> pick) {
        _deal = std::move(deal);
        _pick = std::move(pick);
        // By its id, so that a test or the driver can find each deal.
        GetNode().SetName(_deal->DealId);
        if (_title)
            _title->SetText(_localization->Localize(_deal->Title));
        if (_image && !_deal->ImageId.empty()) {
            // A missing picture leaves the prefab's own image in place and is logged, so a mistake
            // in the deal's data does not stop the shop from opening.
            if (Sprite sprite = Sprite::Find(_deal->ImageId))
                _image->Sprite = sprite;
            else
                Log::Shop::Warn("The deal {0} names the missing picture {1}.", _deal->DealId, _deal->ImageId);
        }
        if (_price)
            _price->SetText(PriceText(*_deal));
        // The lucky coupon's extra coins stand beside the amount before it.
        const bool discounted = _deal->OldCoinsAmount > 0;
        if (_oldCoins) {
            // The node is switched before the text is set; an amount of 0 means that no discount
            // applies, and the "0" written next stays hidden.
            _oldCoins->GetNode().SetActive(discounted);
            _oldCoins->SetText(std::to_string(_deal->OldCoinsAmount));
        }
        if (_couponLabel)
            _couponLabel->SetActive(discounted);
        // Coins go to the item's own large text, and every other reward becomes a small icon with
        // a count. If a deal listed coins twice, the later amount would overwrite the earlier one.
        for (const Core::Data::RewardViewData& reward : _deal->Rewards) {
            if (reward.Id == ResourceType::Coins) {
                if (_coins)
                    _coins->SetText(std::to_string(reward.Amount));
                continue;
            }
            if (!_goods)
                continue;
            Handle<Node> good = _goodPrefab.Instantiate(_goods);
            if (Handle<Image> icon = good->Find("Icon")->GetComponent<Image>())
                icon->Sprite = Sprite::Find(RewardIcon(reward.Id));
            if (Handle<Text> count = good->Find("Count")->GetComponent<Text>())
                count->SetText(reward.Id == ResourceType::FreeLives || reward.Id == ResourceType::NoAds
                                   ? CountOfTime(reward)
                                   : "x" + std::to_string(reward.Amount));
        }
        if (_ribbon) {
            _ribbon->SetActive(_deal->Tag == Core::Data::ShopProductTag::BestPrice ||
                               _deal->Tag == Core::Data::ShopProductTag::BestValue);
            // The ribbon says "Best value"; a deal tagged for its price says so instead, so that the two tags of
            // one screen read apart.
            if (_deal->Tag == Core::Data::ShopProductTag::BestPrice)
                if (Handle<Node> label = _ribbon->Find("Label"))
                    if (Handle<Text> text = label->GetComponent<Text>())
                        text->SetKey("shop/tag/best_price");
        }
        if (_stock)
            _stock->SetActive(_deal->IsExclusive);
        // The count is read from the deal as it stands now, so the view has to refresh
        // CurrentCounter before it sets the item up.
        if (_stockText && _deal->IsExclusive)
            _stockText->SetText(std::to_string(_deal->CurrentCounter));
        _buyButton->OnClick.Subscribe(this, [this] { _pick(_deal->DealId); });
        // An item with a timer follows the period without advertisements, whichever deal it holds.
        // The expiry is subscribed to before the countdown starts, so that its end is not missed.
        if (_timer) {
            _timer->OnTimerExpired.Subscribe(this, &ShopDealItem::NoAdsExpired);
            ShowNoAdsPeriod(_noAdsService->IsActive());
        }
    }

    const std::string& DealId() const { return _deal->DealId; }

    /// The item pops in after so many others, on its first showing.
    void SetAnimationSettings(int showIndex) {
        _fastAnimation = false;
        _showIndex = showIndex;
        // An active item has already had its enabling call, which did nothing while the flag was
        // true, so the entrance is started by hand here. An inactive one plays it when it is
        // enabled later.
        if (GetNode().IsActive())
            WhenEnabled();
    }

private:
    void WhenEnabled() override {
        // The exchange reads the flag and sets it in one step: the first enabling after
        // SetAnimationSettings plays the entrance, and later ones return here, so hiding and
        // showing the item does not replay it.
        if (std::exchange(_fastAnimation, true))
            return;
        ShopEntrance::Play(Handle<Node>(&GetNode()), _showIndex, ShopEntrance::StepSeconds, DestroyToken());
    }

    /// While a period without advertisements runs, its countdown stands in for the buy button: no second one is sold.
    void ShowNoAdsPeriod(bool active) {
        _timer->GetNode().SetActive(active);
        _buyButton->GetNode().SetActive(!active);
        if (_goods)
            _goods->SetActive(!active);
        // The parent of the coins text is hidden rather than the text alone, so that whatever is
        // grouped with the amount goes too. An item without a coins text yields an empty handle
        // and skips this.
        if (Handle<Node> coins = _coins ? Handle<Node>(_coins->GetNode().Parent()) : Handle<Node>())
            coins->SetActive(!active);
        if (active)
            _timer->Setup(_noAdsService->PeriodBeforeExpire(), _localization.Get(), false);
        else
            _timer->Dispose();
    }
    void NoAdsExpired() {
        // The buy button comes back before the service is told, so the item is already in its
        // normal state when the service reacts to the expiry.
        ShowNoAdsPeriod(false);
        _noAdsService->ForceUpdateOnTimerExpired(true);
    }

    Handle<Text> _title;
    Handle<Image> _image;
    Handle<Text> _price;
    Handle<Text> _coins;
    Handle<Node> _goods;
    Template _goodPrefab;
    Handle<Button> _buyButton;
    Handle<Node> _ribbon;
    Handle<Node> _stock;
    Handle<Text> _stockText;
    Handle<Utilities::ObservableTimer> _timer;
    Handle<Text> _oldCoins;
    Handle<Node> _couponLabel;
    Inject<Core::Services::ILocalization> _localization;
    Inject<INoAdsService> _noAdsService;
    Ref<DealViewData> _deal;
    // Receives the deal's id on a tap; the view passes its own Pick here, which ends the
    // controller's wait.
    std::function<void(std::string)> _pick;
    // Place in the entrance order, counted over the whole view and not within one list.
    int _showIndex = 0;
    // True means that the entrance is spent or was never asked for, so an item that gets no
    // animation settings appears at once.
    bool _fastAnimation = true;

    FIELDS(_title, _image, _price, _coins, _goods, _goodPrefab, _buyButton, _ribbon, _stock, _stockText, _timer,
           _oldCoins, _couponLabel);
};

class ShopView final : public Component, public IShopView {
public:
    Task<std::string> AwaitPlayerInput() override {
        // Each wait gets a fresh source, since the previous one already holds its answer. The
        // controller calls this again after a purchase that did not go through.
        _playerInput = {};
        return _playerInput.GetTask();
    }

    // Sorts the deals, then builds the list. The order matters: the discount and the exclusive
    // stock come first, because the choice of packs and the items' texts depend on them.
    void Setup(std::vector<Ref<DealViewData>> shopData, bool showBackground) override {
        if (!showBackground && _background)
            _background->SetEnabled(false);
        _allDealViews = std::move(shopData);
        // Starter packs are dropped here because they are sold in a popup of their own.
        std::erase_if(_allDealViews, [](const Ref<DealViewData>& deal) { return deal->IsStarterPack; });
        const auto noAds = std::ranges::find_if(_allDealViews, [](const auto& deal) { return deal->IsNoAds; });
        if (noAds != _allDealViews.end()) {
            // The deal without advertisements is taken out of the list, since it has a fixed item
            // in the scene and would otherwise be a candidate for the generated lists as well.
            _noAdsDealView = *noAds;
            _allDealViews.erase(noAds);
        }
        SetupDiscountTimer();
        _canShowSets = _shopConfig->CanShowPackOffers();
        _resourceFlight = GetNode().GetComponent<ShopInsideResourceFlight>();
        for (const Ref<DealViewData>& deal : _allDealViews) {
            // The first exclusive deal decides the flag. With 0 left the flag stays false, so
            // MakePacks leaves the exclusive pack out and HasPartialPlace switches to the
            // positions without specials.
            if (deal->IsExclusive) {
                deal->CurrentCounter = _shopConfig->GetLeftCounter(*deal);
                _hasActiveExclusiveOffer = deal->CurrentCounter > 0;
                break;
            }
        }
        if (_noAdsDealView && _noAdsItem) {
            _noAdsItem->Setup(_noAdsDealView, [this](std::string id) { Pick(std::move(id)); });
            // The fixed item takes the first place in the entrance order, and the generated items
            // continue from there.
            _noAdsItem->SetAnimationSettings(_showIndex++);
        } else if (_noAdsItem) {
            _noAdsItem->GetNode().SetActive(false);
        }
        // Without pack offers there is nothing more to reveal, so all coin packs are shown at once
        // and the button for the rest is hidden.
        if (!_canShowSets) {
            MakeCoinPacks(true);
            _showMoreParent->SetActive(false);
            return;
        }
        MakePacks(false);
        MakeCoinPacks(false);
        // The lists were added to the same content after this button, so it has to be moved behind
        // them to stay at the end.
        _showMoreParent->SetAsLastSibling();
    }

    // Counts one unit of the exclusive pack as sold. Ids that are empty or belong to an ordinary
    // deal are ignored, so the controller can call it after any purchase.
    void TryMarkExclusiveOffer(const std::string& dealId) override {
        if (dealId.empty())
            return;
        for (const Ref<DealViewData>& deal : _allDealViews) {
            if (deal->DealId == dealId && deal->IsExclusive) {
                _shopConfig->MarkCounterOfferAsBought(dealId);
                return;
            }
        }
    }

    void ShowLoader(bool value) override { _loader->SetActive(value); }

    void CloseView() override {
        // A pending wait is ended with the empty choice before the node goes, so that nobody keeps
        // waiting on a destroyed view.
        CloseStore();
        GetNode().Destroy();
    }

private:
    void WhenStarted() override {
        _loader->SetActive(false);
        _closeButton->OnClick.Subscribe(this, [this] {
            _soundService->PlaySound(UISoundType::TapAnyButton);
            _vibrate->VibrateLight();
            CloseStore();
        });
        _showMore->OnClick.Subscribe(this, &ShopView::ShowMore);
        _soundService->PlaySound(UISoundType::PopupSwoosh);
    }

    /// While the lucky coupon's discount runs, its countdown stands above the list; at its end the shop closes.
    void SetupDiscountTimer() {
        // Starts from the state without a discount, so each early return below leaves the banner
        // hidden and the list at its usual height.
        ShowDiscount(false);
        if (!_shopConfig->CouponHasBeenClaimed() || !_discountTimer)
            return;
        const TimeSpan duration = TimeSpan::FromMinutes(_shopConfigService->LuckyCouponConfig().DurationMinutes);
        const TimeSpan elapsed = _shopConfig->GetDiscountElapsedTime();
        // Reaching the duration exactly counts as over: with 30 minutes configured, 30 elapsed
        // expires the coupon, while 12 elapsed goes on to a countdown of 18.
        if (elapsed >= duration) {
            _shopConfig->MarkCouponExpired();
            _shopService->RemoveDiscount();
            return;
        }
        if (!_shopConfig->IsDiscountAvailable())
            return;
        ShowDiscount(true);
        _discountTimer->Setup(duration - elapsed, _localization.Get());
        _discountTimer->OnTimerExpired.Subscribe(this, &ShopView::DiscountExpired);
    }
    void ShowDiscount(bool value) {
        if (_discountContainer)
            _discountContainer->SetActive(value);
        // The list's upper edge moves down to make room for the banner: from 300 to 430 units
        // below the top, which is 130 units lower.
        if (_scroll)
            _scroll->GetNode().SetOffsets({0, 0}, {0, value ? -DiscountInset : -ListTop});
    }
    void DiscountExpired() {
        _shopConfig->MarkDiscountUsed();
        _shopConfig->MarkCouponExpired();
        // Closing goes through the same empty choice as the close button, so the controller leaves
        // by its usual path and destroys the view itself.
        CloseStore();
    }

    /// The whole shop shows every pack, the most expensive first for players who have spent a fair amount.
    void MakePacks(bool all) {
        std::vector<Ref<DealViewData>> packs;
        for (const Ref<DealViewData>& deal : _allDealViews) {
            // An exclusive pack that is sold out is left out of both the short and the full list.
            if (deal->Type != Core::Data::ShopProductType::Pack || (deal->IsExclusive && !_hasActiveExclusiveOffer))
                continue;
            packs.push_back(deal);
        }
        // Reversing relies on the deals arriving from cheapest to dearest; nothing is sorted here.
        // A total of exactly 10 already counts, and the short selection keeps its given order.
        if (all && ShopPlayerStorage::TotalPaycheck() >= PaycheckSortingBarrier)
            std::ranges::reverse(packs);
        if (!all)
            std::erase_if(packs, [this](const Ref<DealViewData>& deal) { return !HasPartialPlace(*deal); });
        int index = 0;
        for (const Ref<DealViewData>& deal : packs) {
            const Template& item = deal->IsExclusive ? _exclusiveSetPrefab : _setPrefab;
            Handle<ShopDealItem> view = item.Instantiate<ShopDealItem>(_content);
            view->Setup(deal, [this](std::string id) { Pick(std::move(id)); });
            // Places start at 1, so the first child of the content stays above the packs. With
            // three packs they take places 1, 2 and 3, and whatever stood there moves down.
            view->GetNode().SetSiblingIndex(1 + index++);
            view->SetAnimationSettings(_showIndex++);
            _shopSetViews.push_back(view);
        }
    }

    /// The short selection holds the deals that have a place in it, which depends on whether the exclusive pack shows.
    bool HasPartialPlace(const DealViewData& deal) const {
        return _hasActiveExclusiveOffer
                   ? deal.PartialShopPositionWithSpecials != Core::Data::PartialPositionWithSpecials::None
                   : deal.PartialPositionNoSpecials != Core::Data::PartialPositionNoSpecials::None;
    }

    // Builds the coin packs in a new grid. The former grid is destroyed first, so that the full
    // list replaces the short one instead of following it.
    void MakeCoinPacks(bool all) {
        if (_goldGridParent)
            _goldGridParent->Destroy();
        _shopGoldViews.clear();
        _goldGridParent = _smallPacksParent.Instantiate(_content);
        // The service gives the place as a plain number, which is compared below with the deal's
        // position converted to an integer.
        const int dailyPosition = _dailyShopReward->GetShopPartialPosition();
        for (const Ref<DealViewData>& deal : _allDealViews) {
            if (deal->Type != Core::Data::ShopProductType::Simple || (!all && !HasPartialPlace(*deal)))
                continue;
            // In the short selection, the daily reward takes the place of one coin pack.
            if (!all && _canShowSets && static_cast<int>(deal->PartialShopPositionWithSpecials) == dailyPosition &&
                !_partialDailyItem) {
                CreatePartialDailyItem();
                continue;
            }
            Handle<ShopDealItem> view = _goldPrefab.Instantiate<ShopDealItem>(_goldGridParent);
            view->Setup(deal, [this](std::string id) { Pick(std::move(id)); });
            // In the full list the coin packs share index 0 and pop in together, without waiting
            // for the packs; in the short selection they take their turn.
            view->SetAnimationSettings(all ? 0 : _showIndex++);
            _shopGoldViews.push_back(view);
        }
    }

    void CreatePartialDailyItem() {
        const Core::Data::DailyShopRewardData* current = _dailyShopReward->GetCurrentDailyReward();
        if (!current || !_dailyRewardPrefab)
            return;
        TryTrackRewardedDaily();
        _partialDailyItem = _dailyRewardPrefab.Instantiate<ShopDailyRewardView>(_goldGridParent);
        _partialDailyItem->Setup(*current, _dailyShopReward->GetLeftTime(current->index), true);
        _partialDailyItem->SetAnimationSettings(_showIndex++);
        _partialDailyItem->OnExpired.Subscribe(this, &ShopView::PartialDailyExpired);
        _partialDailyItem->OnClaimClicked.Subscribe(
            this, [this](ClaimType type, int index) { PartialDailyClaimed(type, index); });
    }

    void PartialDailyExpired() {
        // The data is refreshed before the item is redrawn, so that it shows the reward that
        // follows the cooldown. Tracking comes last, as that reward may be the first one available
        // since opening.
        _dailyShopReward->UpdateData();
        _dailyShopReward->MarkChecked();
        ShowCurrentDaily();
        TryTrackRewardedDaily();
    }

    /// The partial item follows the chain: after a claim, or a cooldown's end, it shows the current reward.
    void ShowCurrentDaily() {
        const Core::Data::DailyShopRewardData* current = _dailyShopReward->GetCurrentDailyReward();
        if (current && _partialDailyItem)
            _partialDailyItem->ChangeState(*current, _dailyShopReward->GetLeftTime(current->index), true);
    }

    void PartialDailyClaimed(ClaimType type, int index) {
        if (type == ClaimType::Cancelled)
            return;
        const auto& rewards = _dailyShopReward->GetDailyRewards();
        // The index is looked up in the service's current list and not taken from the item, so a
        // second tap on a reward that is no longer available grants nothing.
        const auto reward = std::ranges::find_if(rewards, [index](const auto& item) { return item.index == index; });
        if (reward == rewards.end() || reward->state != Core::Data::DailyShopRewardState::Available)
            return;
        // Both values are copied before MarkClaimed, because the iterator points into the
        // service's list and the item shows the next reward by the time the flight starts.
        const int amount = reward->rewardAmount;
        const ResourceType rewardType = reward->rewardType;
        _dailyShopReward->MarkClaimed(reward->level, index);
        ShowCurrentDaily();
        // The flight is not awaited: the claim is already recorded, so the animation has no
        // influence on it.
        FlyDaily(amount, rewardType);
    }

    Task<> FlyDaily(int amount, ResourceType type) {
        if (_resourceFlight && _partialDailyItem)
            co_await _resourceFlight->Play(Handle<Node>(&_partialDailyItem->GetNode()), amount, type);
    }

    /// At most once an opening of the shop.
    void TryTrackRewardedDaily() {
        const Core::Data::DailyShopRewardData* current = _dailyShopReward->GetCurrentDailyReward();
        // The flag is set further down, after an event was really sent. A call that comes while
        // nothing can be claimed therefore leaves a later one free to report.
        if (_hasBeenTrackedDaily || !current ||
            current->claimType != Core::Data::DailyShopRewardClaimType::RewardedAds ||
            !_dailyShopReward->HaveAvailableReward())
            return;
        _adAnalyticService->TrackRewardOffer("ad_rewarded_daily_shop");
        _hasBeenTrackedDaily = true;
    }

    // Swaps the short selection for the whole shop. The packs are destroyed here, while
    // MakeCoinPacks removes its own grid, and the single daily item gives way to the panel with
    // all daily rewards.
    void ShowMore() {
        _soundService->PlaySound(UISoundType::TapAnyButton);
        _vibrate->VibrateLight();
        _showMoreParent->SetActive(false);
        for (const Handle<ShopDealItem>& view : _shopSetViews)
            view->GetNode().Destroy();
        _shopSetViews.clear();
        MakePacks(true);
        MakeCoinPacks(true);
        if (_partialDailyItem)
            _partialDailyItem->GetNode().Destroy();
        if (_fullDailyRewardPrefab && !_dailyShopReward->GetDailyRewards().empty()) {
            Handle<FullDailyRewardsView> panel = _fullDailyRewardPrefab.Instantiate<FullDailyRewardsView>(_content);
            panel->Setup(_resourceFlight);
            panel->SetAnimationSettings(_showIndex++);
        }
    }

    void Pick(std::string id) {
        _soundService->PlaySound(UISoundType::TapAnyButton);
        _vibrate->VibrateLight();
        // The view stays open after a pick; the controller decides what follows once the purchase
        // has an outcome.
        _playerInput.TrySet(std::move(id));
    }
    // The empty string stands for leaving, which is why a deal must have an id: the controller
    // would take an empty one for a close.
    void CloseStore() { _playerInput.TrySet(std::string()); }

    static constexpr double PaycheckSortingBarrier = 10;
    static constexpr float ListTop = 300;
    static constexpr float DiscountInset = 430;

    Handle<Button> _closeButton;
    Handle<Node> _showMoreParent;
    Handle<Button> _showMore;
    Handle<ScrollView> _scroll;
    Handle<Node> _content;
    Template _setPrefab;
    Template _exclusiveSetPrefab;
    Template _goldPrefab;
    Template _smallPacksParent;
    Handle<ShopDealItem> _noAdsItem;
    Handle<Node> _loader;
    Handle<Image> _background;
    Template _dailyRewardPrefab;
    Template _fullDailyRewardPrefab;
    Handle<Node> _discountContainer;
    Handle<Utilities::ObservableTimer> _discountTimer;
    Inject<Core::Services::ILocalization> _localization;
    Inject<IShopConfigService> _shopConfigService;
    Inject<IDailyShopReward> _dailyShopReward;
    Inject<Services::AdAnalyticService> _adAnalyticService;
    Inject<IShopConfig> _shopConfig;
    Inject<IShopService> _shopService;
    Inject<Core::SoundSystem::ISoundService> _soundService;
    Inject<Core::Vibration::IVibrate> _vibrate;

    CompletionSource<std::string> _playerInput;
    // Holds neither starter packs nor the deal without advertisements once Setup has run.
    std::vector<Ref<DealViewData>> _allDealViews;
    Ref<DealViewData> _noAdsDealView;
    bool _canShowSets = false;
    bool _hasActiveExclusiveOffer = false;
    std::vector<Handle<ShopDealItem>> _shopSetViews;
    std::vector<Handle<ShopDealItem>> _shopGoldViews;
    Handle<Node> _goldGridParent;
    Handle<ShopDailyRewardView> _partialDailyItem;
    Handle<ShopInsideResourceFlight> _resourceFlight;
    // Runs on over the view's whole life, so items made by ShowMore continue the count of the
    // short selection.
    int _showIndex = 0;
    bool _hasBeenTrackedDaily = false;

    FIELDS(_closeButton, _showMoreParent, _showMore, _scroll, _content, _setPrefab, _exclusiveSetPrefab, _goldPrefab,
           _smallPacksParent, _noAdsItem, _loader, _background, _dailyRewardPrefab, _fullDailyRewardPrefab,
           _discountContainer, _discountTimer);
};

class ShopScreenController final : public ShopViewController {
public:
    // Shows the shop until the player leaves or buys something. The default result stands for no
    // purchase, and a purchase that does not go through keeps the loop running with the same view.
    Task<ShopResult> ShowShop(CancellationToken ct, std::string sourceWindow, Services::AnalyticsOpenType openType,
                              bool showBackground) override {
        SetActiveGameplayRoot(false);
        Handle<IShopView> view = co_await _shopViewFactory->MakeShopView();
        if (!view) {
            SetActiveGameplayRoot(true);
            co_return ShopResult{};
        }
        // Prices are struck out only under the coupon's banner: a claimed coupon whose discount cannot run now (its
        // time is up, or a record restored from the server brought the wait for the next one) raises no amount.
        if (_shopConfig->CouponHasBeenClaimed() && _shopConfig->IsDiscountAvailable())
            _shopService->ApplyDiscount();
        else
            _shopService->RemoveDiscount();
        // The products are read after the discount was applied or removed, so the amounts on the
        // items match the coupon's state.
        view->Setup(_shopService->Products(), showBackground);
        while (true) {
            if (ct.IsCancelled()) {
                SetActiveGameplayRoot(true);
                co_return ShopResult{};
            }
            const std::string choice = co_await view->AwaitPlayerInput();
            // The view is checked as well as the choice, since it may have been destroyed during
            // the wait.
            if (choice.empty() || !view) {
                if (view)
                    view->CloseView();
                SetActiveGameplayRoot(true);
                co_return ShopResult{};
            }
            PurchaseOutcome outcome = PurchaseOutcome::NotBought;
            try {
                outcome = co_await _purchaseFlow->Buy(
                    view, choice,
                    {.OpenType = openType, .SourceWindow = sourceWindow, .TrackDiscount = true, .SettlesCoupon = false},
                    ct);
            } catch (const OperationCancelled&) {
                SetActiveGameplayRoot(true);
                // The cancellation is passed on to the caller, but the gameplay root has to be
                // visible again first.
                throw;
            }
            if (outcome == PurchaseOutcome::BrokenOff || outcome == PurchaseOutcome::MustReload) {
                if (view)
                    view->CloseView();
                SetActiveGameplayRoot(true);
                co_return ShopResult{};
            }
            // A reload of the game can take the view away while a purchase runs.
            if (!view)
                co_return ShopResult{};
            if (outcome == PurchaseOutcome::NotBought)
                continue;
            ShopResult result{true};
            for (const Ref<DealViewData>& deal : _shopService->Products()) {
                if (deal->DealId == choice) {
                    result.Deal = deal;
                    break;
                }
            }
            if (result.Deal && _shopService->IsDiscountApplied()) {
                for (const Core::Data::RewardViewData& reward : result.Deal->Rewards) {
                    if (reward.Id == ResourceType::Coins) {
                        // This is the full coin amount of the deal and not the surplus: if 1000
                        // coins became 1500, the result carries 1500.
                        result.DiscountCoins = reward.Amount;
                        break;
                    }
                }
            }
            // After the coins of the discount are counted.
            _shopService->SettleCoupon();
            SetActiveGameplayRoot(true);
            // Has to come before CloseView, as the view finds the deal in its own list and is
            // destroyed by closing.
            view->TryMarkExclusiveOffer(choice);
            view->CloseView();
            co_return result;
        }
    }

private:
    void SetActiveGameplayRoot(bool isActive) {
        // The gameplay view may be absent, for example when the shop is opened outside a level,
        // and then there is nothing to switch.
        if (Handle<Node> gameplay = _viewHolder->Gameplay())
            gameplay->SetActive(isActive);
    }

    Inject<IShopViewFactory> _shopViewFactory;
    Inject<IShopService> _shopService;
    Inject<IShopConfig> _shopConfig;
    Inject<IViewHolder> _viewHolder;
    Inject<PurchaseFlow> _purchaseFlow;
};

class ShopScreenControllerFactory final : public ShopControllerFactory {
public:
    Ref<ShopViewController> Create() override { return New<ShopScreenController>(); }
};

REGISTER_TYPE(ShopDealItem);
REGISTER_TYPE(ShopView);

void ShopScreenInstaller::Install(Container& container) {
    InstallFactory<ShopScreenControllerFactory>(container);
}

}
