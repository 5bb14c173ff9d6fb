#pragma once

#include "engine/scene/component.h"
#include "runtime/task.h"

#include <cstdint>
#include <string>

namespace Pelagrin {
class Text;
}

namespace Pelagrin::Game::Features::InGameDebug {

/// Byte counts as text with a unit: 1536 is "1.50 KB".
struct SizeUtilities {
    static std::string SizeSuffix(int64_t value, int decimalPlaces = 1);
};

/// Frames a second, counted over real time, so the game's time scale does not change it.
class FpsStats final : public Component {
public:
    int Fps() const { return _fps; }

private:
    void Update() override;

    float _updateInterval = 0.2f;
    float _time = 0;
    int _frames = 0;
    int _fps = 0;
    Handle<Text> _label;

    FIELDS(_updateInterval, _label);
};

/// Main-thread time, what the last frame drew and the memory of the process, every ten frames.
class ProfilerStats final : public Component {
private:
    void WhenEnabled() override { _isActive = true; }
    void WhenDisabled() override { _isActive = false; }
    void WhenStarted() override { RefreshLoop(); }
    void Update() override;
    Task<> RefreshLoop();
    std::string Statistics() const;

    Handle<Text> _profilerText;
    bool _isActive = false;
    /// The last fifteen frames' update time, in nanoseconds.
    int64_t _mainThread[15] = {};
    int _sampleCount = 0;
    int _nextSample = 0;
    int64_t _lastFrame = 0;

    FIELDS(_profilerText);
};

}

namespace Pelagrin::Diagnostics {
class Listener;
}

namespace Pelagrin::Game::Features::InGameDebug {

/// The last lines of the log, over the game.
class LogConsole final : public Component {
public:
    ~LogConsole() override;

private:
    void WhenCreated() override;
    void WhenDestroyed() override;
    void Update() override;

    Handle<Text> _lines;
    int _maximumLines = 24;
    std::vector<std::string> _buffer;
    std::unique_ptr<Diagnostics::Listener> _listener;
    bool _changed = false;

    FIELDS(_lines, _maximumLines);
};

}
