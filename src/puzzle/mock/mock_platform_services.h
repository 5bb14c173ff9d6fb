/*
 * Answers ads, energy, language and multiplier queries at once, without network or waiting. Most
 * answers are constants; localisation looks its text up in the injected strings, and the FTUE
 * service returns a record it holds.
 */
#pragma once

#include "core/services/ads_service.h"
#include "core/services/energy_service.h"
#include "core/services/ftue_config_service.h"
#include "core/services/localization.h"
#include "engine/text/text.h"
#include "platform/quenzel_strings.h"
#include "puzzle/api/multiplier_config_service.h"
#include "runtime/container.h"
#include "runtime/inject.h"

/// Fixed answers in place of the services that stand on the publisher's SDK.
namespace Mahjong::Mock {

// An ad is available for any place, and showing it succeeds at once, so code that waits for the
// result takes its success path.
class MockAdsService : public Core::Services::IAdsService {
public:
    bool IsRewardedAvailable(const std::string& place) const override { return true; }
    Task<bool> ShowRewarded(std::string place) override { return FromResult(true); }
    Task<bool> ShowInterstitial(std::string place) override { return FromResult(true); }
    Task<> AwaitUntilRewardLoaded(std::string rewardPlace, CancellationToken token) override { return {}; }
};

class MockEnergyService : public Core::Services::IEnergyService {
public:
    bool IsEnabled() const override { return true; }
};

class MockLocalization : public Core::Services::ILocalization, public IInitializable {
public:
    void Initialize() override {
        // The translator may be called after this service is gone, so it holds a handle and gives
        // an empty string once that is no longer valid.
        Text::SetTranslator([self = Handle<MockLocalization>(this)](const std::string& key) {
            return self ? self->Localize(key) : std::string();
        });
    }
    // A key with no entry shows as "Mock", which makes missing texts visible on screen.
    std::string Localize(std::string_view key) const override { return _strings->Find(key).value_or("Mock"); }
    Platform::SystemLanguage GetLanguageEnum() const override { return Platform::SystemLanguage::Unknown; }

private:
    Inject<Platform::IQuenzelStrings> _strings;
};

class MockFtueConfigService : public Core::Services::IFtueConfigService {
private:
    const Core::Data::FtueConfigContainer& Record() const override { return _record; }

    // Not assigned in this class; it is listed in FIELDS.
    Core::Data::FtueConfigContainer _record;
    FIELDS(_record);
};

// A multiplier of 1 leaves amounts unchanged at every difficulty.
class MockMultiplyConfigService : public IMultiplierConfigService {
public:
    int CurrentMultiplier() const override { return 1; }
    int CurrentMultiplier(LevelDifficulty difficulty) const override { return 1; }
    int HardLevel() const override { return 1; }
    int NormalLevel() const override { return 1; }
    int SuperHardLevel() const override { return 1; }
};

}
