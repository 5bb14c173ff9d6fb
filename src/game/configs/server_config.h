#pragma once

#include "runtime/enums.h"
#include "runtime/fields.h"
#include "runtime/object.h"

namespace Pelagrin::Game::Configs {

ENUM(CredentialsType, Development = 0, Production = 1);

/// The sign-in clients that this build is registered as, and which of the server's credentials it uses.
struct ServerConfig : Object {
    std::string IOSClientId;
    std::string AndroidDevClientId;
    std::string AndroidProdClientId;
    CredentialsType CurrentCredentialType = CredentialsType::Development;

    static Ref<ServerConfig> Instance();

    FIELDS(IOSClientId, AndroidDevClientId, AndroidProdClientId, CurrentCredentialType);
};

}
