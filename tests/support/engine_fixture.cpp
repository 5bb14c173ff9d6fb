/*
 * Puts the engine's shared state into one known start for a test, then plays the game by frames of
 * virtual time and by pointer events. An input step pushes its event and runs a frame, so that the
 * game has had that frame before the next step comes.
 */
#include "support/engine_fixture.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "runtime/preferences.h"
#include "runtime/random.h"

namespace Pelagrin {

namespace {

constexpr int FramesPerSecond = 60;

void PushPointer(WindowEvent::Kind kind, Vec2 point) {
    // Points count up from the bottom and window events down from the top: on a screen 1920 high,
    // a y of 100 goes in as 1820.
    Input::Push({.Type = kind, .Position = {point.x, Screen::Height() - point.y}});
}

}

EngineFixture::EngineFixture() {
    Engine::Shutdown();
    Preferences::OpenInMemory();
    Screen::SetSize({1080, 1920});
    Screen::SetSafeInsets({});
    Clock::UseVirtual(DateTime(2026, 3, 2, 12));
    Random::Shared().Seed(1);
}

EngineFixture::~EngineFixture() {
    Engine::Shutdown();
    Assets::SetOverlay({});
    Screen::SetSize({1080, 1920});
    Clock::UseReal();
    // Checked after the shutdown, so that errors logged while the engine closes fail the test too.
    EXPECT_THAT(TakeErrors(), testing::IsEmpty()) << "Errors were logged.";
}

void EngineFixture::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        Clock::Advance(TimeSpan::FromSeconds(1.0 / FramesPerSecond));
        Engine::RunFrame(1.0f / FramesPerSecond);
    }
}

void EngineFixture::Wait(double seconds) {
    // Rounds to whole frames: 0.5 seconds is 30 frames, and 0.005 is none.
    RunFrames(RoundToInt(seconds * FramesPerSecond));
}

Handle<Node> EngineFixture::Build(std::string_view text, Borrowed<Container> container) {
    return Template::Parse(text).Instantiate(nullptr, container);
}

Handle<Node> EngineFixture::BuildInCanvas(std::string_view text, Borrowed<Container> container) {
    // Made on first use; later calls in the same test share it.
    if (!_canvas)
        _canvas = Build(R"({"name": "Canvas", "Canvas": {}})");
    return Template::Parse(text).Instantiate(_canvas, container);
}

void EngineFixture::Press(Vec2 point) {
    PushPointer(WindowEvent::Kind::PointerDown, point);
    RunFrames();
}

void EngineFixture::MoveTo(Vec2 point) {
    PushPointer(WindowEvent::Kind::PointerMove, point);
    RunFrames();
}

void EngineFixture::Release() {
    PushPointer(WindowEvent::Kind::PointerUp, Input::PointerPosition());
    RunFrames();
}

void EngineFixture::TapAt(Vec2 point) {
    Press(point);
    Release();
}

void EngineFixture::Tap(Borrowed<Node> node) {
    TapAt(WorldToScreen(*node, Vec3(node->WorldRect().Center(), node->Position().z)));
}

}
