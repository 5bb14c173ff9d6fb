/*
 * Wraps OpenSSL's random, digest and HMAC calls and a few hand-written encoders as functions on
 * strings, which may hold raw bytes as well as text. No state is kept between calls. NewUuid and
 * ContentHash pass their raw bytes through Hex, while HmacSha256 returns the raw digest and leaves
 * any encoding to the caller.
 */
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace Pelagrin::Server {

std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("The system gave no random bytes");
    return bytes;
}

std::string NewUuid() {
    std::string bytes = RandomBytes(16);
    // The high half of byte 6 becomes 4, the UUID's version, and the low half stays random: 0xAB
    // turns into 0x4B.
    bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 become 10, the variant, so the digit there is 8, 9, a or b: 0xFF
    // turns into 0xBF.
    bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
    const std::string hex = Hex(bytes);
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' +
           hex.substr(20);
}

// Checks the shape alone: dashes at four fixed places and hexadecimal digits of either case
// elsewhere. Version and variant are not looked at.
bool IsUuid(std::string_view text) {
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::string HmacSha256(std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), out, &length);
    // The length is passed because a digest may hold zero bytes, at which a plain C string would
    // end.
    return {reinterpret_cast<const char*>(out), length};
}

std::string ContentHash(std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), out, &length, EVP_sha256(), nullptr);
    return Hex(std::string_view(reinterpret_cast<const char*>(out), 16));
}

std::string Hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    // The bytes are read as unsigned, since a negative char would give an index outside `digits`.
    for (const unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

std::string Base64UrlEncode(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const unsigned char c : bytes) {
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text += alphabet[(buffer >> bits) & 63];
        }
    }
    // Leftover bits are filled up with zeros on the right, and no padding is written. The byte
    // 0xFF gives 63, then its last two bits as 48: `_w`.
    if (bits > 0)
        text += alphabet[(buffer << (6 - bits)) & 63];
    return text;
}

// Decoding stops at the first `=`, and up to seven leftover bits are dropped. On false, `bytes`
// keeps what was decoded before the bad character.
bool Base64Decode(std::string_view text, std::string& bytes) {
    bytes.clear();
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '-' || c == '+')
            value = 62;
        else if (c == '_' || c == '/')
            value = 63;
        else if (c == '=')
            break;
        else
            return false;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return true;
}

bool SameSecret(std::string_view a, std::string_view b) {
    // The sizes must match first, because CRYPTO_memcmp reads the same number of bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}
