/*
 * Answers the puzzle's request for a comeback offer with a panel that sells one pack. The rule
 * checks the config, the game mode, the level and the day's count, then creates the panel and
 * gives it to a controller. The controller fills the panel from the deal, runs a purchase on a
 * tap, and shows the result and the flight of the bought resources. Its start and end events
 * travel through the rule to whoever made the request. Disposing the rule or starting a new flow
 * closes the panel of the controller before.
 */
#include "game/features/shop/features/comeback_offer/comeback_offer.h"
#include "game/features/shop/deal_looks.h"

#include "core/data/remote/offers_config.h"
#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/services/ftue_config_service.h"
#include "core/services/localization.h"
#include "core/services/norva_config_service.h"
#include "core/sound/sound_service.h"
#include "core/views/view_service.h"
#include "engine/render/sprite.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "game/features/mahjong/puzzle_overrides.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/shop/purchase_result_popup.h"
#include "game/features/shop/resource_flights.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_view_factory.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/requests.h"
#include "puzzle/ui/ui_manager.h"
#include "runtime/game_clock.h"
#include "runtime/saturating.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Shop {

using Core::ResourceSystem::ResourceType;
using ::Mahjong::API::GameModeType;

namespace {

// A status without a case of its own becomes None, so a newly added one needs a case here to get
// its own result view.
PurchaseResultViewType ResultOf(PurchaseStatus status) {
    switch (status) {
    case PurchaseStatus::Successful:
        return PurchaseResultViewType::Succeeded;
    case PurchaseStatus::Delayed:
        return PurchaseResultViewType::Delayed;
    case PurchaseStatus::Failed:
        return PurchaseResultViewType::Failed;
    case PurchaseStatus::NoConnection:
        return PurchaseResultViewType::NoConnection;
    default:
        return PurchaseResultViewType::None;
    }
}

}

/// Slides up from under the screen, beside the continue popup.
class MahjongComebackOfferView final : public ::Mahjong::UI::UIView, public IMahjongComebackOfferView {
public:
    // Fills the panel and starts the slide without waiting for it. Reward cells are added and
    // earlier ones stay, so this is meant for one call per view, as the controller makes it.
    void Setup(Ref<DealViewData> deal) override {
        if (_price)
            _price->SetText(PriceText(*deal));
        // A copy, because the partition below reorders the list and the deal is shared. Shuffle,
        // Coins, Gloves becomes Coins, Shuffle, Gloves.
        std::vector<Core::Data::RewardViewData> rewards = deal->Rewards;
        // Coins first, the rest in their order.
        std::ranges::stable_partition(rewards, [](const auto& reward) { return reward.Id == ResourceType::Coins; });
        for (const Core::Data::RewardViewData& reward : rewards) {
            if (!_rewardsParent || !_rewardPrefab)
                break;
            Handle<Node> cell = _rewardPrefab.Instantiate(_rewardsParent);
            if (Handle<Node> icon = cell->Find("Icon"))
                if (Handle<Image> image = icon->GetComponent<Image>())
                    image->Sprite = Sprite::Find(RewardIcon(reward.Id));
            // Coins show the bare amount, such as 500; other rewards show a multiple, such as x3.
            if (Handle<Node> count = cell->Find("Count"))
                if (Handle<Text> text = count->GetComponent<Text>())
                    text->SetText(reward.Id == ResourceType::Coins ? std::to_string(reward.Amount)
                                                                   : "x" + std::to_string(reward.Amount));
        }
        Show();
    }
    void LoaderSetActive(bool value) override {
        if (_loader)
            _loader->SetActive(value);
    }
    // Running tweens are killed first, since a Hide still under way would pull the panel the other
    // way.
    Task<> Show() override {
        Tweens::KillAll(_panel);
        co_await Tweens::AnchoredMoveY(_panel, ShownY, 0.33f).SetEase(Ease::OutQuart);
    }
    // Goes back to 0, the height at which WhenCreated places the panel.
    Task<> Hide() override {
        Tweens::KillAll(_panel);
        co_await Tweens::AnchoredMoveY(_panel, 0, 0.2f).SetEase(Ease::InSine);
    }

private:
    // Under the continue popup, whose buttons stay free.
    static constexpr float ShownY = 440;

    void WhenCreated() override {
        if (_button)
            _button->OnClick.Subscribe(this, [this] {
                _soundService->PlaySound(Core::SoundSystem::UISoundType::TapAnyButton);
                OnPurchaseInvoke.Invoke();
            });
        // The panel starts out of sight, so the first Show has the whole way of 440 to slide.
        if (_panel)
            _panel->SetAnchoredPosition({0, 0});
    }

    Handle<Button> _button;
    Handle<Text> _price;
    Handle<Node> _rewardsParent;
    Template _rewardPrefab;
    Handle<Node> _panel;
    Handle<Node> _loader;
    Inject<Core::SoundSystem::ISoundService> _soundService;

    FIELDS(_button, _price, _rewardsParent, _rewardPrefab, _panel, _loader);
};

REGISTER_TYPE(MahjongComebackOfferView);

namespace {

/// Sells the pack of one shown panel. A tap while a purchase runs is ignored: one purchase at a time.
class MahjongComebackOfferController final : public IDisposable {
public:
    Event<> OnPurchaseProcessStarted;
    Event<> OnPurchaseProcessEnded;

    MahjongComebackOfferController(std::string dealId, Handle<IMahjongComebackOfferView> view)
        : _dealId(std::move(dealId)), _view(std::move(view)) {}

    // False means that the deal is missing or the view is gone, and nothing has been subscribed;
    // the rule then disposes the controller, which also closes the view.
    bool StartFlow() {
        const Ref<DealViewData> deal = Deal();
        if (!deal || !_view) {
            Log::Shop::Warn("The comeback offer's deal {0} is not on sale.", _dealId);
            return false;
        }
        _view->Setup(deal);
        _view->OnPurchaseInvoke.Subscribe(this, [this] { TryPurchase(); });
        return true;
    }

    void Dispose() override { Close(); }

private:
    // Searches the current comeback deals by id at each call, so the answer can differ before and
    // after a purchase.
    Ref<DealViewData> Deal() const {
        for (const Ref<DealViewData>& deal : _shopService->ComebackOfferData())
            if (deal->DealId == _dealId)
                return deal;
        return nullptr;
    }

    // Runs one purchase from tap to end: the panel hides, the loader shows, the result popup
    // follows, and a success adds the flight. The panel then slides back in for another purchase.
    // The view is tested again after the waits, because it may be closed during them.
    Task<> TryPurchase() {
        if (_purchasing || !_view)
            co_return;
        _purchasing = true;
        // Clears the flag on every way out, so a purchase that ends in an exception doesn't leave
        // the button dead. It runs at the end of the coroutine, so taps stay ignored through the
        // popup and the flight too.
        const Finally done([this] { _purchasing = false; });
        _view->Hide();
        OnPurchaseProcessStarted.Invoke();
        _view->LoaderSetActive(true);
        // Looked up before the purchase, so that the flight still has its deal if the purchase
        // takes it off the list.
        const Ref<DealViewData> deal = Deal();
        // Only a Successful result counts towards the day: a count of 1 becomes 2, while a delayed
        // or failed purchase leaves it at 1.
        const PurchaseResult result = co_await _shopService->PurchaseProduct(_dealId);
        if (result.Status == PurchaseStatus::Successful)
            _progress->SetOffersPurchasedToday(Saturating::Add(_progress->OffersPurchasedToday(), 1));
        co_await _viewService->Show<IPurchaseResultPopupView>(Make<PurchaseResultPopupInput>(ResultOf(result.Status)));
        if (_view)
            _view->LoaderSetActive(false);
        if (result.Status == PurchaseStatus::Successful && deal) {
            const Handle<IBoughtResourcesFlight> flight = co_await _shopViewFactory->MakeShopResourcesFlight();
            if (flight)
                co_await flight->Setup(deal, 0, true);
        }
        // Comes after failures as well as successes, so a listener that paused at the start event
        // can resume in both cases.
        OnPurchaseProcessEnded.Invoke();
        if (_view)
            _view->Show();
    }

    // Slides the panel out and then disposes it. Dispose starts this without waiting, so the panel
    // outlives that call by the length of the slide.
    Task<> Close() {
        if (!_view)
            co_return;
        // A local copy, because the controller may be gone when the slide ends; nothing after the
        // wait touches its members.
        const Handle<IMahjongComebackOfferView> view = _view;
        co_await view->Hide();
        if (view)
            view->Dispose();
    }

    std::string _dealId;
    Handle<IMahjongComebackOfferView> _view;
    Inject<IShopService> _shopService;
    Inject<ProgressSystem::IComebackOfferProgress> _progress;
    Inject<IViewService> _viewService;
    Inject<IShopViewFactory> _shopViewFactory;
    bool _purchasing = false;
};

class MahjongComebackOfferRule final : public RequestOverride<::Mahjong::API::IComebackOfferRequest> {
public:
    // The UI manager comes from the puzzle's register and not by injection like the other members,
    // so StartFlow has to test it.
    void RegisterDependency(::Mahjong::API::IMahjongRegister& dependency) override {
        RequestOverride::RegisterDependency(dependency);
        _uiManager = dependency.Resolve<::Mahjong::UI::IUIManager>();
    }

    // Shows the offer if every condition holds and returns silently otherwise. The conditions come
    // before the view is created, so a refusal leaves an earlier panel as it was.
    void StartFlow(GameModeType gameMode) override {
        // An empty list has no enabled offer either and returns here, so offers.front() below has
        // an element to read.
        const auto& offers = _configService->GetComebackOfferConfig().Offers;
        if (std::ranges::none_of(offers, [](const auto& offer) { return offer.Enable; }))
            return;
        // The level named in the config is the first that gets the offer: with 10 configured,
        // level 9 is refused and level 10 passes.
        if (gameMode == GameModeType::MoneyCollecting ||
            _levelProgress->LevelNumber() < _ftueConfigService->ShowComebackOfferAfterLevel())
            return;
        // Compares dates without the time, so the first request on a later day clears the count.
        // This must come before the count is read, or yesterday's purchases would weigh on today.
        // A clock set back leaves the count alone.
        const DateTime today = GameClock::Now().Date();
        if (today > _progress->LastResetProgressDate()) {
            _progress->SetOffersPurchasedToday(0);
            _progress->SetLastResetProgressDate(today);
        }
        if (_progress->OffersPurchasedToday() > offers.front().MaximumOffersCountPerDay || !_uiManager)
            return;
        const Handle<IMahjongComebackOfferView> view = _uiManager->Create<IMahjongComebackOfferView>();
        if (!view)
            return;
        // Lets go of the controller before, whose panel slides out while the new one comes in.
        Dispose();
        _controller = New<MahjongComebackOfferController>(offers.front().DealId, view);
        // Both events are passed on before the flow starts, so that the first tap already reaches
        // the requester.
        _controller->OnPurchaseProcessStarted.Subscribe(this, [this] { OnPurchaseProcessStarted.Invoke(); });
        _controller->OnPurchaseProcessEnded.Subscribe(this, [this] { OnPurchaseProcessEnded.Invoke(); });
        // The view exists by now even if the deal is not on sale; disposing the controller is what
        // removes it.
        if (!_controller->StartFlow())
            Dispose();
    }

    // The member is emptied before the controller is disposed, so a second call finds null and
    // does nothing.
    void Dispose() override {
        if (const Ref<MahjongComebackOfferController> controller = std::exchange(_controller, nullptr))
            controller->Dispose();
    }

private:
    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<::Mahjong::API::IMahjongLevelProgress> _levelProgress;
    Inject<ProgressSystem::IComebackOfferProgress> _progress;
    /// The session's own: held, it would keep the session that registers this rule alive.
    Handle<::Mahjong::UI::IUIManager> _uiManager;
    Ref<MahjongComebackOfferController> _controller;
};

}

void InstallComebackOffer(Container& container) {
    InstallService<MahjongComebackOfferRule>(container);
}

}
