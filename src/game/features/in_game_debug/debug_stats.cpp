#include "game/features/in_game_debug/debug_stats.h"

#include "engine/render/draw_data.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/text/text.h"
#include "runtime/diagnostics.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/type_registry.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <unistd.h>

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(FpsStats);
REGISTER_TYPE(ProfilerStats);
REGISTER_TYPE(LogConsole);

namespace {

constexpr const char* SizeSuffixes[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
constexpr int RefreshFrames = 10;

std::string Label(std::string_view text) {
    return "<color=#ffa500>" + std::string(text) + ":</color>";
}

struct ProcessMemory {
    int64_t Resident = 0;
    int64_t Virtual = 0;
};

ProcessMemory ReadProcessMemory() {
    long totalPages = 0;
    long residentPages = 0;
    std::ifstream("/proc/self/statm") >> totalPages >> residentPages;
    const long page = sysconf(_SC_PAGESIZE);
    return {static_cast<int64_t>(residentPages) * page, static_cast<int64_t>(totalPages) * page};
}

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}

std::string SizeUtilities::SizeSuffix(int64_t value, int decimalPlaces) {
    if (value < 1 || decimalPlaces < 0)
        return "0.0 KB";
    int magnitude = static_cast<int>(std::log(static_cast<double>(value)) / std::log(1024.0));
    double adjusted = static_cast<double>(value) / std::pow(1024.0, magnitude);
    const double scale = std::pow(10.0, decimalPlaces);
    if (std::round(adjusted * scale) / scale >= 1000 && magnitude < 8) {
        ++magnitude;
        adjusted /= 1024;
    }
    return Format("{0:n} {1}", adjusted, SizeSuffixes[magnitude]);
}

void FpsStats::Update() {
    _time += FrameTime::Delta(TimeKind::Real);
    ++_frames;
    if (_time >= _updateInterval) {
        _fps = static_cast<int>(static_cast<float>(_frames) / _time);
        _time = 0;
        _frames = 0;
    }
    if (_label)
        _label->SetText(Format("FPS: {0}", _fps));
}

void ProfilerStats::Update() {
    const int64_t now = Now();
    if (_lastFrame != 0) {
        _mainThread[_nextSample] = now - _lastFrame;
        _nextSample = (_nextSample + 1) % 15;
        _sampleCount = std::min(_sampleCount + 1, 15);
    }
    _lastFrame = now;
}

Task<> ProfilerStats::RefreshLoop() {
    while (_isActive) {
        if (_profilerText)
            _profilerText->SetText(Statistics());
        co_await DelayFrames(RefreshFrames);
    }
}

std::string ProfilerStats::Statistics() const {
    int64_t sum = 0;
    for (int64_t sample : _mainThread)
        sum += sample;
    // Divided by the room for samples, not by those present, as the engine's recorders do.
    const double cpuMilliseconds = static_cast<double>(sum) / 15 * 1e-6;

    DrawList frame;
    RenderSystem::BuildFrame(frame);
    const ProcessMemory memory = ReadProcessMemory();

    std::string text = "<color=#ff4040>PROFILER RECORDER:</color>\n";
    text += Format("{0} {1:F1} ms\n", Label("CPU"), cpuMilliseconds);
    text += Format("{0} {1}\n", Label("DRAW CALLS"), frame.DrawCalls());
    text += Format("{0} {1}\n", Label("VERTICES IN SCENE"), frame.VertexCount());
    text += Format("{0} {1}\n", Label("TRIANGLES IN SCENE"), frame.Data().Indices.size() / 3);
    text += "<color=#ff4040>\nPROFILER:</color>\n";
    text += Label("RESIDENT MEMORY") + " " + SizeUtilities::SizeSuffix(memory.Resident) + "\n";
    text += Label("RESERVED MEMORY") + " " + SizeUtilities::SizeSuffix(memory.Virtual) + "\n";
    text += Format("{0} {1}\n", Label("LIVE OBJECTS"), Object::LiveCount());
    return text;
}

LogConsole::~LogConsole() = default;

void LogConsole::WhenCreated() {
    _listener = std::make_unique<Diagnostics::Listener>([this](Diagnostics::Severity severity, std::string_view line) {
        std::string shown(line.substr(0, 160));
        if (severity == Diagnostics::Severity::Error)
            shown = "<color=#ff6060>" + shown + "</color>";
        else if (severity == Diagnostics::Severity::Warning)
            shown = "<color=#ffd060>" + shown + "</color>";
        _buffer.push_back(std::move(shown));
        if (std::ssize(_buffer) > _maximumLines)
            _buffer.erase(_buffer.begin());
        _changed = true;
    });
}

void LogConsole::WhenDestroyed() {
    _listener.reset();
}

void LogConsole::Update() {
    if (!_changed || !_lines)
        return;
    _changed = false;
    std::string text;
    for (const std::string& line : _buffer)
        text += line + "\n";
    _lines->SetText(text);
}

}
