/*
 * Declares a popup that offers a paid way on and the controller behind it. The view keeps scene
 * handles and raises events, while the controller keeps the answer, the price and the state of the
 * payment.
 */
#pragma once

#include "puzzle/api/requests.h"
#include "puzzle/ui/popups/stakes_popup_view.h"

namespace Pelagrin::Core::ViewSystem {
class IRewardBadge;
}

namespace Mahjong::UI {

class ContinuePopupView final : public StakesPopupView, public IContinuePopupView {
public:
    // Neither plays an animation; that is left to TurnState.
    void Show() override { SetPresent(true); }
    void Hide() override { SetPresent(false); }
    void Setup(Ref<SessionResult> sessionResult, int price, bool showRewardButton) override;
    void LoadAdStatus() override;
    void TurnState(bool state) override;
    Task<> RefusePrice() override;
    Task<> Close(CancellationToken ct) override { return CloseAndDispose(ct); }

private:
    void SetPresent(bool present);
    void OnAdsButton();

    Handle<Core::ViewSystem::IRewardBadge> _adLoadingButtonVisual;
    Handle<Button> _closeButton;
    Handle<Button> _buyButton;
    Handle<Button> _rewardButton;
    Handle<Text> _price;
    Handle<Node> _rewardContainer;

    FIELDS_AFTER(StakesPopupView, _adLoadingButtonVisual, _closeButton, _buyButton, _rewardButton, _price,
                 _rewardContainer);
};

/// Sells the player a way on from a lost level. With too few coins it steps aside for the shop, and then asks again.
class ContinuePopupController final : public IMahjongContinueRequest {
public:
    explicit ContinuePopupController(Handle<IContinuePopupView> view);

    Task<bool> Request(Ref<SessionResult> sessionResult, CancellationToken ct) override;

private:
    Task<> TryBuy();
    Task<> VisitShop();
    Task<> ShowAd();

    Inject<IAdsService> _adsService;
    Inject<ResponseProvider> _responseProvider;
    Inject<IMahjongConfigService> _mahjongConfig;
    Inject<IFtueConfigService> _ftueConfigService;
    Handle<IContinuePopupView> _continuePopupView;
    Ref<IComebackOfferRequest> _comebackOfferRequest;
    Ref<IMahjongShowCoinsRequest> _coinsRequest;
    // True continues the level, false gives it up.
    CompletionSource<bool> _inputTask;
    // Kept from Request, so that the comeback offer can start again for the same mode after the
    // shop.
    GameModeType _gameModeType = GameModeType::Classic;
    // Fixed when Request starts, so the amount charged is the one that Setup displayed.
    int _price = 0;
    // Stays true through the shop visit too, and blocks both a second purchase and the exit.
    bool _buyRequested = false;
};

}
