#pragma once

#include "game/features/offers/offer_deals.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/shop/offer_button.h"
#include "kits/building/quest_hooks.h"
#include "runtime/date_time.h"
#include "runtime/event.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Data {
struct QuestData;
}

/// Energy for real money on the story screen of the default story: a button that counts down to midnight opens a
/// popup of deals, each with a daily stock. The popup also opens by itself when a repair becomes available.
namespace Pelagrin::Game::Features::EnergyOffers {

/// The switches and limits of the remote document "energy_offer_config".
class IEnergyOfferConfigService : public virtual Object {
public:
    virtual const std::string& GetRepairId() const = 0;
    virtual const std::string& GetStageId() const = 0;
    virtual bool IsFeatureEnable() const = 0;
    /// Seconds.
    virtual int GetPopupCooldown() const = 0;
    virtual int GetButtonCooldown() const = 0;
};

/// The two clocks of the offer: the countdown to the daily reset, and the popup's cooldown.
class IEnergyOfferService : public virtual Object {
public:
    /// Whether the cooldown has ended, at each of its ticks.
    Event<bool> OnPopupCooldownEnded;
    /// Whether the countdown has ended, and what remains, at each of its ticks.
    Event<bool, TimeSpan> OnTimerUpdated;

    virtual bool IsPopupInCooldown() const = 0;
    /// Ticks at once and then five times a second, until the local time reaches `endDate`. Disposing it stops it.
    virtual Subscription RunUpdateTimer(DateTime endDate) = 0;
    /// The cooldown belongs to the service, so it ends, and clears the flag, also when its starter has gone.
    virtual Subscription RunPopupCooldown(DateTime endDate) = 0;
};

/// Shows and hides the button and the popup.
class IEnergyOfferProvider : public virtual Object {
public:
    virtual bool IsButtonActive() const = 0;
    virtual Task<> HideEnergyOfferButton() = 0;
    virtual Task<> ShowEnergyOfferButton() = 0;
    virtual Task<> HideEnergyOfferPopup() = 0;
    /// Ends when the popup has closed; at once when it is open already.
    virtual Task<> ShowEnergyOfferPopup() = 0;
};

/// Decides whether the story screen carries the button. The story screen awaits `StartFlow` each time it opens.
class EnergyOfferRule : public virtual Object {
public:
    virtual Task<> StartFlow() = 0;
};

/// The button, in the story screen's column of offers, with the countdown to the next reset and a mark while the
/// offer has not been opened since.
class IEnergyOfferButtonView : public Shop::IOfferButtonView {
public:
    virtual void ShowNotification(bool show) = 0;
};

/// The deals, with the countdown to the next reset. Its show ends with the player's answer in the model.
class IEnergyOfferPopupView : public IView<Offers::OfferBaseViewModel> {
public:
    virtual void UpdateTimer(TimeSpan remaining) = 0;
    virtual void ShowPurchaseLoader(bool show) = 0;
};

/// Opens the popup when a repair of the quest becomes available and the button is on the screen: the first time
/// since the last reset whatever the energy, later when the energy does not pay the repair and no cooldown runs.
class EnergyOfferHook final : public Vantrel::Building::HooksStub {
public:
    explicit EnergyOfferHook(const Core::Data::QuestData& quest);

    void OnRepairUnlocked(const std::string& repairId) override;

private:
    Task<> ShowPopup();

    OrderedMap<std::string, int> _prices;
    Subscription _csTimer;
    // A quest also runs where the offer is not installed, and then hears nothing of it.
    InjectOptional<IEnergyOfferProvider> _energyOfferProvider;
    InjectOptional<ProgressSystem::IEnergyOfferProgress> _energyOfferProgress;
    InjectOptional<ProgressSystem::IEnergyProgress> _energyProgress;
    InjectOptional<IEnergyOfferService> _energyOfferService;
    InjectOptional<IEnergyOfferConfigService> _energyOfferConfigService;
};

struct EnergyOfferInstaller {
    static void Install(Container& container);
};

}
