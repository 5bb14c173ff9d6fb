#pragma once

#include "core/data/remote/offers_config.h"
#include "game/features/energy_offer/energy_offer.h"

namespace Pelagrin::Core::Effects {
class IResourceFlyController;
}
namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}
namespace Pelagrin::Core::ViewSystem {
class ViewModel;
}
namespace Pelagrin::Game::Features::Shop {
class IShopService;
}

namespace Pelagrin::Game::Features::EnergyOffers {

/// Credits a bought deal as the shop reports it, before the purchase call answers, and flies the energy afterwards.
class EnergyOfferRewardRule final : public IInitializable, public IDisposable {
public:
    void Initialize() override;
    void Dispose() override;

    void OnEnergyOfferBought(const Core::Data::OffersBaseData& deal);
    /// From the button to the status bar, one icon for each unit of the last deal bought. The energy is credited
    /// already, so nothing flies without the two.
    Task<> EnergyFly();

private:
    Core::Data::OffersBaseData _offerData;
    Inject<Core::ViewSystem::ViewModel> _viewModel;
    Inject<Shop::IShopService> _shopService;
    Inject<ProgressSystem::IEnergyProgress> _energyProgress;
    Inject<ProgressSystem::IEnergyOfferProgress> _energyOfferProgress;
    Inject<Core::Effects::IResourceFlyController> _resourceFlyController;
    Inject<Core::SoundSystem::ISoundService> _soundService;
};

/// The button's factory, and the views' registrations.
void InstallEnergyOfferViews(Container& container);

}
