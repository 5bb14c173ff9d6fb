#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Pelagrin::Platform::Nakama {

/// Bytes as the URL-safe base64 of a token's parts, without padding, for tests that build tokens by hand.
inline std::string Base64Url(std::string_view bytes) {
    constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    uint32_t bits = 0;
    int count = 0;
    for (const char byte : bytes) {
        bits = bits << 8 | static_cast<unsigned char>(byte);
        count += 8;
        while (count >= 6) {
            count -= 6;
            text += digits[bits >> count & 63];
        }
    }
    if (count > 0)
        text += digits[bits << (6 - count) & 63];
    return text;
}

}
