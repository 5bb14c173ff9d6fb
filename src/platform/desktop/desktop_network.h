/*
 * Takes both the reachability and the way requests are answered from the platform settings, so a
 * test can feign an outage.
 */
#pragma once

#include "platform/platform_settings.h"
#include "runtime/inject.h"

namespace Pelagrin::Platform {

class DesktopNetwork final : public IReachability, public IHttp {
public:
    NetworkReachability Reachability() const override { return _settings->Reachability; }
    Task<HttpResponse> Send(HttpRequest request) override;

private:
    Inject<PlatformSettings> _settings;
};

}
