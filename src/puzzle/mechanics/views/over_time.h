#pragma once

#include "runtime/task.h"

namespace Mahjong::Mechanics {

/// Calls `step` now and in each later frame with the share of `seconds` that has passed, which never reaches 1.
/// Answers whether it ran out, rather than being cancelled or losing `target`, which `step` may therefore capture.
Task<bool> OverTime(Handle<Object> target, float seconds, CancellationToken ct, std::function<void(float)> step);

}
