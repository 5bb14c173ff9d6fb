#pragma once

#include "puzzle/api/level.h"
#include "puzzle/api/level_meta.h"

namespace Mahjong::Builder {

/// Why the level cannot be played; nothing when it can.
std::optional<std::string> FindLevelFault(const MahjongLevel& level);

/// Empty, with an error in the log that names the level and the reason, when it is unreadable or cannot be played.
Task<Ref<MahjongLevel>> LoadPlayableLevel(LevelResult level);

}
