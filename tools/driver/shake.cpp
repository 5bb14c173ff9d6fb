#include "core/data/quest_data.h"
#include "core/data/roadmap.h"
#include "core/services/story_config_service.h"
#include "core/services/story_provider.h"
#include "driver/command.h"
#include "driver/driver.h"
#include "driver/local_server.h"
#include "driver/player.h"
#include "driver/puzzle_access.h"
#include "driver/screen_tree.h"
#include "driver/visitor.h"
#include "driver/watchdog.h"
#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/render/screen.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/special/special_config_service.h"
#include "game/launch.h"
#include "kits/building/quest_progress.h"
#include "platform/platform_settings.h"
#include "puzzle/api/level_services.h"
#include "runtime/preferences.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pelagrin {

namespace {

constexpr const char* SettingsFile = "platform/settings.json";
/// Older than any version shipped: the account of a player who has played a shipped version is too new for it.
constexpr const char* OlderVersion = "0.9.0";
/// What the game logs at every start on a save that it cannot write.
constexpr const char* ReadOnlySaveError = "can't be written: this session's progress can't be kept";

/// Does everything that a restless player might, in rounds. After each round the game must still let a calm player
/// take a tile. That proof comes before any restart, which would hide a screen that has stopped answering.
class Shaker {
public:
    explicit Shaker(Driver& driver) : _driver(driver) {
        _visitor.InstallsUpdate = [this] { InstallUpdate(); };
    }
    Shaker(const Shaker&) = delete;
    Shaker& operator=(const Shaker&) = delete;
    /// Leaves the save writable and the phone as it was, for whatever comes after the run.
    ~Shaker();

    Json Run(double seconds);

private:
    struct Deed {
        int Weight;
        void (Shaker::*Do)();
    };

    void ShakeFor(double seconds);
    void DoSomething();
    void ProveAlive();
    void Interrupt();
    void BecomeAnotherPlayer();

    void TapControl();
    void Enter();
    void PressConsoleAction();
    void ServerOutage();
    void TapTile();
    void TapAnywhere();
    void TapInBurst();
    void Hammer();
    void Drag();
    void Type();
    void JumpDate();
    /// Into the window of the special story that the calendar gives the current month, or the next.
    void JumpIntoSpecialStory();
    void Minimize();
    void ChangeSurroundings();
    void PlayOn();
    void Play(int moves);
    void Idle();

    /// The phone that the game believes it runs on, and the version installed, from the next start on.
    void ChangePhone(Platform::RuntimePlatform platform, bool olderVersion);
    void InstallUpdate();
    /// The save's folder can no longer be written, as on a phone whose storage has failed, or can be again.
    void MakeSaveReadOnly();
    void MakeSaveWritable();

    bool Chance(double chance) { return _random.NextDouble() < chance; }
    /// Anywhere but on what the shake leaves alone.
    Vec2 AnyPoint();
    /// On a control, or on a tile, or failing that anywhere. The text says which.
    std::pair<Vec2, std::string> AnyControl();
    std::pair<Vec2, std::string> AnyTile();
    std::pair<Vec2, std::string> AnyTarget() { return Chance(0.6) ? AnyControl() : AnyTile(); }

    Driver& _driver;
    Random _random{Random::Shared().NextBits()};
    Watchdog _watchdog{_driver};
    Visitor _visitor{_driver, _watchdog, _random};
    /// As shipped, before the shake puts its own in their place.
    const Json _settings = Assets::ReadJson(SettingsFile);
    Platform::RuntimePlatform _platform = Platform::RuntimePlatform::Android;
    bool _olderVersion = false;
    bool _saveReadOnly = false;
};

constexpr std::string_view DeveloperBuild = R"({"$type": "BuildEnvironmentConfig", "buildEnvironment": "Development"})";

std::string TextOf(Vec2 point) {
    return fmt::format("{:.0f} {:.0f}", point.x, point.y);
}

Platform::PlatformSettings& Surroundings() {
    return *Game::InnermostContainer()->Resolve<Platform::PlatformSettings>();
}

Json Shaker::Run(double seconds) {
    while (_watchdog.Seconds() < seconds) {
        ShakeFor(std::min<double>(_random.Range(5.f, 60.f), seconds - _watchdog.Seconds()));
        ProveAlive();
        if (Chance(0.1))
            BecomeAnotherPlayer();
        else if (Chance(0.12))
            Interrupt();
    }
    _watchdog.Check();
    MakeSaveWritable();
    return _watchdog.Report();
}

void Shaker::ShakeFor(double seconds) {
    for (const double end = _watchdog.Seconds() + seconds; _watchdog.Seconds() < end; _watchdog.Check()) {
        DoSomething();
        if (Chance(0.05))
            _driver.RunSlowFrame(_random.Range(2, 40));
        else
            _driver.RunFrames(_random.Range(0, Chance(0.5) ? 6 : 40));
    }
}

void Shaker::DoSomething() {
    static constexpr Deed Deeds[] = {
        {30, &Shaker::TapControl},
        {5, &Shaker::Enter},
        {12, &Shaker::TapTile},
        {7, &Shaker::TapAnywhere},
        {12, &Shaker::TapInBurst},
        {8, &Shaker::Hammer},
        {5, &Shaker::Drag},
        {3, &Shaker::Type},
        {1, &Shaker::JumpDate},
        {1, &Shaker::Minimize},
        {1, &Shaker::ChangeSurroundings},
        {13, &Shaker::PlayOn},
        {2, &Shaker::Idle},
        {1, &Shaker::ServerOutage},
        {5, &Shaker::PressConsoleAction},
    };
    static constexpr int Total = [] {
        int total = 0;
        for (const Deed& deed : Deeds)
            total += deed.Weight;
        return total;
    }();
    int ticket = _random.Range(0, Total);
    for (const Deed& deed : Deeds) {
        if ((ticket -= deed.Weight) < 0)
            return (this->*deed.Do)();
    }
}

void Shaker::ProveAlive() {
    _watchdog.Note("calm down");
    Surroundings().Reachability = Platform::NetworkReachability::ReachableViaLocalAreaNetwork;
    if (LocalServer* server = _driver.OwnServer(); server && !server->IsRunning() && Chance(0.5)) {
        _watchdog.Note("start the server");
        server->Start();
    }
    _visitor.ReachTurn();
    // Often to the last few tiles or past them, so that the next round shakes a win and what follows it.
    Play(Chance(0.5) ? std::max(Count(TilesOnField()) + _random.Range(-8, 4), 1) : 3);
}

Shaker::~Shaker() {
    MakeSaveWritable();
    if (_platform != Platform::RuntimePlatform::Android || _olderVersion)
        ChangePhone(Platform::RuntimePlatform::Android, false);
}

void Shaker::Interrupt() {
    ShakeFor(_random.Range(0.f, 15.f));
    // The save's folder fails now and then, for a while.
    if (_saveReadOnly)
        MakeSaveWritable();
    else if (Chance(0.25))
        MakeSaveReadOnly();
    // The player goes over to a phone with an older installation of the game, and back; the account that a newer one
    // has used is too new for it.
    if (_olderVersion ? Chance(0.5) : Chance(0.4))
        ChangePhone(_platform, !_olderVersion);
    _watchdog.Note("restart");
    _driver.Restart();
}

void Shaker::ChangePhone(Platform::RuntimePlatform platform, bool olderVersion) {
    _platform = platform;
    _olderVersion = olderVersion;
    const bool asShipped = platform == Platform::RuntimePlatform::Android && !olderVersion;
    Json settings = _settings;
    settings.Set("Platform", std::string(ToString(platform)));
    if (olderVersion)
        settings.Set("AppVersion", OlderVersion);
    _watchdog.Note("change the phone", fmt::format("{}{}", ToString(platform), olderVersion ? ", an older game" : ""));
    _driver.OverlayFile(SettingsFile, asShipped ? std::nullopt : std::optional(settings.Dump()));
}

void Shaker::InstallUpdate() {
    _watchdog.Note("install the update");
    ChangePhone(_platform, false);
    _driver.Restart();
}

namespace {

/// Sets the folder's immutable flag, which holds even for the superuser, or clears it. False where the file system
/// or the user's rights do not allow it.
bool SetImmutable(const std::filesystem::path& folder, bool immutable) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(descriptor);
    return done;
}

}

void Shaker::MakeSaveReadOnly() {
    const std::filesystem::path& folder = _driver.DataFolder();
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // The superuser writes whatever the permissions say.
    if (access(folder.c_str(), W_OK) == 0 && !SetImmutable(folder, true)) {
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        return;
    }
    _saveReadOnly = true;
    _watchdog.Note("make the save read-only");
    _watchdog.Expect(ReadOnlySaveError);
}

void Shaker::MakeSaveWritable() {
    if (!_saveReadOnly)
        return;
    const std::filesystem::path& folder = _driver.DataFolder();
    SetImmutable(folder, false);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    _saveReadOnly = false;
    _watchdog.Note("make the save writable");
    _watchdog.Unexpect(ReadOnlySaveError);
}

/// As a player who has played the default story's first chapter through has it: each of its quests finished, with
/// every repair made, and each of its stages visited, so that the next chapter's first stage is the active one.
void FinishFirstChapter(Container& game) {
    using namespace Vantrel::Building;
    const auto roadmap = game.Resolve<Game::Features::ProgressSystem::IStoryDefaultRoadmapProgress>();
    const auto quests = game.Resolve<IStoryDefaultQuestProgress>();
    const Ref<Core::Data::MapperData> mapper =
        game.Resolve<Core::Services::IStoryProvider>()->MapperData(Core::Data::StoryType::Default);
    for (const Ref<Core::Data::Stage>& stage : roadmap->GetRoadmap()->Chapters.at(0)->Stages) {
        if (const Ref<Core::Data::QuestData> quest =
                stage->IsBuilding() ? mapper->GetQuestDataByID(stage->Id) : nullptr) {
            auto progress = Make<Progress>();
            progress->id = stage->Id;
            progress->status = QuestStatus::Finished;
            for (const Core::Data::QuestData::BlockData& block : quest->BlockSequence) {
                progress->blocks.push_back({.id = block.Id, .status = QuestBlockStatus::Finished});
                for (const Core::Data::QuestData::RepairChainData& chain : block.Chains) {
                    for (const Core::Data::QuestData::RepairData& repair : chain.Repairs) {
                        progress->repairs.push_back(
                            {.id = repair.Id, .status = RepairStatus::Complete, .hasBeenShowBefore = true});
                        progress->LastRepairID = repair.Id;
                    }
                }
            }
            quests->SaveProgress(progress, true);
        }
        roadmap->MarkStageVisited(stage->Id);
    }
}

void Shaker::BecomeAnotherPlayer() {
    constexpr int MostCoins = 30000;
    constexpr int MostEnergy = 2500;
    constexpr int MostTickets = 40;
    constexpr int CreatureKinds = 6;

    // Now and then one with the developer's console, which the shake then explores as it does the rest.
    const bool developer = Chance(0.15);
    MakeSaveWritable();
    // A new player, on a phone of one kind or the other, with the game as shipped.
    ChangePhone(Chance(0.5) ? Platform::RuntimePlatform::IPhonePlayer : Platform::RuntimePlatform::Android, false);
    _driver.OverlayFile("shell/build_environment.config.json",
                        developer ? std::optional<std::string>(DeveloperBuild) : std::nullopt);
    _driver.Restart(&Preferences::DeleteAll);
    _visitor.ReachTurn();
    const Ref<Container> game = Game::InnermostContainer();
    const auto main = game->Resolve<Mahjong::IMahjongSequenceManager>()->ActualSequence();
    const int passed = std::min(_random.Range(0, Chance(0.25) ? 12 : main->LevelsCount() + 10), main->LevelsCount());
    _watchdog.Note("become another player",
                   fmt::format("at level {}{}", passed + 1, developer ? ", with the console" : ""));
    main->SetLevelNumber(passed, true);
    // Often far enough in the story for the special one, which opens once its first chapter is done.
    if (passed > game->Resolve<Core::Services::IStoryConfigService>()->StoryUnlockAfterLevel() && Chance(0.6)) {
        _watchdog.Note("finish the story's first chapter");
        FinishFirstChapter(*game);
    }
    if (Chance(0.7))
        game->Resolve<Game::Features::ProgressSystem::ICoinProgress>()->AddCoins(_random.Range(1, MostCoins), "shake");
    // Enough, now and then, to buy much of the story.
    if (Chance(0.6))
        game->Resolve<Game::Features::ProgressSystem::IEnergyProgress>()->AddEnergies(_random.Range(1, MostEnergy));
    if (Chance(0.3))
        game->Resolve<Game::Features::ProgressSystem::ITicketsProgress>()->AddTickets(_random.Range(1, MostTickets));
    if (Chance(0.3))
        Preferences::SetInt("mock_slots_mechanic", _random.Range(1, CreatureKinds + 1));
    _driver.Restart();
}

/// The console's actions come only through `PressConsoleAction`, now and then, not with every random tap: most of them
/// force a state (end an event, show every popup, start the game over), which taps at random would do all the time.
/// Its strip that wins a level is never pressed.
bool IsSpared(const VisibleNode& node) {
    return node.Path.find("/DebugMenu/Safe/Panel/PageArea/") != std::string::npos ||
           node.Path.ends_with("DebugRoot/Safe/AutoWin");
}

/// What ends the run by design, or takes the run out of what a player could do: deleting everything quits; the free
/// camera moves the camera under the taps and the tiles off the screen.
bool IsRunEnding(const VisibleNode& node) {
    constexpr std::array Ending{"/DeleteAll", "/FreeCamera"};
    return std::ranges::any_of(Ending, [&node](const char* name) {
        return node.Path.ends_with(name) || node.Path.find(std::string(name) + "/") != std::string::npos;
    });
}

std::vector<VisibleNode> ShakeableControls() {
    std::vector<VisibleNode> controls = TappableControls();
    std::erase_if(controls, &IsSpared);
    return controls;
}

bool ConsoleIsOpen() {
    return std::ranges::any_of(
        TappableControls(), [](const VisibleNode& node) { return node.Path.find("/DebugMenu/") != std::string::npos; });
}

bool LandsOnSpared(Vec2 point) {
    const std::vector<VisibleNode> controls = TappableControls();
    return std::ranges::any_of(
        controls, [point](const VisibleNode& node) { return IsSpared(node) && node.Bounds.Contains(point); });
}

Vec2 Shaker::AnyPoint() {
    std::vector<VisibleNode> spared = TappableControls();
    std::erase_if(spared, [](const VisibleNode& node) { return !IsSpared(node); });
    Vec2 point;
    for (int attempt = 0; attempt < 20; ++attempt) {
        point = {_random.Range(0.f, Screen::Width()), _random.Range(0.f, Screen::Height())};
        if (std::ranges::none_of(spared, [point](const VisibleNode& node) { return node.Bounds.Contains(point); }))
            break;
    }
    return point;
}

std::pair<Vec2, std::string> Shaker::AnyControl() {
    if (const std::vector<VisibleNode> controls = ShakeableControls(); !controls.empty()) {
        const VisibleNode control = _random.Pick(controls);
        return {control.Bounds.Center(), control.Path};
    }
    const Vec2 point = AnyPoint();
    return {point, TextOf(point)};
}

std::pair<Vec2, std::string> Shaker::AnyTile() {
    Mahjong::ChipList tiles = Chance(0.7) ? TakeableTiles() : TilesOnField();
    // A tile under the console's page would be a tap on one of its actions, such as the free camera.
    if (ConsoleIsOpen())
        std::erase_if(tiles, [](const Handle<Mahjong::IChip>& tile) { return LandsOnSpared(TapPointOf(*tile)); });
    if (tiles.empty())
        return AnyControl();
    const Handle<Mahjong::IChip> tile = _random.Pick(tiles);
    return {TapPointOf(*tile), "tile " + tile->Guid.Value};
}

void Shaker::TapControl() {
    const auto [point, name] = AnyControl();
    _watchdog.Note("tap", name);
    _driver.TapAt(point);
}

/// A way into a feature: a button of the main screen or the status bar, a mark of the story's stage, the special
/// story's and the ticket sale's buttons, the sign-in and its methods, or the console's button and its tabs. Among all
/// the controls that a popup may show, these would come up too seldom to lead far.
void Shaker::Enter() {
    std::vector<VisibleNode> entries = ShakeableControls();
    std::erase_if(entries, [](const VisibleNode& node) {
        return std::ranges::none_of(std::array{"/MainScreen/", "/StatusBar/", "Mark", "DebugButton", "Tab", "Special",
                                               "TicketSale", "Column/Login", "/Methods/"},
                                    [&node](const char* part) { return node.Path.find(part) != std::string::npos; });
    });
    if (entries.empty())
        return TapControl();
    const VisibleNode entry = _random.Pick(entries);
    _watchdog.Note("enter", entry.Path);
    _driver.TapAt(entry.Bounds.Center());
}

/// Opens the console when it is closed, chooses a page and presses one of its actions, as a developer who knows only
/// their labels would. Pages scroll, so it may first drag the page.
void Shaker::PressConsoleAction() {
    if (!ConsoleIsOpen()) {
        if (!Visitor::CanTap("DebugButton"))
            return;
        _visitor.TryTap("DebugButton");
        _driver.Wait(0.5);
    }
    std::vector<VisibleNode> tabs = TappableControls();
    std::erase_if(tabs, [](const VisibleNode& node) {
        return !node.Path.ends_with("Tab") || node.Path.find("/TabRow/") == std::string::npos;
    });
    if (tabs.empty())
        return;
    const VisibleNode tab = _random.Pick(tabs);
    _watchdog.Note("console page", tab.Path);
    _driver.TapAt(tab.Bounds.Center());
    _driver.Wait(0.3);
    const auto actions = [] {
        std::vector<VisibleNode> found = TappableControls();
        std::erase_if(found, [](const VisibleNode& node) {
            return node.Path.find("/DebugMenu/Safe/Panel/PageArea/") == std::string::npos || IsRunEnding(node);
        });
        return found;
    };
    std::vector<VisibleNode> found = actions();
    if (!found.empty() && Chance(0.4)) {
        const Rect area = found.front().Bounds;
        const Vec2 from{Screen::Width() / 2, area.Y + area.Height / 2 + _random.Range(100.f, 300.f)};
        _driver.Drag(from, from - Vec2(0, _random.Range(-400.f, 600.f)), 0.3);
        _driver.Wait(0.5);
        found = actions();
    }
    if (found.empty())
        return;
    const VisibleNode action = _random.Pick(found);
    _watchdog.Note("console action", action.Path);
    _driver.TapAt(action.Bounds.Center());
}

/// The game server goes down, at once or in order, or comes back, when the driver runs one of its own.
void Shaker::ServerOutage() {
    LocalServer* server = _driver.OwnServer();
    if (!server)
        return;
    if (server->IsRunning()) {
        const bool abruptly = Chance(0.5);
        _watchdog.Note(abruptly ? "kill the server" : "stop the server");
        server->Stop(abruptly);
    } else {
        _watchdog.Note("start the server");
        server->Start();
    }
}

void Shaker::TapTile() {
    const auto [point, name] = AnyTile();
    _watchdog.Note("tap", name);
    _driver.TapAt(point);
}

void Shaker::TapAnywhere() {
    const Vec2 point = AnyPoint();
    _watchdog.Note("tap", TextOf(point));
    _driver.TapAt(point);
}

/// The targets are chosen beforehand, as a hand does: the later taps land on whatever the first has made of the screen.
/// A quick tap on one of the console's tabs would open its page under the taps that follow in the same frames.
void Shaker::TapInBurst() {
    if (ConsoleIsOpen())
        return TapControl();
    std::vector targets{AnyTarget()};
    for (int more = _random.Range(1, 6); more > 0; --more)
        targets.push_back(Chance(0.4) ? targets.back() : AnyTarget());
    for (const auto& [point, name] : targets) {
        // A tab of the console opens its page under the taps that follow.
        if (LandsOnSpared(point))
            continue;
        _watchdog.Note("quick tap", name);
        _driver.Press(point);
        _driver.Release();
        // The console's menu comes up over what the taps after it were meant for.
        if (name.find("DebugButton") != std::string::npos)
            break;
    }
}

/// Each tap goes to what can be tapped in that very frame, which finds buttons that stay live while their screen goes.
void Shaker::Hammer() {
    if (ConsoleIsOpen())
        return TapControl();
    for (int taps = _random.Range(4, 40); taps > 0; --taps) {
        const auto [point, name] = AnyTarget();
        _watchdog.Note("quick tap", name);
        _driver.Press(point);
        _driver.Release();
        if (name.find("DebugButton") != std::string::npos)
            break;
    }
}

void Shaker::Drag() {
    const auto [from, name] = AnyTarget();
    const Vec2 to = Chance(0.3) ? from : Chance(0.5) ? AnyTarget().first : AnyPoint();
    _watchdog.Note("drag", name + " to " + TextOf(to));
    _driver.Drag(from, to, _random.Range(0.f, 1.5f));
}

void Shaker::Type() {
    static const std::vector<std::string> keys{"Escape", "Return", "Backspace", "Delete",
                                               "Left",   "Right",  "Home",      "F1"};
    static const std::vector<std::string> texts{"Ann", " ", "<b>{0}", "\"\\", "Ёж", "海鸥", "🐢", std::string(80, 'W')};

    const bool isKey = Chance(0.5);
    const std::string text = _random.Pick(isKey ? keys : texts);
    _watchdog.Note("type", text);
    if (isKey)
        _driver.PressKey(text);
    else
        _driver.Type(text);
}

void Shaker::JumpDate() {
    constexpr std::array Hours{0.1f, 1.f, 30.f, 24 * 10.f, 24 * 400.f};

    if (Chance(0.15))
        return JumpIntoSpecialStory();
    const double hours = _random.Pick(Hours) * _random.Value() * (Chance(0.35) ? -1 : 1);
    _watchdog.Note("jump the date", fmt::format("{:+.2f} h", hours));
    Clock::Advance(TimeSpan::FromHours(hours));
}

void Shaker::JumpIntoSpecialStory() {
    const Ref<Container> game = Game::InnermostContainer();
    const auto special = game ? game->TryResolve<Game::Features::Story::IStorySpecialConfigService>() : nullptr;
    if (!special || special->Config().MapData.empty())
        return;
    const Core::Data::StorySpecialMapData& entry = _random.Pick(special->Config().MapData);
    const DateTime now = DateTime::Now();
    Game::Features::Story::SpecialWindow window = Game::Features::Story::WindowOf(entry, now);
    if (window.End <= now)
        window = Game::Features::Story::WindowOf(entry, DateTime(now.Year(), now.Month(), 1).AddDays(35));
    const DateTime moment = window.Start + (window.End - window.Start) * _random.Value();
    _watchdog.Note("jump into the special story", fmt::format("{:+.2f} h", (moment - now).TotalHours()));
    Clock::Advance(moment - now);
}

void Shaker::Minimize() {
    _watchdog.Note("minimize");
    Engine::OnFocusChanged().Invoke(false);
    Engine::OnPauseChanged().Invoke(true);
    JumpDate();
    Engine::OnPauseChanged().Invoke(false);
    Engine::OnFocusChanged().Invoke(true);
}

void Shaker::ChangeSurroundings() {
    using enum Platform::NetworkReachability;
    constexpr std::array Sizes{Vec2Int(1080, 1920), Vec2Int(540, 960), Vec2Int(540, 1260), Vec2Int(768, 1024)};

    const bool online = Chance(0.7);
    const Vec2Int size = _random.Pick(Sizes);
    Surroundings().Reachability = online ? ReachableViaLocalAreaNetwork : NotReachable;
    Surroundings().Ads = Chance(0.6) ? Platform::AdOutcome::Watched : _random.Pick(EnumValues<Platform::AdOutcome>());
    Screen::SetSize(size);
    _watchdog.Note("change the surroundings", fmt::format("{}, advertisements {}, {}", online ? "online" : "offline",
                                                          ToString(Surroundings().Ads), TextOf(size)));
}

void Shaker::PlayOn() {
    if (TakeableTiles().empty())
        return;
    _watchdog.Note("play on");
    Play(_random.Range(1, 12));
}

void Shaker::Play(int moves) {
    // A player puts the console away to play.
    if (ConsoleIsOpen() && _visitor.TryTap("DebugMenu/Safe/Panel/Close"))
        _driver.Wait(0.5);
    std::optional<PlayResult> result = PlayMoves(_driver, moves);
    // A popup may come up during play, such as a level's lesson that waited for the popups that the console showed: a
    // calm player answers it before the level counts as stopped.
    if (result == PlayResult::stuck) {
        _watchdog.Note("answer what came up");
        _visitor.ReachTurn();
        result = PlayMoves(_driver, moves);
    }
    if (result)
        _watchdog.Note(std::string(ToString(*result)));
    if (result == PlayResult::stuck)
        _watchdog.Fail("the level has come to a standstill");
}

void Shaker::Idle() {
    _watchdog.Note("idle");
    _driver.Wait(_random.Range(1.f, Chance(0.1) ? 40.f : 6.f));
}

Json RunShake(Driver& driver, CommandArguments& arguments) {
    return Shaker(driver).Run(arguments.Number());
}

/// `become LEVELS [COINS]`: the player has passed that many levels, and has those coins too, from the next start on.
/// For a look at what only a player further on meets.
Json Become(Driver& driver, CommandArguments& arguments) {
    const int passed = static_cast<int>(arguments.Number());
    const int coins = arguments.IsEmpty() ? 0 : static_cast<int>(arguments.Number());
    const Ref<Container> game = Game::InnermostContainer();
    if (!game || !game->TryResolve<Mahjong::IMahjongSequenceManager>())
        throw std::runtime_error("the game has not finished loading");
    game->Resolve<Mahjong::IMahjongSequenceManager>()->ActualSequence()->SetLevelNumber(passed, true);
    if (coins > 0)
        game->Resolve<Game::Features::ProgressSystem::ICoinProgress>()->AddCoins(coins, "driver");
    driver.Restart();
    return {};
}

const DriverCommand shake("shake", &RunShake);
const DriverCommand become("become", &Become);

}

}
