/*
 * Runs the game inside this process, frame by frame, on a virtual clock. The constructor puts
 * files, screen, clock, random seed and save in place before it launches, since the game may read
 * them as it starts, and the destructor gives shared state back. Input methods queue an event and
 * then run a frame for the game to receive it, while Run does the same work from a line of text.
 * The engine, assets, clock and preferences are shared by the whole process, so two drivers alive
 * at once would disturb each other.
 */
#include "driver/driver.h"

#include "runtime/game_clock.h"
#include "runtime/strings.h"

#include "driver/command.h"
#include "driver/local_server.h"
#include "driver/screen_tree.h"
#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/text/text.h"
#include "engine/window/offscreen.h"
#include "game/launch.h"
#include "platform/desktop/desktop_accelerometer.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/nakama/server_settings.h"
#include "platform/nakama/transport.h"
#include "platform/platform_installer.h"
#include "platform/platform_settings.h"
#include "platform/string_table.h"
#include "runtime/container.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/random.h"

#include <ctime>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace Pelagrin {

namespace {

using Kind = WindowEvent::Kind;

/// Time on this thread's own clock, so that other work on the machine does not show.
double ProcessorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

TimeSpan TimeOfFrame(std::int64_t frame) {
    // Multiplies before dividing and counts from frame zero, so that rounding never adds up. With
    // 10 ticks and 3 frames a second, the frames would end at ticks 3, 6 and 10, in steps of 3, 3
    // and 4.
    return TimeSpan(frame * TimeSpan::TicksPerSecond / Driver::FramesPerSecond);
}

void TranslateToEnglish() {
    // The function owns the loaded table, which lives as long as the translator does.
    Text::SetTranslator([strings = Platform::StringTable::Load(Platform::SystemLanguage::English)](
                            const std::string& key) { return strings.Find(key).value_or(""); });
}

}

Driver::Driver(DriverOptions options) : _options(std::move(options)), _drawList(std::make_unique<DrawList>()) {
    // The temporary folder is held by the driver and its path kept in the options, so Restart
    // opens the same data again.
    if (_options.Data.empty())
        _options.Data = _temporaryData.emplace().Path();
    // An engine still up from earlier use in this process is closed before the state it uses is
    // replaced.
    Engine::Shutdown();
    // A local server takes the place of any address and key given in the options, and then goes
    // through the same steps as a given one.
    if (_options.StartsLocalServer) {
        _localServer = std::make_unique<LocalServer>();
        _options.Server = _localServer->Address();
        _options.ServerKey = _localServer->Key;
    }
    if (!_options.Server.empty()) {
        // The overlay's files, and beside them the server's settings.
        const auto& folder = _serverOverlay.emplace().Path();
        if (!_options.Overlay.empty())
            std::filesystem::copy(_options.Overlay, folder, std::filesystem::copy_options::recursive);
        const auto colon = _options.Server.rfind(':');
        const auto port = colon == std::string::npos ? std::nullopt : ParseInt(_options.Server.substr(colon + 1));
        if (!port)
            throw std::invalid_argument("\"" + _options.Server + "\" is no server such as 127.0.0.1:7350");
        // The shipped settings (or the overlay's), with the address and the key of that server.
        Assets::SetOverlay(_options.Overlay);
        Json settings = Assets::ReadJson(Platform::Nakama::ServerSettings::File);
        settings.Set("Scheme", "http");
        settings.Set("Host", _options.Server.substr(0, colon));
        settings.Set("Port", *port);
        settings.Set("ServerKey", _options.ServerKey);
        Files::WriteText(folder / "platform" / "server.json", settings.Dump());
        // From here on the copy is the overlay, and the folder the caller gave stays as it was.
        _options.Overlay = folder;
    }
    Assets::SetOverlay(_options.Overlay);
    Screen::SetSize(_options.Size);
    // Unless the machine's zone is asked for, the offset is zero, so local times do not depend on
    // where the test runs.
    Clock::UseVirtual(_options.Now, _options.MachineZone ? std::nullopt : std::optional(TimeSpan()));
    FrameShare::CountPieces(!_options.TimesFrameWork);
    Random::Shared().Seed(_options.Seed);
    Game::OpenSave(_options.Data);
    // Runs with the save open and the game not yet started, so it can prepare what the launch will
    // find.
    if (_options.BeforeLaunch)
        _options.BeforeLaunch();
    Launch();
}

Driver::~Driver() {
    // The engine closes first, while the save, overlay and virtual clock it ran on are still in
    // place.
    Engine::Shutdown();
    Preferences::OpenInMemory();
    Assets::SetOverlay({});
    Clock::UseReal();
    FrameShare::CountPieces(false);
}

void Driver::OverlayFile(const std::filesystem::path& path, const std::optional<std::string>& text) {
    // The first change copies the caller's overlay into a folder of the driver's own, so that
    // neither writing nor removing touches the caller's files.
    if (!_serverOverlay) {
        const auto& folder = _serverOverlay.emplace().Path();
        if (!_options.Overlay.empty())
            std::filesystem::copy(_options.Overlay, folder, std::filesystem::copy_options::recursive);
        _options.Overlay = folder;
    }
    const std::filesystem::path file = _options.Overlay / path;
    if (text) {
        std::filesystem::create_directories(file.parent_path());
        Files::WriteText(file, *text);
    } else {
        // Removing a file that is not there is no error.
        std::filesystem::remove(file);
    }
    Assets::SetOverlay(_options.Overlay);
    // Other platform settings mean another phone. Dropping it makes the next Launch load them; a
    // game already running is not relaunched here.
    if (path == "platform/settings.json")
        _phone = nullptr;
}

void Driver::Launch() {
    // With no program to start, there is no platform to install, and texts are simply translated
    // to English.
    if (_options.Start == DriverOptions::Program::Nothing) {
        TranslateToEnglish();
        return;
    }
    // Loaded once and kept, so later launches happen on the same phone until OverlayFile drops it.
    if (!_phone) {
        _phone = Platform::PlatformSettings::Load();
        _phone->Isolate();
    }
    Game::Launch(
        {.PuzzleOnly = _options.Start == DriverOptions::Program::Puzzle, .Isolated = true, .Settings = _phone});
}

// What belongs to the device and not to the save: Restart takes it before shutdown and gives it
// back after the launch.
struct Driver::DeviceState {
    Platform::NotificationPermissionStatus NotificationAnswer;
    std::string AndroidRelease;
    std::optional<Vec3> Reading;
};

std::optional<Driver::DeviceState> Driver::TakeDeviceState() const {
    if (_options.Start == DriverOptions::Program::Nothing)
        return std::nullopt;
    const auto notifications = Platform::Get<Platform::ILocalNotifications>().As<Platform::DesktopNotifications>();
    const auto sensor = Platform::Get<Platform::IAccelerometer>().As<Platform::DesktopAccelerometer>();
    // Another kind of service has none of this state, so nothing is carried over.
    if (!notifications || !sensor)
        return std::nullopt;
    return DeviceState{notifications->Answer, notifications->Release, sensor->Reading()};
}

// Needs a launched platform with the desktop's notifications and motion sensor. Restart calls it
// only if TakeDeviceState found both before the shutdown.
void Driver::GiveDeviceState(const DeviceState& state) const {
    const auto notifications = Platform::Get<Platform::ILocalNotifications>().As<Platform::DesktopNotifications>();
    notifications->Answer = state.NotificationAnswer;
    notifications->Release = state.AndroidRelease;
    Platform::Get<Platform::IAccelerometer>().As<Platform::DesktopAccelerometer>()->SetReading(state.Reading);
}

void Driver::Restart(const std::function<void()>& whileClosed) {
    // A settings file put in place since is another phone, which has been told nothing.
    const std::optional<DeviceState> device = _phone ? TakeDeviceState() : std::nullopt;
    // The order counts: the device's state is already taken, the engine closes before the save is
    // opened anew, and whileClosed runs on the open save before the game starts.
    Engine::Shutdown();
    GameClock::Quit();
    Game::OpenSave(_options.Data);
    if (whileClosed)
        whileClosed();
    Launch();
    if (device)
        GiveDeviceState(*device);
}

void Driver::RestartDevice(const std::function<void()>& whileOff) {
    Restart([&] {
        // Restart calls this after the engine is down and GameClock has quit, so the reset comes
        // before whileOff and before the new launch.
        GameClock::Reset();
        if (whileOff)
            whileOff();
    });
}

Json Driver::Run(std::string_view line) {
    Json answer = Json::Object({{"ok", true}});
    try {
        // The members of the result follow `ok`, so a preference of 5 answers ok true and value 5.
        // A command without a result answers ok alone, and a failure replaces the whole answer.
        const Json result = DriverCommand::Run(*this, line);
        if (result.IsObject())
            std::ranges::copy(result.Members(), std::back_inserter(answer.Members()));
    } catch (const std::exception& error) {
        answer = Json::Object({{"ok", false}, {"error", error.what()}});
    }
    return answer;
}

double ResidentMegabytes() {
    // The file begins with the total and the resident pages. Both start at 0, so a system without
    // it reports 0. For example, 256 resident pages of 4096 bytes make 1 MB.
    long totalPages = 0;
    long residentPages = 0;
    std::ifstream("/proc/self/statm") >> totalPages >> residentPages;
    return static_cast<double>(residentPages * sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

void FrameRecord::Add(double milliseconds) {
    // Keeps one frame in every _stride: a stride of 4 keeps frames 0, 4 and 8. The slowest is
    // noted apart, so it is known even if its frame is skipped.
    const bool kept = _count++ % _stride == 0;
    if (milliseconds > _slowest) {
        _slowest = milliseconds;
        _slowestKept = kept;
    }
    if (!kept)
        return;
    if (_kept.size() == Room)
        MakeRoom();
    _kept.push_back(milliseconds);
}

// Halves the record when it is full, so memory stays bounded however long the game runs. If Room
// were 8, frames 0 to 7 would shrink to 0, 2, 4 and 6, with 8 and 10 to follow.
void FrameRecord::MakeRoom() {
    // Every second one goes, and the frames to come are kept at the same pace as those that stay.
    for (size_t i = 0; i < _kept.size() / 2; ++i)
        _kept[i] = _kept[2 * i];
    _kept.resize(_kept.size() / 2);
    _stride *= 2;
    // The halving may have dropped the slowest frame, so it is looked for again.
    _slowestKept = std::ranges::find(_kept, _slowest) != _kept.end();
}

std::vector<double> FrameRecord::Take() {
    std::vector<double> kept = std::exchange(_kept, {});
    // A slowest frame that was thinned out takes the place of the greatest kept time. The maximum
    // is then true and the number of times unchanged.
    if (!_slowestKept && !kept.empty())
        *std::ranges::max_element(kept) = _slowest;
    *this = FrameRecord();
    return kept;
}

void Driver::RunSlowFrame(int frames) {
    // While the game waits for a game server, whose answers and time-outs come on the wall clock, its clock may run
    // no faster than the wall's: a busy machine's slow server then gets the time that the game and a test give it.
    if (_options.Paced || Platform::Nakama::Transport::RequestsUnderWay() > 0)
        std::this_thread::sleep_until(_lastFrameStart +
                                      std::chrono::microseconds(1'000'000 * frames / FramesPerSecond));
    // Set after the sleep, so pacing counts from the real start of the last frame, and a late one
    // is not made up for by hurrying those after it.
    _lastFrameStart = std::chrono::steady_clock::now();
    _frames += frames;
    // The difference of two times counted from zero, so the steps add up exactly, whatever number
    // of frames each call covers.
    GameClock::Elapse(TimeOfFrame(_frames) - TimeOfFrame(_frames - frames));
    const double start = ProcessorMilliseconds();
    Engine::RunFrame(static_cast<float>(frames) / FramesPerSecond);
    if (_options.BuildsEveryFrame)
        BuildFrame();
    // Covers the engine's frame and, if asked for, the building of the draw list. The sleep before
    // and AfterFrame below stay out of it.
    _frameMilliseconds.Add(ProcessorMilliseconds() - start);
    if (_options.AfterFrame)
        _options.AfterFrame(*_drawList);
}

void Driver::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        RunFrame();
}

void Driver::Wait(double seconds) {
    // Rounds to whole frames, so a wait of less than half a frame runs none.
    RunFrames(RoundToInt(seconds * FramesPerSecond));
}

bool Driver::WaitUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    // The condition is tested before the first frame and after each one. A timeout of 3 frames
    // gives up to 4 tests, and one of 0 tests once without running a frame.
    for (int framesLeft = RoundToInt(timeoutSeconds * FramesPerSecond); !condition(); RunFrame()) {
        if (framesLeft-- <= 0)
            return false;
    }
    return true;
}

void Driver::Press(Vec2 point) {
    Input::Push({.Type = Kind::PointerDown, .Position = _finger = point});
    RunFrame();
}

void Driver::MoveTo(Vec2 point) {
    Input::Push({.Type = Kind::PointerMove, .Position = _finger = point});
    RunFrame();
}

void Driver::Release() {
    // The finger lifts where Press or MoveTo last put it.
    Input::Push({.Type = Kind::PointerUp, .Position = _finger});
    RunFrame();
}

void Driver::TapAt(Vec2 point) {
    Press(point);
    // Holds the finger down for one more frame, so a tap lasts three: down, held and up.
    RunFrame();
    Release();
}

void Driver::Tap(std::string_view path) {
    Tap(*FindVisible(path));
}

void Driver::Tap(const Node& node) {
    TapAt(TapPointOf(node));
}

void Driver::Drag(Vec2 from, Vec2 to, double seconds) {
    // There are at least two moves, even for a drag of 0 seconds.
    const int steps = std::max(RoundToInt(seconds * FramesPerSecond), 2);
    Press(from);
    // Counts from 1 so that the last move lands on the target: two steps from 0 to 100 go to 50
    // and then 100.
    for (int step = 1; step <= steps; ++step)
        MoveTo(Lerp(from, to, static_cast<float>(step) / static_cast<float>(steps)));
    Release();
}

void Driver::Type(std::string text) {
    Input::Push({.Type = Kind::Text, .Text = std::move(text)});
    RunFrame();
}

void Driver::PressKey(std::string key) {
    Input::Push({.Type = Kind::KeyDown, .Text = key});
    // The key goes down and up in separate frames, so the game sees it held in between.
    RunFrame();
    Input::Push({.Type = Kind::KeyUp, .Text = std::move(key)});
    RunFrame();
}

const DrawList& Driver::BuildFrame() {
    // The driver reuses one list, so the reference returned shows the new content after the next
    // build.
    RenderSystem::BuildFrame(*_drawList);
    return *_drawList;
}

void Driver::Shot(const std::filesystem::path& file) {
    const Vec2Int size = Screen::Size();
    OffscreenDevice().Capture(BuildFrame(), size.x, size.y).WritePng(file);
}

Handle<Node> Driver::Spawn(std::string_view templatePath) {
    // Loaded before the old stage goes, so a template that fails to load leaves that stage
    // standing.
    const Template wanted = Template::Load(templatePath);
    if (_stage)
        _stage->DestroyNow();
    // One stage exists at a time; the next Spawn destroys it along with what it holds.
    _stage = Template::Parse(R"({"name": "Stage", "Canvas": {"order": 30000}})").Instantiate();
    if (_options.Start == DriverOptions::Program::Nothing)
        Template::Parse(R"({"name": "Backdrop", "anchor": "stretch", "Image": {"color": "sea"}})").Instantiate(_stage);
    const Handle<Node> node = wanted.Instantiate(_stage, Game::InnermostContainer());
    // Shown even if its template starts out inactive, and then run for one frame before the caller
    // gets it.
    node->SetActive(true);
    RunFrame();
    return node;
}

}
