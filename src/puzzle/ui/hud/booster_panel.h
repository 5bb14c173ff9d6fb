/*
 * Declares the booster panel's view, which hands out its buttons, and the controller that decides
 * what they do. The controller receives the view at construction, subscribes to it and its
 * buttons, and is disposed when the view reports its own disposal. The services are only declared
 * ahead here, as the controller holds them through injection.
 */
#pragma once

#include "puzzle/ui/hud/booster_button.h"

namespace Mahjong::API {
class IBoosterProgress;
class IMahjongActionService;
}
namespace Mahjong::Boosters {
class IBoosterManager;
}
namespace Mahjong::Configs {
class IMahjongConfigProvider;
}

namespace Mahjong::UI {

class IBoosterPanelView : public virtual IUIView {
public:
    // Returns a reference to the view's own list, so it must not be kept longer than the view.
    virtual const std::vector<Handle<IBoosterButton>>& Buttons() const = 0;
    virtual Handle<ISuperSlotButtonView> SlotButton() const = 0;

    /// Empty when the panel has no button for that booster.
    Handle<IBoosterButton> FindButton(BoosterType type) const;
};

class BoosterPanelView final : public UIView, public IBoosterPanelView {
public:
    const std::vector<Handle<IBoosterButton>>& Buttons() const override { return _boosterButtons; }
    Handle<ISuperSlotButtonView> SlotButton() const override { return _slotButtonView; }

private:
    std::vector<Handle<IBoosterButton>> _boosterButtons;
    Handle<ISuperSlotButtonView> _slotButtonView;

    FIELDS(_boosterButtons, _slotButtonView);
};

/// Uses and counts the boosters, opens their store when one has run out, and sells the extra slot.
class BoosterPanelController final : public virtual IDisposable {
public:
    /// True when the store opens, false when it has closed.
    Event<bool> OnShopOpen;

    explicit BoosterPanelController(Handle<IBoosterPanelView> view);

    void Dispose() override;

private:
    void SetUpBoosters();
    void SetUpAdsSlot();
    bool CanOfferAdsSlot() const;
    void ListenToAdsSlot();
    void UpdateCounters();
    void TryActivate(const Handle<IBoosterButton>& button);
    Task<> OpenStore(BoosterType type);
    Task<> ActivateAdsSlot();
    void TryAdsHint(int freeSlots);

    Inject<IAdsService> _adsService;
    Inject<Game::IChipCollector> _chipCollector;
    InjectLazy<Boosters::IBoosterManager> _boosterManager;
    Inject<IBoosterProgress> _boosterProgress;
    Inject<ResponseProvider> _responseProvider;
    Inject<IMahjongConfigService> _configService;
    Inject<IMahjongActionService> _actionService;
    Inject<Configs::IMahjongConfigProvider> _configProvider;
    Inject<IMahjongSequenceManager> _sequences;
    // Declaration order matters from here on: _adsButton is initialized from _panelView, and
    // _levelNumber from _sequences above.
    Handle<IBoosterPanelView> _panelView;
    Handle<ISuperSlotButtonView> _adsButton;
    int _levelNumber = 0;
    // True while the store is open; TryActivate ignores taps for that time.
    bool _busy = false;
    // Not reset when an unwatched ad brings the offer back, so the hint plays at most once per
    // controller.
    bool _hintPlayed = false;
};

}
