/*
 * Divides a local imitation of a publisher's SDK into one class per interface: core, documents,
 * texts, analytics and advertisements. What they share is the injected PlatformSettings, save for
 * the texts, which need only the device's language. Inline getters read the settings at each call
 * and keep no copy.
 */
#pragma once

#include "platform/platform_settings.h"
#include "platform/quenzel.h"
#include "platform/quenzel_ads.h"
#include "platform/quenzel_analytics.h"
#include "platform/quenzel_config.h"
#include "platform/quenzel_strings.h"
#include "platform/string_table.h"
#include "runtime/inject.h"

namespace Pelagrin::Platform {

class DesktopQuenzel final : public IQuenzel {
public:
    // Derived from the progress, so the two cannot disagree; InitializationProgress must therefore
    // return exactly 1 at the end, not a value just below it.
    bool IsInitialized() const override { return InitializationProgress() >= 1; }
    float InitializationProgress() const override;
    void EnableAttributionConfigUpdate() override { UpdatesAttributionConfig = true; }
    void OpenSupportPage(const std::string& extra) override;
    std::string GetPrivacyPolicyLink() const override { return _settings->PrivacyPolicyLink; }
    void RevokeGdprConsent() override;
    /// Writes the SDK's state to the log, where the console's log overlay shows it.
    void ShowDebugMenu() override;

    bool UpdatesAttributionConfig = false;

private:
    Inject<PlatformSettings> _settings;
    Inject<ILinkOpener> _links;
};

// Looks for a document in the folder of delivered ones first; GetShippedDocument skips that folder
// and reads only the shipped copy.
class AssetQuenzelConfig final : public IQuenzelConfig {
public:
    std::optional<std::string> GetDocument(std::string_view key) const override;
    std::optional<std::string> GetShippedDocument(std::string_view key) const override;
    int Debugger() const override { return _settings->Debugger; }

private:
    Inject<PlatformSettings> _settings;
};

class AssetQuenzelStrings final : public IQuenzelStrings {
public:
    AssetQuenzelStrings();

    std::optional<std::string> Find(std::string_view key) const override;
    SystemLanguage Language() const override { return _language; }
    void OverrideLanguage(SystemLanguage language) override;

private:
    Inject<IDevice> _device;
    // The constructor replaces this default at once, through OverrideLanguage.
    SystemLanguage _language = SystemLanguage::English;
    StringTable _english;
    // Empty while the language is English.
    StringTable _translated;
};

/// Writes one line of JSON for each event into the save folder, until the player withdraws consent.
class FileQuenzelAnalytics final : public IQuenzelAnalytics {
public:
    void Track(const AnalyticsEvent& event) override;

    Event<AnalyticsEvent> OnTracked;

private:
    Inject<PlatformSettings> _settings;
};

class SimulatedQuenzelAds final : public IQuenzelAds {
public:
    bool IsRewardedAvailable(const std::string& place) const override { return IsAvailable(); }
    void ShowRewarded(const std::string& place, Callback<bool> onClosed) override;
    bool ShowInterstitial(const std::string& place, Callback<> onClosed) override;
    bool WantsFakeAdsPopup() const override { return _settings->FakeAdsPopup && IsAvailable(); }

private:
    // Every outcome but Unavailable counts, so an advertisement that ends unwatched can still be
    // shown.
    bool IsAvailable() const { return _settings->Ads != AdOutcome::Unavailable; }
    Task<> Play(Callback<bool> onClosed);

    Inject<PlatformSettings> _settings;
};

}
