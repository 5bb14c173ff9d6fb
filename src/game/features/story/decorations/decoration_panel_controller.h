#pragma once

#include "game/features/story/decorations/decoration_panel.h"
#include "runtime/event.h"

#include <vector>

namespace Pelagrin::Core::Services {
class IAdsService;
}
namespace Pelagrin::Game::Services {
class AdAnalyticService;
}

namespace Pelagrin::Game::Features::Story {

/// Runs one opening of the design panel: designs 1 and 2 are free, design 3 once a rewarded advertisement has been
/// watched for the decoration. Every pick is reported at once; the apply button closes the panel.
class DecorationPanelController final : public Object {
public:
    static constexpr const char* AdPlace = "ad_rewarded_decoration";

    DecorationPanelController(Ref<IDecorationPanel> panel, bool isAdsViewed,
                              Ref<Core::Services::IAdsService> adsService,
                              Ref<Services::AdAnalyticService> rewardedAnalytics);

    Event<> OnAdsViewed;
    /// The design number, 1 to 3. A design may be reported twice in a row.
    Event<int> OnDesignClicked;
    bool IsAdsViewed = false;

    /// Until the player has applied a design and the panel has closed.
    Task<> SelectDesign(std::vector<DesignEntry> designs, DesignIndex startDesign, CancellationToken ct);

private:
    void Initialize();
    void BindButtons();
    Task<> ToggleClickHandler(bool isClicked, int index);
    Task<bool> ShowAd();
    void ShowBadge(bool visible);

    int _imageSelected = 1;
    Ref<IDecorationPanel> _panel;
    Ref<Core::Services::IAdsService> _adsService;
    Ref<Services::AdAnalyticService> _rewardedAnalytics;
    /// Ends the badge's wait for the advertisement with the controller.
    CancellationSource _badgeWait;
};

}
