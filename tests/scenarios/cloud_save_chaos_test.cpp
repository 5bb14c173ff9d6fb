// A randomized run of the cloud save over three devices, against the local server and a real Nakama (when `NAKAMA`
// names one). Devices one and two share an account by their device's identifier; device three has its own, and on
// the local server it and device one sign in and out with the first test identity, whose silent sign-in may lapse.
// A seed picks each step: levels won and lost, quits and starts, the phone offline and back, the server answering
// late, never or breaking off mid-answer (through a proxy), the server killed and started again, another device's
// write. After every step the accounts' copies, read through the server's storage API, are held to what the cloud
// save promises; a failing seed prints itself and the command that replays it.
//
// CI runs a few seeds. `CLOUD_SAVE_CHAOS_SEEDS=1-200` (or `=17`, or `=3,9,12`) runs others, `CLOUD_SAVE_CHAOS_STEPS`
// sets the steps of each.
#include "driver/puzzle_access.h"
#include "driver/visitor.h"
#include "driver/watchdog.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/server/account.h"
#include "game/features/server/cloud_save.h"
#include "game/services/analytics/content_serial_numbers.h"
#include "kits/building/quest_progress.h"
#include "platform/desktop/desktop_google_sign_in.h"
#include "platform/platform_installer.h"
#include "platform/platform_settings.h"
#include "puzzle/api/progress.h"
#include "puzzle/game/auto_win_handler.h"
#include "runtime/files.h"
#include "runtime/strings.h"
#include "scenarios/local_server.h"
#include "scenarios/main_screen_scenario.h"
#include "scenarios/storage_reader.h"
#include "support/slow_servers.h"

#include <csignal>
#include <cstdlib>
#include <deque>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <random>
#include <sstream>

namespace Pelagrin::Game {
namespace {

using namespace Features::Server;

/// The seeds to run: `CLOUD_SAVE_CHAOS_SEEDS`, else CI's.
std::vector<unsigned> Seeds(std::vector<unsigned> ci) {
    const char* text = std::getenv("CLOUD_SAVE_CHAOS_SEEDS");
    if (!text || !*text)
        return ci;
    std::vector<unsigned> seeds;
    std::stringstream list(text);
    for (std::string part; std::getline(list, part, ',');) {
        const size_t dash = part.find('-');
        const unsigned first = static_cast<unsigned>(std::stoul(part.substr(0, dash)));
        const unsigned last =
            dash == std::string::npos ? first : static_cast<unsigned>(std::stoul(part.substr(dash + 1)));
        for (unsigned seed = first; seed <= last; ++seed)
            seeds.push_back(seed);
    }
    return seeds;
}
int Steps(int ci) {
    const char* text = std::getenv("CLOUD_SAVE_CHAOS_STEPS");
    return text && *text ? std::max(std::atoi(text), 1) : ci;
}

/// How far a save has come, as the game weighs two at a start: the level, then the active stage on the roadmap
/// (-1 before it), then the last repair bought there (-1 for none).
struct Fullness {
    int Level = 0;
    int Stage = -1;
    int Repair = -1;
    auto operator<=>(const Fullness&) const = default;
    std::string Describe() const { return fmt::format("level {} (stage {}, repair {})", Level, Stage, Repair); }
};

/// What the run knows of one device: its save, the account it plays as, and what was won on it.
struct Device {
    std::string Name;
    /// The account of its own identifier: "one" or "three".
    std::string OwnAccount;
    bool SignsIn = false;
    Files::TemporaryFolder Save;
    /// The account it plays as, whether it has a session or not.
    std::string Account;
    bool SignedInWithIdentity = false;
    /// Google's silent sign-in has lapsed: the identity's file is kept aside here.
    std::optional<std::string> LapsedIdentity;
    /// How far its own save has come, which only a fuller copy of the same account may move, and only forwards.
    Fullness Floor;
    /// The next level after the last one won on it, by the account it was played as.
    std::map<std::string, int> WonAs;
};

/// A broken promise, with the step that broke it.
struct Broken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CloudSaveChaos : public MainScreenScenario, public testing::WithParamInterface<ServerKind> {
protected:
    void SetUp() override {
        if (GetParam() == ServerKind::Nakama && !NakamaServer::Program())
            GTEST_SKIP() << NoNakama;
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
              {R"("PlayerSaveAfterLevel": 20)", fmt::format(R"("PlayerSaveAfterLevel": {})", SignInAfterLevel)},
              {R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 10000)"},
              {R"("ShowBubbleAdsAfterLevel": 16)", R"("ShowBubbleAdsAfterLevel": 10000)"}})
            Patch("remote/ftue_config.json", from, to);
        // A call without an answer gives up sooner, so that a run meets many of them.
        Patch("platform/server.json", R"("TimeoutSeconds": 15)", R"("TimeoutSeconds": 5)");
    }

    /// Runs the seeds, each with a fresh set of devices (and, on the local server, a fresh server), and fails with
    /// every seed that broke a promise.
    void RunSeeds(const std::vector<unsigned>& seeds, int steps) {
        // A Nakama whose starter has died fails its seed, not the whole process at the next command.
        std::signal(SIGPIPE, SIG_IGN);
        std::vector<std::string> failed;
        for (const unsigned seed : seeds) {
            bool held = false;
            try {
                RunSeed(seed, steps);
                held = true;
                std::cerr << "[cloud save chaos on " << ToString(GetParam()) << "] seed " << seed << " holds\n";
            } catch (const std::exception& broken) {
                const std::string replay =
                    fmt::format("CLOUD_SAVE_CHAOS_SEEDS={} CLOUD_SAVE_CHAOS_STEPS={} build/asan/bin/scenarios_tests "
                                "--gtest_filter='*CloudSaveChaos*{}'",
                                seed, steps, ToString(GetParam()));
                failed.push_back(std::to_string(seed));
                ADD_FAILURE() << "seed " << seed << " on " << ToString(GetParam()) << ": " << broken.what()
                              << "\nsteps:\n"
                              << _journal << "replay: " << replay;
            }
            _driver.reset();
            _devices.clear();
            _proxy.reset();
            // Nakama serves seed after seed, unless a seed left it broken.
            if (GetParam() == ServerKind::Local || !held)
                _server.reset();
        }
        RecordProperty("seeds", static_cast<int>(seeds.size()));
        std::cerr << "[cloud save chaos on " << ToString(GetParam()) << "] seeds " << seeds.size() << ", failed "
                  << failed.size() << (failed.empty() ? "" : ": ") << fmt::format("{}", fmt::join(failed, ",")) << "\n";
    }

    void RunSeed(unsigned seed, int steps) {
        _journal.clear();
        _random.seed(seed);
        _seed = seed;
        if (!_server)
            _server = StartGameServer(GetParam());
        else if (!_server->IsRunning())
            _server->Start();
        _proxy.emplace(_server->Port());
        _reader.emplace(_server->Port(), _server->Key());
        _accounts.clear();
        _lastStored.clear();
        _legit.clear();
        _identityAccount.reset();
        _identityToken.clear();
        // Device identifiers of the seed's own, so that seeds on one Nakama never share an account.
        std::random_device entropy;
        const std::string tag = fmt::format("{:08x}{:08x}{:08x}", seed, entropy(), entropy());
        _ids = {{"one", tag + "00000001"}, {"three", tag + "00000003"}};
        const bool identities = GetParam() == ServerKind::Local;
        for (const auto& [name, account, signsIn] : {std::tuple{"device one", "one", identities},
                                                     {"device two", "one", false},
                                                     {"device three", "three", identities}}) {
            Device& device = _devices.emplace_back();
            device.Name = name;
            device.OwnAccount = device.Account = account;
            device.SignsIn = signsIn;
            Files::WriteText(device.Save.Path() / AccountFiles::DEVICE_ID_FILE, _ids.at(account));
        }
        _running = nullptr;
        Open(_devices[0]);
        for (int step = 1; step <= steps; ++step) {
            _step = step;
            TakeStep();
            Check();
        }
        _step = steps + 1;
        Settle();
    }

    // The steps.

    void TakeStep() {
        Device& device = *_running;
        const double roll = std::uniform_real_distribution(0.0, 1.0)(_random);
        const auto pick = [&](int count) { return std::uniform_int_distribution(0, count - 1)(_random); };
        if (roll < 0.30) {
            Note(device, "wins a level");
            const bool written = pick(5) == 0 && _server->IsRunning();
            PlayLevel(device, true, written);
        } else if (roll < 0.38) {
            Note(device, "loses a level");
            PlayLevel(device, false, false);
        } else if (roll < 0.46) {
            Note(device, "quits and starts again");
            Open(device);
        } else if (roll < 0.58) {
            Device& other = _devices[static_cast<size_t>(pick(static_cast<int>(_devices.size())))];
            Note(other, "starts (the other devices are quit)");
            Open(other);
        } else if (roll < 0.63) {
            const bool online = pick(2) == 0;
            Note(device, online ? "goes online" : "goes offline");
            Do(online ? "network on" : "network off");
        } else if (roll < 0.73) {
            const int mode = pick(4);
            _proxy->Mode = static_cast<FaultyProxy::Answers>(mode);
            _proxy->Delay = std::chrono::milliseconds(std::uniform_int_distribution(500, 3000)(_random));
            Note(device, std::array{"the server answers again", "the server answers late", "the server never answers",
                                    "the server breaks off its answers"}[mode]);
        } else if (roll < 0.79) {
            if (_server->IsRunning()) {
                Note(device, "the server is killed");
                _server->Stop(true);
            } else {
                Note(device, "the server is started again");
                _server->Start();
            }
        } else if (roll < 0.85) {
            if (_server->IsRunning()) {
                Note(device, "another device of its account writes a fuller copy");
                AnotherDeviceWrites(device.Account);
            }
        } else if (roll < 0.90 && device.SignsIn && device.SignedInWithIdentity && !device.LapsedIdentity) {
            Note(device, "Google's silent sign-in lapses, and the server restarts");
            Lapse(device);
        } else if (roll < 0.96 && device.SignsIn && (!device.SignedInWithIdentity || device.LapsedIdentity)) {
            Note(device, "signs in with Google");
            SignInWithIdentity(device);
        } else if (device.SignsIn && device.SignedInWithIdentity && !device.LapsedIdentity) {
            Note(device, "signs out of Google");
            SignOut(device);
        } else {
            Note(device, "waits");
            _driver->Wait(2);
        }
        Observe(device);
    }

    /// Quits the running game, if any, and starts the device's, as the player opens it.
    void Open(Device& device) {
        _driver.reset();
        ConnectionModel::Client = nullptr;
        _running = &device;
        Start({.Data = device.Save.Path(),
               .Overlay = OverlayFolder(),
               .Server = _proxy->Address(),
               .ServerKey = _server->Key(),
               .Seed = _seed * 10 + _step});
        AwaitState("GameState");
        Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Answer = Platform::SignInAnswer::Pick;
        Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Pick = 0;
        if (_identityToken.empty())
            _identityToken = Platform::DesktopGoogleSignIn::TokenOf(
                Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Identities[0]);
        ReachMainScreen();
        if (const Fullness now = OnDevice(); now < device.Floor)
            throw Broken(fmt::format("{}'s own save went back from {} to {} at its start", device.Name,
                                     device.Floor.Describe(), now.Describe()));
    }

    /// As a calm player goes on to the main screen, answering what comes. A player who presses on into the next
    /// level from a popup wins it first.
    void ReachMainScreen() {
        Watchdog watchdog(*_driver);
        // A lapsed identity asks the player to sign in again.
        watchdog.Expect("Sign in required");
        Random random(_seed);
        bool won = false;
        for (int level = 0;; ++level) {
            Visitor(*_driver, watchdog, random).Reach("the main screen", [] {
                return (DescribeGame().State == "GameState" && CanPress("GoMahjongButton/Play") &&
                        CanPress("Bar/Settings")) ||
                       (DescribeGame().State == "MahjongState" && !TakeableTiles().empty());
            });
            if (DescribeGame().State == "GameState") {
                if (won && _running)
                    _running->WonAs[_running->Account] = std::max(_running->WonAs[_running->Account], Level());
                return;
            }
            if (level == 6)
                throw std::runtime_error("The main screen keeps leading into levels");
            ::Mahjong::Game::AutoWinHandler::Instance()->Request();
            AwaitLevelEnd();
            won = true;
        }
    }

    void AwaitLevelEnd() {
        Await(
            "the level's end",
            [] {
                return DescribeGame().State != "MahjongState" || Visitor::CanTap("WinScreen/Continue") ||
                       Visitor::CanTap("Continue") || IsVisible("RetryPopup/Panel");
            },
            60);
    }

    /// Plays the next level to its end, won or lost; another device of the account may write while it runs.
    void PlayLevel(Device& device, bool win, bool anotherDeviceWrites) {
        for (const auto tutorial : EnumValues<::Mahjong::API::TutorialTypes>())
            Resolve<::Mahjong::API::IMahjongProgress>()->MarkTutorialViewed(tutorial);
        Hearts()->MakeFull(Core::Data::HeartsRestoreType::Debug);
        // Play may find a fuller copy and start the game over on it instead: the player then presses Play again.
        for (int attempt = 0; DescribeGame().State != "MahjongState"; ++attempt) {
            if (attempt == 3)
                throw std::runtime_error("Play never starts a level");
            ReachMainScreen();
            _driver->Wait(0.5);
            // The visitor may have pressed Play on its way here, and that level may be starting now.
            if (DescribeGame().State == "GameState" && CanPress("GoMahjongButton/Play"))
                _driver->Tap("GoMahjongButton/Play");
            _driver->WaitUntil([] { return DescribeGame().State == "MahjongState"; }, 40);
        }
        // A level against the clock starts at the player's tap on its start screen.
        Await(
            "the level's board", [] { return !TakeableTiles().empty() || Visitor::CanTap("TimerStart/Continue"); }, 40);
        if (Visitor::CanTap("TimerStart/Continue")) {
            _driver->Tap("TimerStart/Continue");
            Await("the level's board after its start screen", [] { return !TakeableTiles().empty(); }, 40);
        }
        if (anotherDeviceWrites)
            AnotherDeviceWrites(device.Account);
        if (win) {
            ::Mahjong::Game::AutoWinHandler::Instance()->Request();
            AwaitLevelEnd();
        } else if (!FillTheRowAtRandom()) {
            // The tiles took three of a kind all the way: a win after all.
            win = true;
        }
        ReachMainScreen();
        if (win)
            device.WonAs[device.Account] = std::max(device.WonAs[device.Account], Level());
    }

    /// Takes free tiles, fewest of a kind first, until the row is full and the continue popup asks; then gives up the
    /// level. False when the level could not be lost so.
    bool FillTheRowAtRandom() {
        std::map<std::string, int> taken;
        for (int tap = 0; tap < 60 && !IsVisible("ContinuePopup/Panel"); ++tap) {
            if (DescribeGame().State != "MahjongState")
                return false;
            const Json board = Do("board");
            std::vector<const Json*> free;
            for (const Json& tile : board.At("tiles").Items())
                if (tile.At("free").AsBool())
                    free.push_back(&tile);
            if (free.empty()) {
                _driver->Wait(1);
                continue;
            }
            std::ranges::stable_sort(free, {}, [&](const Json* tile) { return taken[tile->At("type").AsString()]; });
            ++taken[free.front()->At("type").AsString()];
            _driver->TapAt({free.front()->At("x").AsFloat(), free.front()->At("y").AsFloat()});
            _driver->Wait(0.8);
        }
        if (!IsVisible("ContinuePopup/Panel")) {
            if (const auto* handler = ::Mahjong::Game::AutoWinHandler::Instance())
                handler->Request();
            AwaitLevelEnd();
            return false;
        }
        while (IsVisible("ContinuePopup/Panel"))
            TapAndWait("ContinuePopup/Close");
        // The last tap may have made three of a kind that cleared the board: a win after all.
        Await("the retry popup or the level's win", [] {
            return IsVisible("RetryPopup/Panel") || Visitor::CanTap("WinScreen/Continue") ||
                   DescribeGame().State != "MahjongState";
        });
        if (!IsVisible("RetryPopup/Panel")) {
            AwaitLevelEnd();
            return false;
        }
        _driver->Wait(1);
        TapAndWait("RetryPopup/Close");
        return true;
    }

    /// Another device of the account has played on: it writes a copy further on over the one it read.
    void AnotherDeviceWrites(const std::string& account) {
        const auto signedIn = SignedIn(account);
        const auto copy = signedIn ? _reader->Read(*signedIn) : std::nullopt;
        if (!copy || copy->Version.empty())
            return;
        Json progress = copy->Progress;
        const int level = copy->Level + std::uniform_int_distribution(1, 30)(_random);
        progress.Set("MahjongLevel", level);
        if (_reader->Write(*signedIn, progress, copy->Version)) {
            _legit[account] = std::max(_legit[account], level);
            Note(*_running, fmt::format("(the copy of {} is now at level {})", account, level));
        }
    }

    void Lapse(Device& device) {
        const auto file = device.Save.Path() / "google_account";
        device.LapsedIdentity = Files::TryReadText(file).value_or("");
        std::filesystem::remove(file);
        _server->Stop(true);
        _server->Start();
        Open(device);
    }

    void SignInWithIdentity(Device& device) {
        Good();
        if (device.LapsedIdentity)
            Files::WriteText(device.Save.Path() / "google_account", *device.LapsedIdentity);
        device.LapsedIdentity.reset();
        Open(device);
        if (DeviceSignedIn(device))
            return;
        OpenLoginPopup();
        Press("LoginPopup/Panel/Methods/Google");
        Await("the sign-in's outcome", [&] { return ContainsText(Popup(), "Congratulations!"); }, 90);
        Press("LoginPopup/Panel/Big");
        const std::string before = device.Account;
        if (!_identityAccount)
            _identityAccount = device.Account;
        device.Account = *_identityAccount;
        device.SignedInWithIdentity = true;
        _driver->Wait(3);
        if (IsVisible("LoginPopup/Panel/Close"))
            Press("LoginPopup/Panel/Close");
        AwaitState("GameState");
        ReachMainScreen();
        if (device.Account != before)
            device.Floor = {};
    }

    /// A start after a lapse that Google's sign-in came back from may find the player signed in with it already. A
    /// session alone does not tell: the device's own identifier may reach the same account.
    bool DeviceSignedIn(Device& device) {
        if (!device.SignedInWithIdentity)
            return false;
        _driver->Wait(2);
        return ConnectionModel::Session != nullptr &&
               Resolve<IServerGlobalLoginService>()->IsServiceLoggedIn(LoginServiceName::Google);
    }

    void SignOut(Device& device) {
        Good();
        // A start anew, as the client keeps away from a server that gave no answer for a while.
        Open(device);
        OpenLoginPopup();
        Await("the main state", [&] { return ContainsText(Popup(), "Sign out"); });
        Press("LoginPopup/Panel/Methods/Google");
        Await("the question", [&] { return ContainsText(Popup(), "Sign out?"); });
        Press("LoginPopup/Panel/YesNo/Yes");
        Await("the outcome", [&] { return ContainsText(Popup(), "Signed out"); }, 90);
        Press("LoginPopup/Panel/Big");
        _driver->Wait(3);
        if (IsVisible("LoginPopup/Panel/Close"))
            Press("LoginPopup/Panel/Close");
        AwaitState("GameState");
        ReachMainScreen();
        device.SignedInWithIdentity = false;
        if (device.Account != device.OwnAccount)
            device.Floor = {};
        device.Account = device.OwnAccount;
    }

    void OpenLoginPopup() {
        ReachMainScreen();
        TapAndWait("Bar/Settings");
        TapAndWait("MenuPopup/Drawer/Column/Login");
        AwaitView("ILoginPopupView");
        _driver->Wait(1);
    }
    std::string Popup() { return Do("tree LoginPopup").Dump(); }
    void Press(const std::string& path) {
        Await(path, [&] { return CanPress(path); }, 60);
        _driver->Wait(0.5);
        _driver->Tap(path);
        _driver->Wait(1);
    }

    /// The network and the server as they should be: what a sign-in needs to be told apart from its failures.
    void Good() {
        _proxy->Mode = FaultyProxy::Answers::Pass;
        if (!_server->IsRunning())
            _server->Start();
        if (_running && _driver)
            Do("network on");
    }

    // The checks.

    /// What the device shows now counts as the progress of the account it plays as.
    void Observe(Device& device) {
        if (_running != &device || !_driver)
            return;
        const Fullness now = OnDevice();
        if (now < device.Floor)
            throw Broken(fmt::format("{}'s own save went back from {} to {} on {}", device.Name,
                                     device.Floor.Describe(), now.Describe(), device.Account));
        device.Floor = now;
        _legit[device.Account] = std::max(_legit[device.Account], now.Level);
    }

    /// The account's session in the storage API, once the server knows it.
    std::optional<StorageReader::Account> SignedIn(const std::string& account) {
        if (const auto known = _accounts.find(account); known != _accounts.end()) {
            // A restarted server refuses its tokens: sign in again.
            if (_reader->Read(known->second))
                return known->second;
        }
        auto signedIn = _reader->SignInByDevice(_ids.at(account));
        if (signedIn)
            _accounts[account] = *signedIn;
        return signedIn;
    }

    void Check() {
        if (!_server->IsRunning())
            return;
        for (const auto& [account, id] : _ids) {
            const auto signedIn = SignedIn(account);
            const auto copy = signedIn ? _reader->Read(*signedIn) : std::nullopt;
            if (!copy || copy->Version.empty())
                continue;
            const Fullness stored = Of(*copy);
            if (const auto last = _lastStored.find(account); last != _lastStored.end() && stored < last->second)
                throw Broken(fmt::format("the copy of {} went back from {} to {}", account, last->second.Describe(),
                                         stored.Describe()));
            if (copy->Level > std::max(_legit[account], 1))
                throw Broken(fmt::format("the copy of {} holds level {}, though no device got further than {} while "
                                         "it played as {}: progress made as another account",
                                         account, copy->Level, _legit[account], account));
            _lastStored[account] = stored;
        }
    }

    /// Every device online with a good server, started in turn: each level won on a device is in the copy of the
    /// account it was played as, and on the device after its start.
    void Settle() {
        Note(*_running, "the network and the server are good again; every device starts in turn");
        Good();
        for (Device& device : _devices) {
            if (device.LapsedIdentity) {
                Files::WriteText(device.Save.Path() / "google_account", *device.LapsedIdentity);
                device.LapsedIdentity.reset();
            }
            Open(device);
            _driver->Wait(6);
            Observe(device);
            if (const auto won = device.WonAs.find(device.Account); won != device.WonAs.end() && Level() < won->second)
                throw Broken(fmt::format("{} is at level {} after its start, though it won up to {} as {}", device.Name,
                                         Level(), won->second, device.Account));
            Check();
        }
        for (Device& device : _devices)
            for (const auto& [account, won] : device.WonAs) {
                // The first sign-in comes once the level of the sign-in has been won.
                if (won <= SignInAfterLevel + 1)
                    continue;
                const auto signedIn = SignedIn(account);
                const auto copy = signedIn ? _reader->Read(*signedIn) : std::nullopt;
                if (!copy || copy->Level < won)
                    throw Broken(fmt::format("the copy of {} is at level {}, though {} won up to {} as {}", account,
                                             copy ? copy->Level : -1, device.Name, won, account));
            }
    }

    void Note(const Device& device, const std::string& what) {
        _journal += fmt::format("  {:>2}. {}: {}\n", _step, device.Name, what);
    }
    static constexpr int SignInAfterLevel = 2;
    static int Level() { return Resolve<::Mahjong::API::ILevelNumberProvider>()->GetMahjongLevel(); }

    // How far a save has come, numbered by the running game's story.

    static int StageNumber(const std::string& id) {
        return id.empty() ? -1
                          : Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>()->GetStageSerialNumber(id);
    }
    static int RepairNumber(const std::optional<std::string>& id) {
        const auto& repairs = Resolve<Services::ContentSerialNumberDefault>()->Repairs;
        const auto found = id ? repairs.find(*id) : repairs.end();
        return found == repairs.end() ? -1 : found->second;
    }
    /// The running game's own save.
    static Fullness OnDevice() {
        const Ref<Core::Data::Stage> active =
            Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>()->GetActiveStage();
        const std::string stage = active ? active->Id : std::string();
        std::optional<std::string> repair;
        if (const auto progress = stage.empty()
                                      ? nullptr
                                      : Resolve<Vantrel::Building::IStoryDefaultQuestProgress>()->GetProgress(stage)) {
            for (const auto& each : progress->repairs)
                if (each.status == Vantrel::Building::RepairStatus::Complete)
                    repair = each.id;
            if (!repair && !progress->repairs.empty())
                repair = progress->repairs.front().id;
        }
        return {.Level = Level(), .Stage = StageNumber(stage), .Repair = RepairNumber(repair)};
    }
    /// A copy on the server, read as the server's summary of it reads it: the first stage marked active, and its
    /// quest's last completed repair, else its first.
    static Fullness Of(const StoredCopy& copy) {
        const auto member = [](const Json* object, std::string_view name) {
            return object && object->IsObject() ? object->Find(name) : nullptr;
        };
        const auto is = [](const Json& status, std::string_view name, int number) {
            return (status.IsString() && status.AsString() == name) || (status.IsInteger() && status.AsInt() == number);
        };
        std::string stage;
        if (const Json* statuses = member(member(&copy.Progress, "RoadmapPersistent"), "StageStatus"))
            for (const auto& [id, status] : statuses->Members())
                if (is(status, "Active", 1) && (stage.empty() || id < stage))
                    stage = id;
        std::optional<std::string> repair;
        const Json* quest =
            stage.empty() ? nullptr : member(member(member(&copy.Progress, "Quest"), "QuestProgresses"), stage);
        if (const Json* repairs = member(quest, "repairs"); repairs && repairs->IsArray()) {
            for (const Json& each : repairs->Items()) {
                const Json* id = member(&each, "id");
                const Json* status = member(&each, "status");
                if (id && id->IsString() && status && is(*status, "Complete", 2))
                    repair = id->AsString();
            }
            if (const Json* id = repairs->Items().empty() ? nullptr : member(&repairs->Items().front(), "id");
                !repair && id && id->IsString())
                repair = id->AsString();
        }
        return {.Level = copy.Level, .Stage = StageNumber(stage), .Repair = RepairNumber(repair)};
    }

    std::unique_ptr<GameServer> _server;
    std::optional<FaultyProxy> _proxy;
    std::optional<StorageReader> _reader;
    std::deque<Device> _devices;
    Device* _running = nullptr;
    std::map<std::string, std::string> _ids;
    std::map<std::string, StorageReader::Account> _accounts;
    std::map<std::string, Fullness> _lastStored;
    std::map<std::string, int> _legit;
    std::optional<std::string> _identityAccount;
    std::string _identityToken;
    std::mt19937 _random;
    unsigned _seed = 0;
    int _step = 0;
    std::string _journal;
};

INSTANTIATE_TEST_SUITE_P(, CloudSaveChaos, testing::Values(ServerKind::Local, ServerKind::Nakama), ServerKindName());

TEST_P(CloudSaveChaos, NoSeedLosesOrMixesProgress) {
    // Beside two plain runs: 110 lapses Google's sign-in and signs in again on a device whose own identifier reaches
    // the identity's account (identities are the local server's only), 132 meets a level against the clock, and in 48
    // a level meant to be lost is won by the row's last tile.
    RunSeeds(Seeds(GetParam() == ServerKind::Local ? std::vector<unsigned>{1, 5, 110, 132}
                                                   : std::vector<unsigned>{1, 5, 48, 132}),
             Steps(12));
    // 1008 kills the server and starts it again while a device signed in with Google plays on the identity's
    // account: at its next start the kept session is refused, and Google's silent sign-in must bring it back.
    if (GetParam() == ServerKind::Local && !std::getenv("CLOUD_SAVE_CHAOS_SEEDS"))
        RunSeeds({1008}, 25);
}

}
}
