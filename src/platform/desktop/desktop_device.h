/*
 * Gives the desktop its own versions of the device, vibrator, clipboard and link-opener
 * interfaces. All but the vibrator hold the injected platform settings, while the vibrator and the
 * link opener have public lists that a test can read after the calls.
 */
#pragma once

#include "platform/platform_settings.h"
#include "runtime/inject.h"

namespace Pelagrin::Platform {

class DesktopDevice final : public IDevice {
public:
    DeviceInfo Info() const override;
    AppInfo App() const override;
    std::string UniqueIdentifier() const override;
    SystemLanguage Language() const override;
    std::int64_t AllocatedBytes() const override;

private:
    Inject<PlatformSettings> _settings;
    // Mutable because UniqueIdentifier and its siblings are const, so storing a value here from
    // them needs it.
    mutable std::string _identifier;
};

/// A desktop cannot vibrate, so the latest requests are kept for tests.
class RecordingVibrator final : public IVibrator {
public:
    void Vibrate(std::int64_t milliseconds) override;

    std::vector<std::int64_t> Durations;
};

class DesktopClipboard final : public IClipboard {
public:
    std::string GetText() const override;
    void SetText(const std::string& text) override;

private:
    Inject<PlatformSettings> _settings;
    std::string _recorded;
};

class DesktopLinkOpener final : public ILinkOpener {
public:
    void OpenUrl(const std::string& url) override;

    /// Filled in place of opening, while links are recorded.
    std::vector<std::string> Opened;

private:
    Inject<PlatformSettings> _settings;
};

}
