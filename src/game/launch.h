#pragma once

#include "runtime/object.h"

#include <filesystem>
#include <string>

namespace Pelagrin::Platform {
class PlatformSettings;
}

namespace Pelagrin::Game {

struct LaunchOptions {
    /// Starts the puzzle on its own, without the game around it.
    bool PuzzleOnly = false;
    /// For the driver and tests: nothing leaves the process, and nothing depends on the machine.
    bool Isolated = false;
    /// The phone's settings, kept from an earlier start as a phone keeps its own. Without them, the start reads
    /// `platform/settings.json`.
    Ref<Platform::PlatformSettings> Settings;
};

/// Comes before `Launch`. Throws when another copy of the game has the folder.
void OpenSave(const std::filesystem::path& folder);

/// Starts the game in an engine that is fresh or was shut down. The preferences are already open.
void Launch(const LaunchOptions& options);

/// What the game is doing, for tools.
struct GameStatus {
    /// The class name of the current state; empty before the first.
    std::string State;
    /// The interface names of the views that are shown.
    std::vector<std::string> Views;
};

GameStatus DescribeGame();
/// The container that sees the most services now: the local one, or else the global one. Empty before either exists.
Ref<Container> InnermostContainer();

}
