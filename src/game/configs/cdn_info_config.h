#pragma once

#include "runtime/fields.h"
#include "runtime/object.h"

namespace Pelagrin::Game::Configs {

/// The addresses of the content server.
struct CdnInfoConfig : Object {
    /// The one that this build uses.
    std::string CdnCurrentUrl;
    std::string CdnReleaseUrl;
    std::string CdnDevelopUrl;

    static Ref<CdnInfoConfig> Instance();

    FIELDS(CdnCurrentUrl, CdnReleaseUrl, CdnDevelopUrl);
};

}

namespace Pelagrin::Game::Data {

struct CdnEndpoint {
    /// Empty in a build that carries all its content.
    static std::string URL() { return Configs::CdnInfoConfig::Instance()->CdnCurrentUrl; }
};

}
