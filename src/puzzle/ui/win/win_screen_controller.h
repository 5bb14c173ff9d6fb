/*
 * Declares the request that shows the win screen and answers how the player leaves it. The same
 * object serves the advertisement flow, which starts from a tap while `Request` is still waiting,
 * so the two share their data through fields.
 */
#pragma once

#include "puzzle/api/requests.h"
#include "puzzle/ui/fwd.h"

namespace Mahjong::API {
class ILevelNumberProvider;
class IMahjongAnalyticService;
class IMahjongProgress;
}
namespace Mahjong::Tutorial {
class IMechanicsTutorialService;
}

namespace Mahjong::UI {

class IWinScreenView;

/// Celebrates a won level and sells its coin bonus. A new player goes straight on to the next level; others go home.
class WinScreenController final : public IWinScreenRequest {
public:
    explicit WinScreenController(Handle<IWinScreenView> view) : _view(std::move(view)) {}

    Task<MahjongExitType> Request(Ref<SessionResult> sessionResult, Ref<APICompositeHooks> hooks,
                                  CancellationToken ct) override;

private:
    void SetUpAdButton();
    Task<> ShowAd();
    void GrantBonus();

    Inject<IVibrate> _vibrate;
    Inject<IAdsService> _kitAdsService;
    Inject<IMahjongProgress> _mahjongProgress;
    Inject<IFtueConfigService> _ftueConfigService;
    Inject<ILevelNumberProvider> _mahjongLevelService;
    Inject<IMahjongAnalyticService> _mahjongAnalyticService;
    Inject<Tutorial::IMechanicsTutorialService> _mechanicsTutorialService;
    // `Request` disposes the view at its end, so code that resumes after an advertisement must
    // check it.
    Handle<IWinScreenView> _view;
    // Set by `Request` before the offer can be tapped.
    Ref<SessionResult> _sessionResult;
    Handle<APICompositeHooks> _hooks;
    CancellationToken _ct;
    bool _adIsShowing = false;
};

}
