#pragma once

#include "runtime/cancellation.h"
#include "runtime/container.h"
#include "runtime/inject.h"
#include "runtime/task.h"

#include <optional>

namespace Pelagrin::Platform {
class PlatformSettings;
}

namespace Pelagrin::Game::Features::InGameDebug {

/// The speed keys' edges from one frame to the next: R pressed runs the game four times as fast, T pressed eight
/// times, and letting go of either runs it at its own pace. Of several edges in one frame the last, in that order,
/// wins.
class RewindKeys {
public:
    static constexpr float RewindScale = 4;
    static constexpr float FastRewindScale = 8;

    /// Answers the time scale that this frame's keys ask for, if any.
    std::optional<float> Step(bool rewindHeld, bool fastRewindHeld);

private:
    bool _rewindHeld = false;
    bool _fastRewindHeld = false;
};

/// The speed keys, when the game runs as the editor. Its loop lasts as long as the game.
class KeyboardRewind final : public IInitializable {
public:
    static constexpr const char* RewindKey = "R";
    static constexpr const char* FastRewindKey = "T";

    void Initialize() override;
    void Start();

private:
    Task<> Rewind(CancellationToken token);

    Inject<Platform::PlatformSettings> _settings;
    CancellationSource _cts;
    RewindKeys _keys;
};

}
