#pragma once

#include "core/authentication/jwt_payload_model.h"

namespace Pelagrin::Core::Utilities {

/// Both throw on malformed input.
struct JwtDecodeUtility {
    /// Does not check the signature: that is for the server which receives the token.
    static Authentication::JwtPayloadModel DecodeToken(std::string_view token);
    /// Takes the standard and the URL alphabet, with or without padding.
    static std::string Base64DecodeToString(std::string_view text);
};

}
