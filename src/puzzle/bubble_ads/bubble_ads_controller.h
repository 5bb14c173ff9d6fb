#pragma once

#include "puzzle/api/remote_config.h"
#include "puzzle/hooks/user_activity_hook.h"
#include "puzzle/ui/hud/bubble_ads_button.h"

namespace Mahjong::API {
class IMahjongAnalyticService;
class IMahjongBubbleAdsProgress;
}
namespace Mahjong::Boosters {
class IBoosterManager;
}
namespace Mahjong::Game {
class ISlotsView;
}
namespace Mahjong::UI {
class IUIManager;
}

namespace Mahjong::BubbleAds {

/// Offers a player who has stopped tapping a shuffle: free once in a save, and for an advertisement after that.
class BubbleAdsController final : public Hooks::UserActivityHook {
public:
    static constexpr const char* REWARD_PLACE_NAME = "ad_rewarded_mahjong_shuffle";

    BubbleAdsController();

    void OnChipPreRemovedFromField(const ChipInfo& chip) override { NoticeFirstActivity(); }
    void OnBoosterEnded(BoosterType booster) override { NoticeFirstActivity(); }
    void Dispose() override;

private:
    void NoticeFirstActivity();
    Task<> OfferBubbles();
    /// Answers the time at which the player had been idle for long enough.
    Task<DateTime> NonActivityTimer();
    /// Answers whether more bubbles are to come.
    Task<bool> ShowBubbleAd(DateTime startTime);
    void OnBubbleAdsInvoke();
    Task<bool> TryBubbleAdActivate();
    Task<> WaitUntilTime(DateTime time) const;
    int CooldownSeconds() const;
    UI::BubbleAdsState CurrentState() const;
    bool IsPlayerInPopup() const;

    Inject<IMahjongBubbleAdsProgress> _progress;
    Inject<IMahjongConfigService> _configService;
    Inject<UI::IUIManager> _uiManager;
    Inject<UI::IAdsService> _adsService;
    Inject<Boosters::IBoosterManager> _boosterManager;
    Inject<Game::ISlotsView> _slotsView;
    Inject<ResponseProvider> _request;
    Inject<IMahjongAnalyticService> _analyticService;
    MahjongBubbleAdsConfig _config = _configService->BubbleAdsConfig();
    int _useCount = 0;
    /// The last bubble burst without a press.
    bool _bubbleWasShown = false;
    bool _wasAnyActivity = false;
    DateTime _lastActivityTime;
    CompletionSource<> _buttonPressed;
    CancellationSource _cts;
};

}
