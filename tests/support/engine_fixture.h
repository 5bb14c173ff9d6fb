#pragma once

#include "engine/scene/scenes.h"
#include "runtime/diagnostics.h"

#include <gmock/gmock.h>

namespace Pelagrin {

/// Gives each test a fresh engine, an empty save in memory, a 1080 by 1920 screen, a virtual clock and seeded chance.
/// The test fails on any error that is logged and that it has not taken.
class EngineFixture : public testing::Test {
protected:
    EngineFixture();
    ~EngineFixture() override;

    static void RunFrames(int count = 1);
    static void Wait(double seconds);

    /// Makes an object from the text of a template, as a root or under the test's canvas.
    static Handle<Node> Build(std::string_view text, Borrowed<Container> container = nullptr);
    Handle<Node> BuildInCanvas(std::string_view text, Borrowed<Container> container = nullptr);

    /// Real input, one frame for each step. Points are screen pixels from the bottom left.
    static void Press(Vec2 point);
    static void MoveTo(Vec2 point);
    static void Release();
    static void TapAt(Vec2 point);
    static void Tap(Borrowed<Node> node);

    std::vector<std::string> TakeErrors() { return _errors.Take(); }

private:
    Diagnostics::ErrorRecorder _errors;
    Handle<Node> _canvas;
};

}
