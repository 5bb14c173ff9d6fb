/*
 * Turns a text into one printable line and back with AES-256-GCM, under the key that `SealingKey`
 * returns. `Seal` writes the prefix, then nonce, cipher text and tag as hex. `Open` cuts them
 * apart by the same sizes, so the two must change together. A failure to seal throws, while a line
 * that doesn't open gives none.
 */
#include "game/features/server/account.h"
#include "game/features/server/account_key_files.h"
#include "game/features/server/hex_bytes.h"

#include "core/logging/log.h"

#include <openssl/evp.h>

namespace Pelagrin::Game::Features::Server {

namespace {

// GCM's default nonce length, which is why no call sets it. A text of 5 bytes becomes 12 + 5 + 16
// = 33 bytes.
constexpr std::size_t NonceBytes = 12;
constexpr std::size_t TagBytes = 16;
constexpr std::string_view SealPrefix = "sealed1:";

}

std::string AccountFiles::Seal(std::string_view plain) {
    const std::string key = SealingKey();
    // Drawn anew for each call: GCM must not meet the same nonce twice under one key.
    const std::string nonce = RandomBytes(NonceBytes);
    std::string cipher(plain.size(), '\0');
    std::string tag(TagBytes, '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    // The tag exists only after the final step, so it is read last.
    const bool sealed =
        context && EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_EncryptInit_ex(context, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
        EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()), &length,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(context, nullptr, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, TagBytes, tag.data()) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!sealed)
        throw std::runtime_error("A sign-in key could not be sealed");
    return std::string(SealPrefix) + ToHex(nonce + cipher + tag);
}

std::optional<std::string> AccountFiles::Open(std::string_view sealed) {
    if (!sealed.starts_with(SealPrefix))
        return {};
    const auto bytes = FromHex(sealed.substr(SealPrefix.size()));
    // Anything shorter than 28 bytes would make the cipher length below wrap around.
    if (!bytes || bytes->size() < NonceBytes + TagBytes)
        return {};
    const std::string key = SealingKey();
    const std::string nonce = bytes->substr(0, NonceBytes);
    const std::string cipher = bytes->substr(NonceBytes, bytes->size() - NonceBytes - TagBytes);
    std::string tag = bytes->substr(bytes->size() - TagBytes);
    std::string plain(cipher.size(), '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    // The tag goes in before the final step, which compares it; on a mismatch the text already
    // decrypted is dropped.
    const bool opened =
        context && EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_DecryptInit_ex(context, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                           reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
        EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &length,
                          reinterpret_cast<const unsigned char*>(cipher.data()),
                          static_cast<int>(cipher.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, TagBytes, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context, nullptr, &length) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!opened)
        return {};
    return plain;
}

}
