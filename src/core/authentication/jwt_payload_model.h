/*
 * Maps the claims of an identity token's JSON payload to plain members, without checking
 * signature, issuer or expiry.
 */
#pragma once

#include "runtime/fields.h"

namespace Pelagrin::Core::Authentication {

/// The claims of a sign-in identity token.
struct JwtPayloadModel {
    // OpenID Connect makes this unique only within one issuer, so it identifies an account
    // together with `Issuer`.
    std::string Subject;
    std::string Issuer;
    std::string AuthorizedParty;
    std::string Audience;
    std::string Email;
    bool EmailVerified = false;
    std::string AccessTokenHash;
    std::string Nonce;
    std::string FullName;
    std::string ProfilePictureUrl;
    std::string GivenName;
    std::string FamilyName;
    std::string Locale;
    // JWT times count seconds since 1970 in UTC, not milliseconds.
    int64_t IssuedAt = 0;
    int64_t Expiration = 0;

    // The quoted names are the token's own claim names and must stay as they are; the members can
    // be renamed freely.
    FIELDS(Named("sub", Subject), Named("iss", Issuer), Named("azp", AuthorizedParty), Named("aud", Audience),
           Named("email", Email), Named("email_verified", EmailVerified), Named("at_hash", AccessTokenHash),
           Named("nonce", Nonce), Named("name", FullName), Named("picture", ProfilePictureUrl),
           Named("given_name", GivenName), Named("family_name", FamilyName), Named("locale", Locale),
           Named("iat", IssuedAt), Named("exp", Expiration));
};

}
