#include "platform/desktop/desktop_device.h"

#include "runtime/diagnostics.h"
#include "runtime/preferences.h"
#include "runtime/side_files.h"
#include "runtime/strings.h"

#include <SDL.h>
#include <malloc.h>
#include <random>
#include <sys/utsname.h>

namespace Pelagrin::Platform {

namespace {

constexpr size_t MaxRecordedVibrations = 256;
/// Anything longer in the identifier's file is damage.
constexpr size_t MostIdentifierBytes = 4096;

/// Not from the game's random source: two players with one seed are still two devices.
std::string NewIdentifier() {
    std::random_device entropy;
    return fmt::format("{:08x}{:08x}{:08x}{:08x}", entropy(), entropy(), entropy(), entropy());
}

/// Other schemes, paths and options would let a link from a remote document start a local program.
bool IsWebAddress(std::string_view url) {
    return (url.starts_with("https://") || url.starts_with("http://")) &&
           std::ranges::none_of(url, [](unsigned char letter) { return letter <= ' '; });
}

}

DeviceInfo DesktopDevice::Info() const {
    utsname system{};
    uname(&system);
    return {.Name = system.nodename,
            .Model = fmt::format("Desktop {}", system.machine),
            .OperatingSystem = fmt::format("{} {}", system.sysname, system.release),
            .PlatformName = SDL_GetPlatform(),
            .MemoryMegabytes = SDL_GetSystemRAM()};
}

AppInfo DesktopDevice::App() const {
    return {_settings->ProductName, _settings->AppIdentifier, _settings->AppVersion};
}

// Each save folder is a device. The identifier has its own file, so that it outlives cleared preferences.
std::string DesktopDevice::UniqueIdentifier() const {
    if (!_identifier.empty())
        return _identifier;
    if (Preferences::Folder().empty())
        return _identifier = NewIdentifier();

    const std::filesystem::path file = Preferences::Folder() / "device_id";
    // What stands there and is no file is set aside, and the identifier is made anew, as the account's files do.
    _identifier = Trim(SideFiles::Read(file, MostIdentifierBytes).Text.value_or(""));
    if (_identifier.empty()) {
        _identifier = NewIdentifier();
        try {
            SideFiles::Write(file, _identifier);
        } catch (const std::exception& error) {
            // A folder that refuses it, as a save that can't be written: the identifier lasts the session.
            Diagnostics::Warning(std::string("The device's identifier is kept in memory: ") + error.what());
        }
    }
    return _identifier;
}

SystemLanguage DesktopDevice::Language() const {
    if (_settings->Language)
        return *_settings->Language;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* locale = SDL_getenv(variable); locale && *locale)
            return LanguageOfLocale(locale);
    }
    return SystemLanguage::Unknown;
}

std::int64_t DesktopDevice::AllocatedBytes() const {
    const auto heap = mallinfo2();
    return static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
}

void RecordingVibrator::Vibrate(std::int64_t milliseconds) {
    if (Durations.size() == MaxRecordedVibrations)
        Durations.erase(Durations.begin());
    Durations.push_back(milliseconds);
}

std::string DesktopClipboard::GetText() const {
    if (_settings->Clipboard == OutputMode::Recorded)
        return _recorded;
    const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
    return text ? text.get() : "";
}

void DesktopClipboard::SetText(const std::string& text) {
    if (_settings->Clipboard == OutputMode::Recorded)
        _recorded = text;
    else if (SDL_SetClipboardText(text.c_str()) != 0)
        Diagnostics::Warning(Format("Can't copy to the clipboard: {0}", SDL_GetError()));
}

// SDL hands the address to the system's opener as one argument, with no shell in between.
void DesktopLinkOpener::OpenUrl(const std::string& url) {
    const std::string& address = url.starts_with("market:") ? _settings->StoreLink : url;
    if (!IsWebAddress(address))
        Diagnostics::Error("Refused to open a link that is no web address: " + address);
    else if (_settings->Links == OutputMode::Recorded)
        Opened.push_back(address);
    else if (SDL_OpenURL(address.c_str()) != 0)
        Diagnostics::Warning(Format("Can't open {0}: {1}", address, SDL_GetError()));
}

}
