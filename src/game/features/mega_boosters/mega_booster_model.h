#pragma once

#include "game/features/mega_boosters/mega_booster_service.h"
#include "runtime/container.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Services {
class IFtueConfigService;
class INorvaConfigService;
}

namespace Pelagrin::Game::Services {
class IAnalyticsService;
class IContextAnalytics;
}

namespace Pelagrin::Game::Features::ProgressSystem {
class IMegaBoosterProgress;
class IStoryDefaultRoadmapProgress;
}

namespace Pelagrin::Game::Features::MegaBoosters {

/// Builds the controllers of each configured mega booster on its saved record, and saves the record on every change.
class MegaBoosterService final : public IMegaBoosterService, public IInitializable {
public:
    void Initialize() override;

    bool IsFeatureEnabled() override;
    int GetUnlockAfterLevel() const override;
    MegaBoosterVersion GetVersion() const override { return _version; }
    void SetupVersion(MegaBoosterVersion version) override;
    Ref<MegaBoosterPartsController> GetMegaBoosterPartsController(MegaBoosterType type) override;
    Ref<MegaBoosterChargerController> GetMegaBoosterChargerController(MegaBoosterType type) override;
    Ref<MegaBoosterStreakController> GetMegaBoosterStreakController(MegaBoosterType type) override;
    Ref<LittleChargeController> GetLittleChargeController(MegaBoosterType type) override;
    Ref<BigChargeController> GetBigChargeController(MegaBoosterType type) override;
    Ref<MegaBoosterTutorialController> GetMegaBoosterTutorialController(MegaBoosterType type) override;

private:
    struct Controllers {
        Ref<MegaBoosterPartsController> Parts;
        Ref<MegaBoosterStreakController> Streak;
        Ref<MegaBoosterChargerController> Charger;
        Ref<LittleChargeController> LittleCharge;
        Ref<BigChargeController> BigCharge;
        Ref<MegaBoosterTutorialController> Tutorial;
    };

    void Build(MegaBoosterType type, const Core::Data::MegaBoosterConfig& config,
               Ref<ProgressSystem::MegaBoosterData> data);
    const Controllers* Find(MegaBoosterType type);
    /// One controller of a type's set, or none for a type that is not configured.
    template <class T>
    Ref<T> Get(MegaBoosterType type, Ref<T> Controllers::* controller) {
        const Controllers* found = Find(type);
        return found ? found->*controller : nullptr;
    }
    void EnsureBuilt();
    void Save();

    bool _built = false;
    bool _reportedMissingTotem = false;

    MegaBoosterVersion _version = MegaBoosterVersion::B;
    OrderedMap<MegaBoosterType, Controllers> _controllers;
    Inject<Core::Services::INorvaConfigService> _config;
    Inject<Core::Services::IFtueConfigService> _ftue;
    Inject<ProgressSystem::IMegaBoosterProgress> _progress;
    Inject<ProgressSystem::IEnergyProgress> _energy;
    Inject<MegaBoosterConfigAsset> _asset;
};

/// Opens the parts that a player earned on the roadmap before the totem came to the game.
class MegaBoosterMigrationRule final : public IInitializable {
public:
    void Initialize() override;

private:
    Inject<IMegaBoosterService> _service;
    Inject<ProgressSystem::IStoryDefaultRoadmapProgress> _roadmap;
    Inject<Core::Services::INorvaConfigService> _config;
};

/// Reports when the totem is complete, and when it turns on and off.
class MegaBoosterAnalyticsTracker final : public IInitializable {
public:
    void Initialize() override;

private:
    void TrackTotemCollected();
    void TrackActivationStatus();
    std::string Context() const;

    bool _totemActivated = false;
    Ref<MegaBoosterPartsController> _parts;
    Ref<MegaBoosterStreakController> _streak;
    Inject<Services::IAnalyticsService> _analytics;
    Inject<Services::IContextAnalytics> _context;
    Inject<IMegaBoosterService> _service;
};

/// Raises its event whenever the activation window opens or closes, until it is disposed of.
class MegaBoosterChargerObserver final : public Object {
public:
    explicit MegaBoosterChargerObserver(Ref<MegaBoosterChargerController> charger);

    Event<> OnActivationStatusChanged;

    void Start() { Watch(_watch.Token()); }
    void Dispose() { _watch.Cancel(); }

private:
    Task<> Watch(CancellationToken token);

    Ref<MegaBoosterChargerController> _charger;
    CancellationSource _watch;
};

}
