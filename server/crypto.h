#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Pelagrin::Server {

std::string RandomBytes(std::size_t count);
/// A random version 4 UUID in its 36-character form.
std::string NewUuid();
bool IsUuid(std::string_view text);

std::string HmacSha256(std::string_view key, std::string_view data);
/// The first 16 bytes of SHA-256, in hexadecimal: a storage object's version.
std::string ContentHash(std::string_view data);
std::string Hex(std::string_view bytes);

std::string Base64UrlEncode(std::string_view bytes);
/// Accepts padding and the standard alphabet too. Nothing on a character outside both.
bool Base64Decode(std::string_view text, std::string& bytes);

/// Compares in time that does not depend on where the texts differ.
bool SameSecret(std::string_view a, std::string_view b);

}
