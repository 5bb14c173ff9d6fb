#pragma once

#include "runtime/event.h"

#include <string>

namespace Pelagrin::Platform {

class IQuenzelAds : public virtual Object {
public:
    virtual bool IsRewardedAvailable(const std::string& place) const = 0;
    /// Calls back once, in a later frame, with whether the reward was earned; also when nothing could be shown.
    virtual void ShowRewarded(const std::string& place, Callback<bool> onClosed) = 0;
    /// Answers whether one is being shown. Only then does it call back, in a later frame.
    virtual bool ShowInterstitial(const std::string& place, Callback<> onClosed) = 0;
    /// True where there are no real advertisements and the game should show its own placeholder popup instead.
    virtual bool WantsFakeAdsPopup() const = 0;
};

}
