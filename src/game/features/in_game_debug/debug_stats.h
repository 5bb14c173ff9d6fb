#pragma once

#include "engine/scene/component.h"
#include "runtime/task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pelagrin {
class Text;
}

namespace Pelagrin::Game::Features::InGameDebug {

/// Byte counts as text with a unit: 1536 is "1.50 KB".
struct SizeUtilities {
    static std::string SizeSuffix(int64_t value, int decimalPlaces = 1);

private:
    static constexpr const char* _sizeSuffixes[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
};

/// One named counter of the running game, with room for its last few samples. A name that this game does not
/// count gives a recorder that is not valid.
class ProfilerRecorder {
public:
    /// Reads a counter; the recorder keeps the state between its reads. Nothing, when there is nothing to read yet.
    using Counter = std::optional<int64_t> (*)(int64_t& state);

    ProfilerRecorder() = default;
    ProfilerRecorder(std::string_view name, int capacity);

    bool Valid() const { return _read != nullptr; }
    int Capacity() const { return static_cast<int>(_samples.size()); }
    int64_t LastValue() const { return _count == 0 ? 0 : _samples[(_next + _samples.size() - 1) % _samples.size()]; }
    /// The samples present, oldest first.
    std::vector<int64_t> Samples() const;
    /// Reads the counter once.
    void Sample();
    void Record(int64_t value);
    void Dispose();

private:
    Counter _read = nullptr;
    int64_t _state = 0;
    std::vector<int64_t> _samples;
    size_t _next = 0;
    size_t _count = 0;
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
public:
    /// "<color=orange>CPU:</color>", the coloured label of a line.
    static std::string GetName(std::string_view text);
    /// The sum of its samples over its room for samples, not over the samples present.
    static double GetRecorderFrameAverage(const ProfilerRecorder& recorder);
    std::string Statistics();

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void WhenStarted() override { RefreshLoop(); }
    void Update() override;
    Task<> RefreshLoop();

    Handle<Text> _profilerText;
    bool _isActive = false;
    ProfilerRecorder _totalReservedMemoryRecorder;
    ProfilerRecorder _gcReservedMemoryRecorder;
    ProfilerRecorder _systemUsedMemoryRecorder;
    ProfilerRecorder _setPassCallsRecorder;
    ProfilerRecorder _drawCallsRecorder;
    ProfilerRecorder _verticesRecorder;
    ProfilerRecorder _trianglesRecorder;
    ProfilerRecorder _renderRecorder;
    ProfilerRecorder _mainThreadTimeRecorder;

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
