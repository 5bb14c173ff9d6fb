/*
 * Gathers figures about the running process and shows them as text: frame rate, memory, draw
 * counts and recent log lines. A ProfilerRecorder turns its name into a reading function once,
 * then keeps the readings in a ring that overwrites the oldest. ProfilerStats makes its recorders
 * when enabled, samples the frame time on every Update and the other counters only while
 * Statistics writes the text. The draw counters share one build of the frame through CountFrame.
 * LogConsole collects lines through a listener and rebuilds its text on a later Update.
 */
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
#include <malloc.h>
#include <unistd.h>

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(FpsStats);
REGISTER_TYPE(ProfilerStats);
REGISTER_TYPE(LogConsole);

namespace {

constexpr int RefreshFrames = 10;

struct ProcessMemory {
    int64_t Resident = 0;
    int64_t Virtual = 0;
};

// The first two numbers in statm are total and resident size, counted in pages, hence the
// multiplication: 1000 pages of 4096 bytes are 4096000 bytes. If the file cannot be read, both
// stay zero.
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

/// What the frame as it stands now draws, built once a frame for all the counters that ask.
struct FrameCounts {
    int64_t DrawCalls = 0;
    int64_t Vertices = 0;
    int64_t Triangles = 0;
    /// Nanoseconds to build the draw list.
    int64_t Build = 0;
};

const FrameCounts& CountFrame() {
    static FrameCounts counts;
    static int64_t countedFrame = -1;
    // Building a draw list is the costly part, so later calls in the same frame get the stored
    // counts. The result refers to that static, so its values change when a later frame is
    // counted.
    if (countedFrame != FrameTime::FrameCount()) {
        countedFrame = FrameTime::FrameCount();
        const int64_t start = Now();
        DrawList frame;
        RenderSystem::BuildFrame(frame);
        counts = {.DrawCalls = frame.DrawCalls(),
                  .Vertices = frame.VertexCount(),
                  .Triangles = static_cast<int64_t>(frame.Data().Indices.size() / 3),
                  .Build = Now() - start};
    }
    return counts;
}

std::optional<int64_t> MainThreadNanoseconds(int64_t& lastSample) {
    // The time since the recorder's last sample: the frame's work, as the game runs its frames back to back. The
    // first sample has nothing to measure from.
    const int64_t now = Now();
    // Stores the new time and takes the old one in one step. Samples at 5000000 and 21000000 give
    // 16000000 ns, which is 16 ms.
    const int64_t last = std::exchange(lastSample, now);
    if (last == 0)
        return std::nullopt;
    return now - last;
}

/// The counters that this game keeps, by the names that the profiler asks for. There is no collected heap and no
/// change of render state to count, so "GC Reserved Memory" and "SetPass Calls Count" are not among them.
ProfilerRecorder::Counter CounterNamed(std::string_view name) {
    using Value = std::optional<int64_t>;
    // The lambdas capture nothing, so they convert to the plain function pointer that Counter is.
    // Of these, only "Main Thread" uses the state passed in.
    static constexpr std::pair<std::string_view, ProfilerRecorder::Counter> Counters[] = {
        {"Total Reserved Memory", [](int64_t&) -> Value { return ReadProcessMemory().Virtual; }},
        {"System Used Memory", [](int64_t&) -> Value { return ReadProcessMemory().Resident; }},
        {"Draw Calls Count", [](int64_t&) -> Value { return CountFrame().DrawCalls; }},
        {"Vertices Count", [](int64_t&) -> Value { return CountFrame().Vertices; }},
        {"Triangles Count", [](int64_t&) -> Value { return CountFrame().Triangles; }},
        {"Camera.Render", [](int64_t&) -> Value { return CountFrame().Build; }},
        {"Main Thread", &MainThreadNanoseconds},
    };
    for (const auto& [counter, read] : Counters)
        if (counter == name)
            return read;
    // An unknown name gives null, which makes the recorder not valid, and Statistics then leaves
    // its line out.
    return nullptr;
}

/// The heap as the allocator sees it: what is handed out, and what it holds from the system.
struct HeapFigures {
    int64_t Allocated = 0;
    int64_t Reserved = 0;
};

// Blocks that the allocator maps separately (hblkhd) are in neither uordblks nor arena, so they
// are added to both sums: they are handed out and held from the system at once.
HeapFigures ReadHeap() {
    const struct mallinfo2 heap = mallinfo2();
    return {static_cast<int64_t>(heap.uordblks + heap.hblkhd), static_cast<int64_t>(heap.arena + heap.hblkhd)};
}

}

std::string SizeUtilities::SizeSuffix(int64_t value, int decimalPlaces) {
    if (value < 1 || decimalPlaces < 0)
        return "0.0 KB";
    // The whole part of the base-1024 logarithm picks the unit: 1536 gives 1.06, so magnitude 1,
    // and 1536 / 1024 is 1.5 KB.
    int magnitude = static_cast<int>(std::log(static_cast<double>(value)) / std::log(1024.0));
    double adjusted = static_cast<double>(value) / std::pow(1024.0, magnitude);
    const double scale = std::pow(10.0, decimalPlaces);
    // A figure that would round to 1000 or more moves up a unit: 1024000 bytes are 1000 KB, so
    // they become about 0.98 MB. The limit of 8 keeps the index inside the nine suffixes.
    if (std::round(adjusted * scale) / scale >= 1000 && magnitude < 8) {
        ++magnitude;
        adjusted /= 1024;
    }
    return Format("{0:n} {1}", adjusted, _sizeSuffixes[magnitude]);
}

ProfilerRecorder::ProfilerRecorder(std::string_view name, int capacity)
    : _read(CounterNamed(name)), _samples(static_cast<size_t>(std::max(capacity, 0))) {}

std::vector<int64_t> ProfilerRecorder::Samples() const {
    std::vector<int64_t> samples;
    // Counts forward from the oldest sample; adding the size first keeps the unsigned subtraction
    // from wrapping. With room for 3 and 4 values recorded, _next is 1 and _count is 3, so reading
    // starts at slot 1, the oldest. An empty ring never enters the loop.
    for (size_t index = 0; index < _count; ++index)
        samples.push_back(_samples[(_next + _samples.size() - _count + index) % _samples.size()]);
    return samples;
}

void ProfilerRecorder::Sample() {
    if (!_read)
        return;
    // A counter with nothing to report leaves the ring as it was, so the first "Main Thread"
    // reading only sets the starting time.
    if (const std::optional<int64_t> value = _read(_state))
        Record(*value);
}

void ProfilerRecorder::Record(int64_t value) {
    // Without room the modulo below would divide by zero.
    if (_samples.empty())
        return;
    _samples[_next] = value;
    _next = (_next + 1) % _samples.size();
    _count = std::min(_count + 1, _samples.size());
}

// Assigning a default recorder clears the reader, its state and the ring together. After that it
// is not valid, and Sample does nothing until a new recorder is assigned.
void ProfilerRecorder::Dispose() {
    *this = {};
}

void FpsStats::Update() {
    _time += FrameTime::Delta(TimeKind::Real);
    ++_frames;
    if (_time >= _updateInterval) {
        // Divides by the time that really passed, not by the interval. Seven frames of 0.03 s
        // reach 0.21 s and give 33, with the fraction cut off.
        _fps = static_cast<int>(static_cast<float>(_frames) / _time);
        _time = 0;
        _frames = 0;
    }
    if (_label)
        _label->SetText(Format("FPS: {0}", _fps));
}

std::string ProfilerStats::GetName(std::string_view text) {
    return "<color=orange>" + std::string(text) + ":</color>";
}

double ProfilerStats::GetRecorderFrameAverage(const ProfilerRecorder& recorder) {
    if (recorder.Capacity() == 0)
        return 0;
    double sum = 0;
    for (const int64_t sample : recorder.Samples())
        sum += static_cast<double>(sample);
    // Three samples of 16000000 in a recorder with room for 15 give 3200000, so the figure climbs
    // until the ring is full.
    return sum / recorder.Capacity();
}

// Fresh recorders on each enabling also reset the "Main Thread" starting time, so the time spent
// disabled is not recorded as one long frame. Only that recorder is averaged; the others need just
// their last value.
void ProfilerStats::WhenEnabled() {
    _isActive = true;
    _totalReservedMemoryRecorder = ProfilerRecorder("Total Reserved Memory", 1);
    _gcReservedMemoryRecorder = ProfilerRecorder("GC Reserved Memory", 1);
    _systemUsedMemoryRecorder = ProfilerRecorder("System Used Memory", 1);
    _setPassCallsRecorder = ProfilerRecorder("SetPass Calls Count", 1);
    _drawCallsRecorder = ProfilerRecorder("Draw Calls Count", 1);
    _verticesRecorder = ProfilerRecorder("Vertices Count", 1);
    _trianglesRecorder = ProfilerRecorder("Triangles Count", 1);
    _renderRecorder = ProfilerRecorder("Camera.Render", 1);
    _mainThreadTimeRecorder = ProfilerRecorder("Main Thread", 15);
}

// Clearing the flag lets RefreshLoop end at its next check.
void ProfilerStats::WhenDisabled() {
    _isActive = false;
    for (ProfilerRecorder* recorder :
         {&_totalReservedMemoryRecorder, &_gcReservedMemoryRecorder, &_systemUsedMemoryRecorder, &_setPassCallsRecorder,
          &_drawCallsRecorder, &_verticesRecorder, &_trianglesRecorder, &_renderRecorder, &_mainThreadTimeRecorder})
        recorder->Dispose();
}

void ProfilerStats::Update() {
    // Must run every frame: the counter measures from its previous sample, so a skipped frame
    // would be added to the next one.
    _mainThreadTimeRecorder.Sample();
}

Task<> ProfilerStats::RefreshLoop() {
    while (_isActive) {
        if (_profilerText)
            _profilerText->SetText(Statistics());
        co_await DelayFrames(RefreshFrames);
    }
}

std::string ProfilerStats::Statistics() {
    // The counters that hold one sample are read as the text is written; the frame's draw list is built only then.
    for (ProfilerRecorder* recorder :
         {&_totalReservedMemoryRecorder, &_gcReservedMemoryRecorder, &_systemUsedMemoryRecorder, &_setPassCallsRecorder,
          &_drawCallsRecorder, &_verticesRecorder, &_trianglesRecorder, &_renderRecorder})
        recorder->Sample();

    std::vector<std::string> lines = {"<color=red>PROFILER RECORDER:</color>"};
    // Valid tells that the counter exists, not that it has samples, so the first text can show 0.0
    // ms. The factor turns nanoseconds into milliseconds.
    if (_mainThreadTimeRecorder.Valid())
        lines.push_back(Format("{0} {1:F1} ms", GetName("CPU"),
                               GetRecorderFrameAverage(_mainThreadTimeRecorder) * static_cast<double>(1e-6F)));
    const std::pair<const char*, const ProfilerRecorder*> counts[] = {{"SET PASS", &_setPassCallsRecorder},
                                                                      {"DRAW CALLS", &_drawCallsRecorder},
                                                                      {"VERTICES IN SCENE", &_verticesRecorder},
                                                                      {"TRIANGLES IN SCENE", &_trianglesRecorder}};
    for (const auto& [label, recorder] : counts)
        if (recorder->Valid())
            lines.push_back(Format("{0} {1}", GetName(label), recorder->LastValue()));
    const std::pair<const char*, const ProfilerRecorder*> memory[] = {
        {"TOTAL RESERVED MEMORY", &_totalReservedMemoryRecorder},
        {"GC RESERVED MEMORY", &_gcReservedMemoryRecorder},
        {"SYSTEM USED MEMORY", &_systemUsedMemoryRecorder}};
    for (const auto& [label, recorder] : memory)
        if (recorder->Valid())
            lines.push_back(GetName(label) + " " + SizeUtilities::SizeSuffix(recorder->LastValue(), 1));
    lines.push_back("<color=red>\nPROFILER:</color>");
    // Read straight from the allocator, so these two lines appear whatever counters are valid.
    const HeapFigures heap = ReadHeap();
    lines.push_back(GetName("ALLOCATED RAM") + " " + SizeUtilities::SizeSuffix(heap.Allocated, 1));
    lines.push_back(GetName("RESERVED RAM") + " " + SizeUtilities::SizeSuffix(heap.Reserved, 1));
    // Objects are counted, not weighed: the nearest this game has to a managed heap.
    lines.push_back(Format("{0} {1}", GetName("LIVE OBJECTS"), Object::LiveCount()));

    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// Defined here because the header only declares Listener, and the unique_ptr needs the complete
// type to delete it.
LogConsole::~LogConsole() = default;

void LogConsole::WhenCreated() {
    _listener = std::make_unique<Diagnostics::Listener>([this](Diagnostics::Severity severity, std::string_view line) {
        // Cut before the colour tags go on, so a long line cannot lose its closing tag.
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
    // The listener's callback holds this component's address, so it is released here with the
    // component.
    _listener.reset();
}

void LogConsole::Update() {
    // Several lines logged between two updates cost one rebuild. While there is no text to write
    // to, the flag stays set.
    if (!_changed || !_lines)
        return;
    _changed = false;
    std::string text;
    for (const std::string& line : _buffer)
        text += line + "\n";
    _lines->SetText(text);
}

}
