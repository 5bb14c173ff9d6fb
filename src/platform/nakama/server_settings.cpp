/*
 * Loads the server's settings from the JSON asset and checks them before handing them out, so a
 * bad value stops the load and not a later call.
 */
#include "platform/nakama/server_settings.h"

#include "engine/assets/assets.h"

#include <fmt/format.h>

namespace Pelagrin::Platform::Nakama {

Ref<ServerSettings> ServerSettings::Load() {
    auto settings = Make<ServerSettings>();
    AssetReader(File).Read(*settings, Assets::ReadJson(File));
    settings->Check();
    return settings;
}

std::string ServerSettings::Address() const {
    return fmt::format("{}://{}:{}", Scheme, Host, Port);
}

void ServerSettings::Check() const {
    if (Scheme != "http" && Scheme != "https")
        throw std::invalid_argument(fmt::format("The server's scheme is \"{}\", not http or https", Scheme));
    // These characters would end the host or start another part of the address built from it.
    const bool isHostName = !Host.empty() && Host.find_first_of("/?#@ \t\r\n") == std::string::npos;
    if (!isHostName)
        throw std::invalid_argument(fmt::format("\"{}\" is no host name", Host));
    if (Port <= 0 || Port > 65535)
        throw std::invalid_argument(fmt::format("{} is no port", Port));
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(TimeoutSeconds > 0))
        throw std::invalid_argument("The time-out must be longer than nothing");
}

}
