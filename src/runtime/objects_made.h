#pragma once

#include <cstdint>

namespace Pelagrin {

/// The objects made since the process started, those gone since too: beside `Json::ParsedCharacters`, a measure of work
/// that repeats from run to run, where making scene objects from templates is the rest of it.
uint64_t ObjectsMade();

}
