#pragma once

#include "core/data/remote/ads_config.h"
#include "core/views/view.h"
#include "game/screens/core/screen_buttons_order.h"
#include "runtime/date_time.h"
#include "runtime/event.h"

namespace Pelagrin::Game::Features {
class IResourceTarget;
}

/// Energy for watching an advertisement, from a button on the story screen.
namespace Pelagrin::Game::Features::EnergyAds {

ENUM(EnergyAdsState, FreeTrial = 0, AvailableToUse = 1, AdNotReady = 2, CooldownTimer = 3);

class IEnergyAdsConfigService : public virtual Object {
public:
    virtual const Core::Data::EnergyAdsConfigContainer& Config() const = 0;
    /// The debug console changes the loaded values, until they are loaded again.
    virtual void SetEnergyAmountPerReward(int amount) = 0;
};

/// Decides whether the story screen carries the button. The story screen awaits `StartFlow` each time it opens.
class EnergyAdsRule : public virtual Object {
public:
    virtual Task<> StartFlow() = 0;
};

class EnergyRewardViewInput final : public Object {
public:
    /// Where the energy flies to: the status bar's counter, in screen points.
    Vec3 FinalPosition;
    int Count = 0;
    Handle<IResourceTarget> ResourceTarget;
    /// The balance after the grant.
    int FinalValue = 0;
};

class IEnergyAdsButtonView : public IView<>, public Screens::Core::ISortableScreenElement {
public:
    Event<> OnButtonClicked;

    virtual EnergyAdsState ButtonState() const = 0;
    virtual void ShowTimerTime(TimeSpan remaining) = 0;
    virtual void SetButtonState(EnergyAdsState state) = 0;
    virtual void SetRewardedAmount(int count) = 0;
    virtual void ChangeInteractable(bool value) = 0;
};

/// Counts the energy just granted and flies it into the status bar.
class IEnergyAdsRewardPopupView : public IView<EnergyRewardViewInput> {
public:
    virtual void Setup(int count, Handle<IResourceTarget> resourceTarget) = 0;
};

namespace EnergyAdsSignals {
/// A grant is playing; the story's repair marks wait.
struct PlayAnimation {
    bool IsPlaying = false;
};
}

struct EnergyAdsInstaller {
    static void Install(Container& container);
};

}
