/*
 * Turns two held keys into changes of the game's time scale. A loop passes both key states to a
 * step function each frame, which compares them with the previous frame's and answers only on a
 * change, so a scale set elsewhere stays while the keys rest.
 */
#include "game/features/in_game_debug/keyboard_rewind.h"

#include "engine/input/input.h"
#include "game/installers/installer_registry.h"
#include "platform/platform_settings.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::InGameDebug {

std::optional<float> RewindKeys::Step(bool rewindHeld, bool fastRewindHeld) {
    std::optional<float> scale;
    // R and T pressed in one frame give 8. Letting go of T alone then gives 1.
    if (rewindHeld && !_rewindHeld)
        scale = RewindScale;
    if (!rewindHeld && _rewindHeld)
        scale = 1;
    if (fastRewindHeld && !_fastRewindHeld)
        scale = FastRewindScale;
    if (!fastRewindHeld && _fastRewindHeld)
        scale = 1;
    _rewindHeld = rewindHeld;
    _fastRewindHeld = fastRewindHeld;
    return scale;
}

void KeyboardRewind::Initialize() {
    if (_settings->RunsAsEditor())
        Start();
}

void KeyboardRewind::Start() {
    _cts = CancellationSource();
    Rewind(_cts.Token());
}

Task<> KeyboardRewind::Rewind(CancellationToken token) {
    while (!token.IsCancelled()) {
        co_await NextFrame(token);
        if (const std::optional<float> scale = _keys.Step(Input::IsKeyDown(RewindKey), Input::IsKeyDown(FastRewindKey)))
            FrameTime::SetScale(*scale);
    }
}

REGISTER_SERVICE(GlobalServices, KeyboardRewind);

}
