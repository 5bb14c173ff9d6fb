#include "game/features/server/hex_bytes.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <thread>

namespace Pelagrin::Game::Features::Server {

std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("The system gave no random bytes");
    return bytes;
}

void PrepareRandomBytes() {
    // The library's own start on this thread first, so that its clean-up at exit comes after the helper has been
    // joined: exit would otherwise free the library's locks while the helper is inside it, or join it while it waits on
    // one. A start that asks for nothing does nothing, not even that, so it asks for a part that costs little.
    [[maybe_unused]] static const bool started = OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr) == 1;
    static const std::jthread preparing([] {
        unsigned char byte = 0;
        RAND_bytes(&byte, 1);
    });
}

std::string ToHex(std::string_view bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    for (const char byte : bytes) {
        text += digits[static_cast<unsigned char>(byte) >> 4];
        text += digits[static_cast<unsigned char>(byte) & 15];
    }
    return text;
}

std::optional<std::string> FromHex(std::string_view text) {
    if (text.size() % 2 != 0)
        return {};
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return {};
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

}
