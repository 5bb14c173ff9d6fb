#pragma once

#include "core/views/view.h"

namespace Pelagrin::Game::Popups {

/// Asks once for a rating of one to five stars; four or five lead to the game's page in the store.
class IRateUsPopupView : public IView<> {
public:
    Event<> OnClose;
};

/// Offers the popup once, on a return from the story while its stage is the one to play.
class RateUsRule : public virtual Object {
public:
    static constexpr const char* RATE_US_SHOW_KEY = "RateUsShown";
    static constexpr const char* STAGE_PLACE = "Decorative pond";
    static constexpr const char* SHOP_URL = "market://details?id=";

    virtual Task<> TryShowRateUs() = 0;
};

struct RateUsInstaller {
    static void Install(Container& container);
};

}
