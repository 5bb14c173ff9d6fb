#pragma once

#include "runtime/event.h"

namespace Pelagrin {

/// The frame, and the life of the process. The window and the driver both run the game through this.
class Engine {
public:
    /// Everything but drawing: input, tasks, components, tweens, layout, destruction and saving.
    static void RunFrame(float realSeconds = 1.0f / 60.0f);
    /// Ends every object, task and tween, so that the game can start anew in this process.
    static void Shutdown();

    /// Asks whoever runs the frames to stop.
    static void RequestQuit();
    static bool IsQuitRequested();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    static Event<bool>& OnFocusChanged();
    static Event<bool>& OnPauseChanged();
    static Event<>& OnQuitting();
};

}
