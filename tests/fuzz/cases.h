#pragma once

#include "runtime/random.h"

#include <filesystem>
#include <functional>

namespace Pelagrin::Fuzz {

/// Gets its own chance and an empty folder, and throws to fail.
using Case = std::function<void(Random& random, const std::filesystem::path& folder)>;

/// Runs the case once for each seed, in a process of its own that is stopped when it hangs or its memory runs away.
/// The seeds are 1 to `usualCount`, or those that PELAGRIN_FUZZ names: "1-5000", or "371" to repeat a failure.
void RunCases(int usualCount, const Case& run);

}
