#pragma once

#include "engine/scene/node.h"
#include "runtime/date_time.h"
#include "runtime/diagnostics.h"
#include "runtime/files.h"
#include "runtime/json.h"

#include <chrono>

namespace Pelagrin {

class DrawList;
class LocalServer;

namespace Platform {
class PlatformSettings;
}

struct DriverOptions {
    enum class Program { Game, Puzzle, Nothing };

    Program Start = Program::Game;
    /// The save folder. Without one, a new temporary folder.
    std::filesystem::path Data;
    std::filesystem::path Overlay;
    /// The game server to play against, as "HOST:PORT", with its key; empty keeps `platform/server.json`.
    std::string Server;
    std::string ServerKey = "defaultkey";
    /// Starts a local game server of its own and plays against it, in place of `Server`.
    bool StartsLocalServer = false;
    std::uint64_t Seed = 1;
    DateTime Now{2026, 3, 2, 12, 0, 0, DateTimeKind::Utc};
    /// The device's zone is the machine's (TZ), with its changes to and from summer time, as in the window; otherwise
    /// it is UTC, so that a run repeats on any machine.
    bool MachineZone = false;
    Vec2Int Size{1080, 1920};
    /// Builds the draw list in every frame, as the window does, so that `stats` counts it.
    bool BuildsEveryFrame = false;
    /// Times the work that is spread over frames (the launch's building, the pools) as the window does. Otherwise it
    /// is counted, and a run does the same in every frame however busy the machine is.
    bool TimesFrameWork = false;
    /// Runs each frame no sooner than the wall clock reaches it, as the window does, so that the game's timers and a
    /// server's answers and retries keep the proportions they have there. Otherwise frames run as fast as they can
    /// while no call to a server is under way.
    bool Paced = false;
    /// Runs once the save is open and before the first launch: the place to prepare a player's progress.
    std::function<void()> BeforeLaunch;
    /// Gets each frame's draw list, when one is built. Its own time is not counted.
    std::function<void(const DrawList&)> AfterFrame;
};

/// The memory of this process that is resident now.
double ResidentMegabytes();

/// The processor time of frames, in a room of bounded size however long the run: once it is full, every second frame
/// kept makes room (and every second frame from then on is left out), but the slowest frame always stays. Percentiles
/// of what is kept are those of the whole run, near enough; the count is exact.
class FrameRecord {
public:
    static constexpr size_t Room = size_t{1} << 16;

    void Add(double milliseconds);
    /// Frames added since the last `Take`, kept or not.
    std::int64_t Count() const { return _count; }
    /// What is kept, in the order of the frames; the record starts again empty.
    std::vector<double> Take();

private:
    void MakeRoom();

    std::vector<double> _kept;
    /// Of so many frames, the first is kept.
    std::int64_t _stride = 1;
    std::int64_t _count = 0;
    double _slowest = 0;
    bool _slowestKept = true;
};

/// Runs the real game with no window, on a virtual 60 Hz clock. Only one exists at a time. Points are pixels from the
/// top left, and whatever cannot be done throws. docs/driver.md lists the commands.
class Driver {
public:
    static constexpr int FramesPerSecond = 60;

    explicit Driver(DriverOptions options = {});
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;
    ~Driver();

    /// Carries out one command line, and answers {"ok": true, ...} or {"ok": false, "error": ...}. It never throws.
    Json Run(std::string_view line);

    void RunFrames(int count);
    /// One frame that takes as long as so many, as on a busy machine.
    void RunSlowFrame(int frames);
    void Wait(double seconds);
    /// Runs frames until the condition holds. False when it still does not after that long.
    bool WaitUntil(const std::function<bool()>& condition, double timeoutSeconds = 30);

    void TapAt(Vec2 point);
    /// Taps the middle of the node, unless something else is on top there. See `FindVisible` for the path.
    void Tap(std::string_view path);
    void Tap(const Node& node);
    void Drag(Vec2 from, Vec2 to, double seconds = 0.25);
    void Press(Vec2 point);
    void MoveTo(Vec2 point);
    void Release();
    void Type(std::string text);
    void PressKey(std::string key);

    /// Quits and starts again on the same save, which `whileClosed` may change, and on the same phone.
    void Restart(const std::function<void()>& whileClosed = {});
    /// The same across a start of the device, after which the game knows nothing of the real time in between: the
    /// date stays, and the run of the virtual clock is a new one. `whileOff` may move the clock, as the time off does.
    void RestartDevice(const std::function<void()>& whileOff = {});
    void Shot(const std::filesystem::path& file);
    /// Makes the template under a plain canvas over everything, in place of the one made before.
    Handle<Node> Spawn(std::string_view templatePath);

    /// The lines logged as errors since the last call.
    std::vector<std::string> TakeErrors() { return _errors.Take(); }
    /// The processor time of each frame since the last call (of a long run, a sample that keeps the slowest).
    std::vector<double> TakeFrameMilliseconds() { return _frameMilliseconds.Take(); }
    /// How many frames ran since the last `TakeFrameMilliseconds`.
    std::int64_t FramesSinceTaken() const { return _frameMilliseconds.Count(); }
    const DrawList& BuildFrame();
    std::int64_t FrameCount() const { return _frames; }
    /// The save folder.
    const std::filesystem::path& DataFolder() const { return _options.Data; }
    /// The server it started itself, if it did.
    LocalServer* OwnServer() const { return _localServer.get(); }
    /// Puts a file in place of the asset at that path, or with no text takes it away again, from the next start on.
    /// `platform/settings.json` stands for another phone: the next start reads its settings anew.
    void OverlayFile(const std::filesystem::path& path, const std::optional<std::string>& text);

private:
    void Launch();
    void RunFrame() { RunSlowFrame(1); }
    /// What the device's stand-ins have been told beyond the settings: a start of the game makes them anew.
    struct DeviceState;
    std::optional<DeviceState> TakeDeviceState() const;
    void GiveDeviceState(const DeviceState& state) const;

    DriverOptions _options;
    std::unique_ptr<LocalServer> _localServer;
    std::optional<Files::TemporaryFolder> _temporaryData;
    /// The overlay's files copied, with the server's settings and the files put there since.
    std::optional<Files::TemporaryFolder> _serverOverlay;
    Diagnostics::ErrorRecorder _errors;
    std::unique_ptr<DrawList> _drawList;
    FrameRecord _frameMilliseconds;
    std::int64_t _frames = 0;
    std::chrono::steady_clock::time_point _lastFrameStart;
    Vec2 _finger;
    Handle<Node> _stage;
    /// The phone's settings (its connection, its store, …), which the commands change and which outlive the game's
    /// starts as a phone's own do. Read at the first start.
    Ref<Platform::PlatformSettings> _phone;
};

}
