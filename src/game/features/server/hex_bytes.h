#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Pelagrin::Game::Features::Server {

/// Bytes from the system's source of randomness; throws when it gives none.
std::string RandomBytes(std::size_t count);
/// Sets that source up on a thread of its own, once a process: its first use costs more than a frame should bear.
void PrepareRandomBytes();
/// Two lower-case digits a byte.
std::string ToHex(std::string_view bytes);
/// None for text that is not lower-case hex of whole bytes.
std::optional<std::string> FromHex(std::string_view text);

}
