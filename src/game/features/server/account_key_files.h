#pragma once

#include <cstddef>
#include <string>

namespace Pelagrin::Game::Features::Server {

inline constexpr std::size_t SealingKeyBytes = 32;

/// The key that seals the sign-in keys, from the key file of the save folder; made with the file when there is none.
std::string SealingKey();

}
