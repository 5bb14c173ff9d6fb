#pragma once

#include "platform/system_language.h"
#include "runtime/object.h"

#include <string>

namespace Pelagrin::Platform {

struct DeviceInfo {
    std::string Name;
    std::string Model;
    std::string OperatingSystem;
    /// The kind of system, such as "Linux" or "Android".
    std::string PlatformName;
    int MemoryMegabytes = 0;
};

struct AppInfo {
    std::string ProductName;
    std::string Identifier;
    std::string Version;
};

class IDevice : public virtual Object {
public:
    virtual DeviceInfo Info() const = 0;
    virtual AppInfo App() const = 0;
    /// The same on every start.
    virtual std::string UniqueIdentifier() const = 0;
    virtual SystemLanguage Language() const = 0;
    virtual std::int64_t AllocatedBytes() const = 0;
};

class IVibrator : public virtual Object {
public:
    virtual void Vibrate(std::int64_t milliseconds) = 0;
};

class IClipboard : public virtual Object {
public:
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

class ILinkOpener : public virtual Object {
public:
    /// Opens a web address, or the game's store page for a "market:" link. Anything else is refused with an error.
    virtual void OpenUrl(const std::string& url) = 0;
};

}
