/*
 * Runs a frame as a fixed order of steps, and takes the engine down in another. In a frame, input
 * comes before the updates, tweens move after the components have updated, and canvases are fitted
 * before layout. The process-wide settings and events sit in one static state, which shutdown puts
 * back to its defaults.
 */
#include "engine/engine.h"

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/render/page_cache.h"
#include "engine/render/render_system.h"
#include "engine/scene/scenes.h"
#include "engine/text/text.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/press_feedback.h"
#include "runtime/container.h"
#include "runtime/game_clock.h"
#include "runtime/preferences.h"

namespace Pelagrin {

namespace {

struct EngineState {
    bool QuitRequested = false;
    int TargetFrameRate = 60;
    Event<bool> OnFocusChanged;
    Event<bool> OnPauseChanged;
    Event<> OnQuitting;
};

EngineState& State() {
    static EngineState state;
    return state;
}

}

void Engine::RunFrame(float realSeconds) {
    Loop::BeginFrame(realSeconds);
    // Taken off before input and put on again after layout, so that the steps between run without
    // it.
    PressFeedback::TakeOff();
    Input::RunFrame();
    Scenes::RunFixedUpdates();

    Loop::Run(Phase::Update);
    Scenes::RunUpdates();
    TweenSystem::Update();

    Loop::Run(Phase::EndOfUpdate);
    Scenes::RunLateUpdates();
    Loop::Run(Phase::LateUpdate);
    Loop::Run(Phase::PostLateUpdate);
    RenderSystem::FitCanvases();
    Layout::RunFrame();

    Loop::Run(Phase::EndOfFrame);
    PressFeedback::PutOn();
    Scenes::EndFrame();
    Loop::EndFrame();
}

void Engine::Shutdown() {
    // Comes first, while scenes and services still exist for the handlers to use, and guarded, so
    // that a failing handler does not stop the shutdown.
    RunGuarded([] { OnQuitting().Invoke(); });
    GameClock::Quit();
    // No flow may go on while the world is taken apart, and services go before the objects that they use.
    Detail::Frame::DoomAll();
    Container::DisposeAll();
    Scenes::Clear();
    TweenSystem::Clear();
    Loop::Reset();
    // Cleared a second time to take in whatever the steps since the first clearing have added.
    Scenes::Clear();
    Text::SetTranslator({});
    Input::Reset();
    PressFeedback::Reset();
    Audio::Reset();
    Assets::ForgetLoaded();
    PageCache::Clear();
    Preferences::Flush();
    // Also drops the subscribers and the quit request, which would otherwise carry over into the
    // next start.
    State() = {};
}

void Engine::RequestQuit() {
    State().QuitRequested = true;
}

bool Engine::IsQuitRequested() {
    return State().QuitRequested;
}

int Engine::TargetFrameRate() {
    return State().TargetFrameRate;
}

void Engine::SetTargetFrameRate(int framesPerSecond) {
    State().TargetFrameRate = framesPerSecond;
}

Event<bool>& Engine::OnFocusChanged() {
    return State().OnFocusChanged;
}

Event<bool>& Engine::OnPauseChanged() {
    return State().OnPauseChanged;
}

Event<>& Engine::OnQuitting() {
    return State().OnQuitting;
}

}
