/*
 * Reads the payload of a JWT: the token is split at its dots, the second section is decoded from
 * base64, and the resulting text is parsed as JSON.
 */
#include "core/utilities/jwt_decode_utility.h"

#include "runtime/serialization.h"
#include "runtime/strings.h"

namespace Pelagrin::Core::Utilities {

namespace {

[[noreturn]] void RefuseBase64() {
    throw std::invalid_argument("Not a legal base64 string!");
}

unsigned SixBitsOf(char digit) {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t value = alphabet.find(digit == '-' ? '+' : digit == '_' ? '/' : digit);
    if (value == alphabet.npos)
        RefuseBase64();
    return value;
}

}

Authentication::JwtPayloadModel JwtDecodeUtility::DecodeToken(std::string_view token) {
    const std::vector<std::string> sections = Split(token, '.');
    if (sections.size() < 2)
        throw std::invalid_argument("The token has no payload");
    return FromJsonText<Authentication::JwtPayloadModel>(Base64DecodeToString(sections[1]));
}

std::string JwtDecodeUtility::Base64DecodeToString(std::string_view text) {
    // For text that is empty or all padding the search gives `npos`, and adding 1 wraps to 0, an
    // empty view.
    const std::string_view digits = text.substr(0, text.find_last_not_of('=') + 1);
    // A single leftover digit carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1 || digits.size() % 4 == 1)
        RefuseBase64();

    std::string bytes;
    unsigned bits = 0;
    int bitCount = 0;
    for (const char digit : digits) {
        // "QQ" gives 16 and 16, or 12 bits: the top 8 make 65, "A", and 4 are left over. Older
        // bits shift out of the unsigned value harmlessly, as the cast keeps only the low 8.
        bits = bits << 6 | SixBitsOf(digit);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes += static_cast<char>(bits >> bitCount);
        }
    }
    return bytes;
}

}
