// A randomized run of the cloud save over three devices, against the local server and a real Nakama (when `NAKAMA`
// names one). Devices one and two share an account by their device's identifier; device three has its own, and on
// the local server it and device one sign in and out with either test identity, whose silent sign-in may lapse.
// A seed picks each step: levels won and lost, quits and starts, the phone offline and back, the server answering
// late, never or breaking off mid-answer, or refusing one request once (through a proxy), the server killed and
// started again, another device's write, coins bought in the store, a save folder put back from an older copy of
// itself, the game installed again. After every step the
// accounts' copies, read through the server's storage API, and the running device are held to what the cloud save
// promises; a failing seed prints itself and the command that replays it.
//
// CI runs a few seeds. `CLOUD_SAVE_CHAOS_SEEDS=1-200` (or `=17`, or `=3,9,12`) runs others, `CLOUD_SAVE_CHAOS_STEPS`
// sets the steps of each.
#include "driver/puzzle_access.h"
#include "driver/visitor.h"
#include "driver/watchdog.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/server/account.h"
#include "game/features/server/cloud_save.h"
#include "game/features/shop/core/shop_service.h"
#include "game/features/shop/purchase_controller.h"
#include "game/services/analytics/content_serial_numbers.h"
#include "kits/building/quest_progress.h"
#include "platform/desktop/desktop_google_sign_in.h"
#include "platform/desktop/desktop_store.h"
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
#include <set>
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

/// A save's coins and the purchases it lists as granted, by transaction, with the coins each gave.
struct Purse {
    int Coins = 0;
    std::map<std::string, int> Listed;
    auto operator<=>(const Purse&) const = default;
    std::string Describe() const {
        std::vector<std::string> listed;
        for (const auto& [transaction, coins] : Listed)
            listed.push_back(fmt::format("{} of {}", transaction, coins));
        return fmt::format("{} coins listing [{}]", Coins, fmt::join(listed, ", "));
    }
};

/// A change of the running save's coins, as the game announced it, with the purchases the save listed then.
struct CoinChange {
    int Amount = 0;
    int Before = 0;
    std::string Place;
    std::map<std::string, int> Listed;
    /// For a purchase's grant: the transactions it may be granting, paid or owed and not listed yet.
    std::optional<std::set<std::string>> Granting;
    /// For a purchase's grant whose every paid or owed transaction the save lists already: those, granted again.
    std::set<std::string> GrantedAgain;
};

/// Coins and purchases that a save held, each with the coins of purchases granted without a transaction that the
/// save held among them.
using Purses = std::map<Purse, int>;

/// An older copy of a device's save folder, as a backup keeps it, and how the device stood when it was taken.
struct OlderFolder {
    Files::TemporaryFolder Folder;
    std::string Account;
    std::optional<int> Identity;
    bool Lapsed = false;
    Purse Held;
    int Unnamed = 0;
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
    /// The test identity it signed in with, while it stays signed in with it (also while its sign-in has lapsed).
    std::optional<int> Identity;
    /// Google's silent sign-in has lapsed: the identity's file is kept aside here.
    std::optional<std::string> LapsedIdentity;
    /// How far its own save has come as each account it played as, which only a fuller copy of that account may
    /// move, and only forwards.
    std::map<std::string, Fullness> Floors;
    /// When it was last seen: the coins of the purchases without a transaction that it owed or had yet to grant, and
    /// the transactions of the purchases it held, owed or had yet to grant.
    int UnnamedOwed = 0;
    std::set<std::string> Purchases;
    /// The next level after the last one won on it, by the account it was played as.
    std::map<std::string, int> WonAs;
    /// The coins and purchases its save held when it was last tallied, and the coins among them of purchases granted
    /// without a transaction.
    Purse Held;
    int Unnamed = 0;
    std::unique_ptr<OlderFolder> Older;

    Fullness& Floor() { return Floors[Account]; }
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
                // Seeds asked for by name show what they did, for a choice of the seeds that CI keeps.
                if (std::getenv("CLOUD_SAVE_CHAOS_SEEDS"))
                    std::cerr << _journal;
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
        _bought.clear();
        _copyUnnamed.clear();
        _copyPurchases.clear();
        _spentAnywhere = 0;
        _reachable.clear();
        _stepPurses.clear();
        _tokens.clear();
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
            device.Held = Purse{.Coins = StartCoins};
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
        const bool signedIn = device.Identity && !device.LapsedIdentity;
        if (roll < 0.25) {
            Note(device, "wins a level");
            const bool written = Pick(5) == 0 && _server->IsRunning();
            PlayLevel(device, true, written);
        } else if (roll < 0.32) {
            Note(device, "loses a level");
            PlayLevel(device, false, false);
        } else if (roll < 0.39) {
            Note(device, "quits and starts again");
            Open(device);
        } else if (roll < 0.49) {
            Device& other = _devices[static_cast<size_t>(Pick(static_cast<int>(_devices.size())))];
            Note(other, "starts (the other devices are quit)");
            Open(other);
        } else if (roll < 0.54) {
            _online = Pick(2) == 0;
            Note(device, _online ? "goes online" : "goes offline");
            Do(_online ? "network on" : "network off");
        } else if (roll < 0.62) {
            const int mode = Pick(6);
            if (mode < 4) {
                _proxy->Mode = static_cast<FaultyProxy::Answers>(mode);
                _proxy->Delay = std::chrono::milliseconds(std::uniform_int_distribution(500, 3000)(_random));
                Note(device, std::array{"the server answers again", "the server answers late",
                                        "the server never answers", "the server breaks off its answers"}[mode]);
            } else {
                // Whatever the request is: an upload, a read, a sign-in, a refresh, the summary.
                const int next = 1 + Pick(4);
                const auto spoil = mode == 4 ? FaultyProxy::Spoil::Refused500 : FaultyProxy::Spoil::Refused401;
                _proxy->SpoilNext("", next, spoil);
                Note(device, fmt::format("the server refuses request {} from now, once ({})", next,
                                         FaultyProxy::NameOf(spoil)));
            }
        } else if (roll < 0.67) {
            if (_server->IsRunning()) {
                Note(device, "the server is killed");
                _server->Stop(true);
            } else {
                Note(device, "the server is started again");
                _server->Start();
            }
        } else if (roll < 0.72) {
            if (_server->IsRunning()) {
                Note(device, "another device of its account writes a fuller copy");
                AnotherDeviceWrites(device.Account);
            }
        } else if (roll < 0.79 && _online) {
            Note(device, "buys 1000 coins");
            BuyCoins(device);
        } else if (roll < 0.82 && CanRestore(device)) {
            Note(device, "its save folder is put back from an older copy of itself");
            RestoreOlderFolder(device);
        } else if (roll < 0.84 && CanReinstall(device)) {
            Note(device, "is installed again: its folder is emptied but for its device_id");
            Reinstall(device);
        } else if (roll < 0.88 && device.SignsIn && signedIn) {
            Note(device, "Google's silent sign-in lapses, and the server restarts");
            Lapse(device);
        } else if (roll < 0.95 && device.SignsIn && !signedIn) {
            if (device.LapsedIdentity && Pick(2) == 0) {
                Note(device, "Google's sign-in comes back, and it starts again");
                SignInAfterLapse(device);
            } else {
                const int identity = Pick(2);
                Note(device, fmt::format("signs in with Google as {}{}", IdentityNames[static_cast<size_t>(identity)],
                                         device.LapsedIdentity ? " (again, in the same run)" : ""));
                SignInWithIdentity(device, identity);
            }
        } else if (device.SignsIn && signedIn) {
            Note(device, "signs out of Google");
            SignOut(device);
        } else {
            Note(device, "waits");
            _driver->Wait(2);
        }
        Observe(device);
    }
    int Pick(int count) { return std::uniform_int_distribution(0, count - 1)(_random); }

    /// Quits the running game, if any, and starts the device's, as the player opens it.
    void Open(Device& device, bool mayBackUp = true) {
        Quit();
        // Now and then the folder is copied aside, as a backup of the phone would, for a later step to put back.
        // None while Google's silent sign-in has lapsed: put back, such a folder could not reach the copy of the
        // account it plays as until the player signs in again.
        if (mayBackUp && std::filesystem::exists(device.Save.Path() / "preferences.db") &&
            (!device.Older || Pick(3) == 0) && !device.LapsedIdentity)
            BackUp(device);
        _running = &device;
        _online = true;
        // A start is a new run of the game, which reads the folder's keys anew: one put back by a backup may lack the
        // key that the last run of this folder kept in memory and sealed its session with.
        AccountFiles::ResetForTests();
        Start({.Data = device.Save.Path(),
               .Overlay = OverlayFolder(),
               .Server = _proxy->Address(),
               .ServerKey = _server->Key(),
               .Seed = _seed * 10 + _step});
        AwaitState("GameState");
        const auto settings = Platform::Get<Platform::PlatformSettings>();
        settings->GoogleSignIn.Answer = Platform::SignInAnswer::Pick;
        settings->GoogleSignIn.Pick = 0;
        settings->Store.Answer = Platform::StoreAnswer::Buy;
        if (_tokens.empty() && GetParam() == ServerKind::Local)
            for (const size_t identity : {0u, 1u})
                _tokens.push_back(Platform::DesktopGoogleSignIn::TokenOf(settings->GoogleSignIn.Identities[identity]));
        _spending = Resolve<Features::ProgressSystem::ICoinProgress>()->OnCoinsSpent.Subscribe(
            Callback<Core::Data::CurrencyData>::Unowned([this](const Core::Data::CurrencyData& spent) {
                _spentAnywhere += spent.Amount;
                _changes.push_back(
                    {.Amount = -spent.Amount,
                     .Before = spent.Total,
                     .Place = spent.Place,
                     .Listed = ListedOf(Resolve<Features::ProgressSystem::IPurchasesProgress>()->Delivered())});
            }));
        _receiving = Resolve<Features::ProgressSystem::ICoinProgress>()->OnCoinsReceived.Subscribe(
            Callback<Core::Data::CurrencyData>::Unowned(
                [this](const Core::Data::CurrencyData& received) { _changes.push_back(Received(received)); }));
        // A new run of the game holds the save its folder held, or a copy laid over it at the start: either is one
        // that a save held.
        _expected.reset();
        Tally();
        ReachMainScreen();
        if (const Fullness now = OnDevice(); now < device.Floor())
            throw Broken(fmt::format("{}'s own save went back from {} to {} at its start", device.Name,
                                     device.Floor().Describe(), now.Describe()));
    }
    void Quit() {
        if (_driver && _running)
            Tally();
        _spending.Dispose();
        _receiving.Dispose();
        _changes.clear();
        _driver.reset();
        ConnectionModel::Client = nullptr;
    }

    void BackUp(Device& device) {
        auto older = std::make_unique<OlderFolder>();
        for (const auto& entry : std::filesystem::directory_iterator(device.Save.Path()))
            if (entry.path().filename() != Platform::DesktopStore::BookFile)
                std::filesystem::copy(entry.path(), older->Folder.Path() / entry.path().filename(),
                                      std::filesystem::copy_options::recursive);
        older->Account = device.Account;
        older->Identity = device.Identity;
        older->Lapsed = device.LapsedIdentity.has_value();
        older->Held = device.Held;
        older->Unnamed = device.Unnamed;
        device.Older = std::move(older);
    }
    /// A folder is put back only where it finds the device as it left it: the same account, signed in the same way.
    static bool CanRestore(const Device& device) {
        return device.Older && device.Older->Account == device.Account && device.Older->Identity == device.Identity &&
               device.Older->Lapsed == device.LapsedIdentity.has_value();
    }
    /// With a good network and server, starts the device and stays on the main screen until its account's copy holds
    /// what it holds (15 s at most): none once it does, else what the copy lacks.
    std::optional<std::string> StartUntilTheCopyHoldsIt(Device& device) {
        Good();
        Open(device, false);
        Observe(device);
        std::optional<std::string> lacks;
        for (double waited = 0;; waited += 0.5) {
            // A purchase owed again is granted on the main screen, with a popup to answer.
            ReachMainScreen();
            lacks = CopyLacks(device);
            if (!lacks || waited >= 15)
                return lacks;
            _driver->Wait(0.5);
        }
    }
    /// The phone's backup puts the save back as it was (the store's book, which a phone keeps apart from the game,
    /// stays as it is). Only a save that its account's copy holds is put back, its progress and every purchase it
    /// holds, owes or has yet to grant, so that what the older folder lacks is the copy's to bring back, and a loss
    /// is the game's and not the backup's.
    void RestoreOlderFolder(Device& device) {
        if (const auto lacks = StartUntilTheCopyHoldsIt(device)) {
            Note(device, fmt::format("(its account's copy {}: nothing is put back)", *lacks));
            return;
        }
        Quit();
        for (const auto& entry : std::filesystem::directory_iterator(device.Save.Path()))
            if (entry.path().filename() != Platform::DesktopStore::BookFile)
                std::filesystem::remove_all(entry.path());
        for (const auto& entry : std::filesystem::directory_iterator(device.Older->Folder.Path()))
            std::filesystem::copy(entry.path(), device.Save.Path() / entry.path().filename(),
                                  std::filesystem::copy_options::recursive);
        device.Held = device.Older->Held;
        device.Unnamed = device.Older->Unnamed;
        Open(device, false);
    }

    /// A device on its own account, signed in with no identity: installed again, it finds that account by its
    /// identifier.
    static bool CanReinstall(const Device& device) {
        return !device.Identity && !device.LapsedIdentity && device.Account == device.OwnAccount;
    }
    /// The game is installed again: of its folder only the device's identifier stays (and the store's book, which the
    /// phone keeps apart from the game). As with a folder put back, only a save that its account's copy holds whole
    /// is given up so, and the start that follows, with a good network, goes on from that copy.
    void Reinstall(Device& device) {
        if (const auto lacks = StartUntilTheCopyHoldsIt(device)) {
            Note(device, fmt::format("(its account's copy {}: it is not installed again)", *lacks));
            return;
        }
        Quit();
        for (const auto& entry : std::filesystem::directory_iterator(device.Save.Path()))
            if (entry.path().filename() != Platform::DesktopStore::BookFile &&
                entry.path().filename() != AccountFiles::DEVICE_ID_FILE)
                std::filesystem::remove_all(entry.path());
        device.Held = Purse{.Coins = StartCoins};
        device.Unnamed = 0;
        device.Older.reset();
        Open(device, false);
    }

    /// Buys a pack of coins in the store, as an offer or the shop does it.
    void BuyCoins(Device& device) {
        ReachMainScreen();
        const std::set<std::string> heldBefore = PurchasesHeld();
        const Ref<Features::Shop::PurchaseController> controller =
            Resolve<Features::Shop::PurchaseControllerFactory>()->Create(Services::AnalyticsOpenType::SelfOpened,
                                                                         "CloudSaveChaos", false);
        Task<Features::Shop::PurchaseController::AttemptStatus> attempt =
            controller->PurchaseAttempt({}, std::string(PackDeal));
        Await("the purchase's answer", [&] { return attempt.IsDone() || IsShown("IPurchaseResultPopupView"); }, 60);
        bool bought = false;
        if (IsShown("IPurchaseResultPopupView")) {
            _driver->Wait(0.6);
            bought = TextOf("PurchaseResultPopup/Title") == "Thank you!";
            Press("PurchaseResultPopup/Ok");
        }
        Await("the purchase's end", [&] { return attempt.IsDone(); }, 60);
        if (bought) {
            std::set<std::string> made;
            std::ranges::set_difference(PurchasesHeld(), heldBefore, std::inserter(made, made.end()));
            // A purchase whose transaction the save does not show goes wherever the save goes.
            _bought[device.Account][made.size() == 1 ? *made.begin() : std::string()] += PackCoins;
        } else
            Note(device, "(the purchase did not go through)");
        ReachMainScreen();
    }

    /// As a calm player goes on to the main screen, answering what comes. A player who presses on into the next
    /// level from a popup wins it first.
    void ReachMainScreen() {
        Watchdog watchdog(*_driver);
        // A lapsed identity asks the player to sign in again.
        watchdog.Expect("Sign in required");
        Random random(_seed);
        bool won = false;
        std::string lockedScreen;
        for (int level = 0;; ++level) {
            Visitor(*_driver, watchdog, random).Reach("the main screen", [&] {
                // A popup that comes up by itself (a purchase granted again, say) covers Play until it is answered.
                const auto playOffered = [] {
                    return DescribeGame().State == "GameState" && Visitor::CanTap("GoMahjongButton/Play");
                };
                if (playOffered() && !CanPress("Bar/Settings")) {
                    lockedScreen = Do("tasks").Dump();
                    // A calm player lets what holds the bar (a reward's coins on their way to it) end first.
                    _driver->WaitUntil([&] { return CanPress("Bar/Settings") || !playOffered(); }, 10);
                }
                return (playOffered() && CanPress("Bar/Settings")) ||
                       (DescribeGame().State == "MahjongState" && !TakeableTiles().empty());
            });
            if (DescribeGame().State == "GameState") {
                // The levels won on the way are the progress of the account the device plays as, as any other.
                if (won && _running) {
                    const std::string& account = _running->Account;
                    _running->WonAs[account] = std::max(_running->WonAs[account], Level());
                    _legit[account] = std::max(_legit[account], Level());
                    _running->Floor() = std::max(_running->Floor(), OnDevice());
                }
                return;
            }
            if (level == 6)
                throw std::runtime_error(fmt::format(
                    "The main screen keeps leading into levels: {}; it last offered Play without its settings while {}",
                    Do("state").Dump(), lockedScreen.empty() ? std::string("never") : lockedScreen));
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
            if (DescribeGame().State == "GameState" && Visitor::CanTap("GoMahjongButton/Play"))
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
        progress.Set("MahjongLevel", level - copy->EndlessLevels);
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

    /// A start after a lapse that Google's sign-in came back from may find the player signed in with it already;
    /// else the player signs in again from the popup.
    void SignInAfterLapse(Device& device) {
        Good();
        Files::WriteText(device.Save.Path() / "google_account", *device.LapsedIdentity);
        device.LapsedIdentity.reset();
        // No backup here: the folder's preferences still hold the lapse, which the run no longer knows of.
        Open(device, false);
        if (!DeviceSignedIn(device)) {
            // Just started, with the network and the server good: no start anew, and no backup of a folder whose
            // preferences still hold the lapse.
            SignInWithIdentity(device, *device.Identity, false);
            return;
        }
        Observe(device);
        AwaitCopyHolds(device, "its silent sign-in came back");
    }

    /// A start after a lapse that Google's sign-in came back from may find the player signed in with it already. A
    /// session alone does not tell: the device's own identifier may reach the same account.
    bool DeviceSignedIn(Device& device) {
        if (!device.Identity)
            return false;
        _driver->Wait(2);
        return ConnectionModel::Session != nullptr &&
               Resolve<IServerGlobalLoginService>()->IsServiceLoggedIn(LoginServiceName::Google);
    }

    /// Signs in from the popup with the test identity, and holds the game to what the popup then says. A device
    /// whose silent sign-in lapsed signs in again in the same run, with the levels played meanwhile waiting.
    void SignInWithIdentity(Device& device, int identity, bool startAnew = true) {
        Good();
        // A device whose silent sign-in lapsed has no session, and uploaded nothing to its account since.
        const std::optional<std::string> lapsedIdentity = device.LapsedIdentity;
        const bool lapsed = lapsedIdentity.has_value();
        // Else a start anew, as the client keeps away from a server that gave no answer for a while.
        if (startAnew && !device.LapsedIdentity)
            Open(device);
        if (DeviceSignedIn(device) && device.Identity == identity)
            return;
        Platform::Get<Platform::PlatformSettings>()->GoogleSignIn.Pick = identity;
        // The way to the popup may win levels: the device is seen as it stands once the popup is open.
        OpenLoginPopup();
        Observe(device);
        const Fullness before = OnDevice();
        const std::string from = device.Account;
        const std::string owner = AccountOfIdentity(identity);
        const std::optional<Fullness> ownerHolds = owner.empty() ? std::nullopt : Holds(owner);
        const std::optional<Fullness> fromHolds = lapsed ? Holds(from) : std::nullopt;
        if (ContainsText(Popup(), "Sign out")) {
            // Signed in with the identity already (its silent sign-in came back, or the device's own).
            Press("LoginPopup/Panel/Close");
            device.Identity = identity;
            device.LapsedIdentity.reset();
            return;
        }
        Press("LoginPopup/Panel/Methods/Google");
        // What the save owes comes with its popups before the popup's word: a calm player answers them.
        const auto purchaseShown = [] { return IsShown("IPurchaseResultPopupView"); };
        for (;;) {
            Await(
                "the sign-in's outcome",
                [&] {
                    const std::string popup = Popup();
                    return ContainsText(popup, "Congratulations!") || ContainsText(popup, "Something went wrong") ||
                           ContainsText(popup, "Not signed in") || purchaseShown();
                },
                90);
            if (!purchaseShown())
                break;
            Press("PurchaseResultPopup/Ok");
            _driver->WaitUntil([&] { return !purchaseShown(); }, 10);
        }
        const bool succeeded = ContainsText(Popup(), "Congratulations!");
        const std::string said = TextOf("LoginPopup/Panel/Description");
        Press("LoginPopup/Panel/Big");
        _driver->Wait(3);
        if (IsVisible("LoginPopup/Panel/Close"))
            Press("LoginPopup/Panel/Close");
        AwaitState("GameState");
        device.LapsedIdentity.reset();
        if (!succeeded) {
            ReachMainScreen();
            Note(device, fmt::format("(the popup says \"{}\")", said));
            if (const std::string now = GameAccount(); !now.empty() && now != from)
                throw Broken(fmt::format("the popup said \"{}\", yet {} plays as {} now and no longer as {}", said,
                                         device.Name, now, from));
            // A device whose sign-in had lapsed is as it was: without a session on the account it plays as, so that
            // what it wins there goes with the save to the account of a sign-in that leads elsewhere. Google's
            // silent sign-in stays lapsed, whatever the dialog picked.
            if (lapsedIdentity) {
                device.LapsedIdentity = lapsedIdentity;
                std::filesystem::remove(device.Save.Path() / "google_account");
                return;
            }
            // Not signed in with Google now, whatever the stand-in remembers.
            device.Identity.reset();
            return;
        }
        Await("a session after the sign-in", [] { return ConnectionModel::Session != nullptr; }, 30);
        const std::string to = GameAccount();
        if (const std::string holder = AccountOfIdentity(identity); to.empty() || to != holder)
            throw Broken(fmt::format("the popup said \"{}\", yet {} plays as {}, and {} signs in to {}", said,
                                     device.Name, to.empty() ? "an account the run does not know" : to,
                                     IdentityNames[static_cast<size_t>(identity)],
                                     holder.empty() ? "no account" : holder));
        // Another account's copy as far along as the device's save or further takes its place; else the save goes
        // to the account.
        const bool tookCopy = !owner.empty() && owner != from && ownerHolds && *ownerHolds >= before;
        Note(device, fmt::format("(it plays as {} now{}; the popup says \"{}\")", to,
                                 tookCopy ? ", on that account's copy" : "", said));
        // A device that takes another account's copy in place of its own save is told so, not only that its progress
        // is saved.
        if (tookCopy && said == SavedWithGoogle)
            throw Broken(fmt::format("{} went from {} to the copy of {}, yet the popup said only \"{}\"", device.Name,
                                     from, to, said));
        if (!tookCopy && to != from) {
            // The account took the whole save, with what was bought on it.
            _legit[to] = std::max(_legit[to], before.Level);
            // Without a session to leave, the account left never received what the save won as it and did not
            // upload (offline, say, before the lapse): those levels moved on with the save, and the account left
            // keeps its copy as it was.
            if (lapsed) {
                const Fullness kept = fromHolds.value_or(Fullness{});
                if (const auto won = device.WonAs.find(from); won != device.WonAs.end() && won->second > kept.Level) {
                    device.WonAs[to] = std::max(device.WonAs[to], won->second);
                    won->second = kept.Level;
                }
                device.Floors[from] = std::min(device.Floors[from], kept);
            }
            // The account took the save with what it holds of the purchases made as the last one; a purchase that
            // another device of that account made and this save never got stays with that device and account, and
            // so does one that the copy of the account left lists: the save lists it no more, and keeps its coins.
            const std::set<std::string> held = PurchasesHeld();
            for (auto each = _bought[from].begin(); each != _bought[from].end();) {
                if (each->first.empty() || held.contains(each->first)) {
                    _bought[to][each->first] += each->second;
                    each = _bought[from].erase(each);
                } else {
                    ++each;
                }
            }
            for (const auto& [was, unnamed] : Purses(_stepPurses[from])) {
                Purse purse = was;
                std::erase_if(purse.Listed, [&](const auto& listed) { return !held.contains(listed.first); });
                for (Purses* purses : {&_reachable[to], &_stepPurses[to]})
                    (*purses)[purse] = std::max((*purses)[purse], unnamed);
            }
        }
        MovesTo(device, to);
        device.Identity = identity;
        // The levels won on the way to the main screen are those of the account it plays as now.
        ReachMainScreen();
        // Signing in never lays an empty or smaller copy over the device's progress.
        if (const Fullness now = OnDevice(); now < before)
            throw Broken(fmt::format("{} went back from {} to {} by signing in with {} (from {} to {})", device.Name,
                                     before.Describe(), now.Describe(), IdentityNames[static_cast<size_t>(identity)],
                                     from, to));
        Observe(device);
        AwaitCopyHolds(device, "the sign-in");
    }

    void SignOut(Device& device) {
        Good();
        // A start anew, as the client keeps away from a server that gave no answer for a while.
        Open(device);
        OpenLoginPopup();
        Await("the main state", [&] { return ContainsText(Popup(), "Sign out"); });
        Press("LoginPopup/Panel/Methods/Google");
        Await("the question", [&] { return ContainsText(Popup(), "Sign out?"); });
        // The sign-out uploads the save to the account it leaves: what the save did until now, a purchase owed again
        // and granted on the way here, say, may reach that account's copy.
        Tally();
        Press("LoginPopup/Panel/YesNo/Yes");
        Await("the outcome", [&] { return ContainsText(Popup(), "Signed out"); }, 90);
        Press("LoginPopup/Panel/Big");
        _driver->Wait(3);
        if (IsVisible("LoginPopup/Panel/Close"))
            Press("LoginPopup/Panel/Close");
        AwaitState("GameState");
        device.Identity.reset();
        MovesTo(device, device.OwnAccount);
        // The levels won on the way to the main screen are those of its own account, which it plays as now.
        ReachMainScreen();
        // The popup said it signed out: the device is back on its own account.
        if (const std::string now = GameAccount(); !now.empty() && now != device.OwnAccount)
            throw Broken(fmt::format("the popup said {} signed out, yet it plays as {} and not as its own {}",
                                     device.Name, now, device.OwnAccount));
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
        // A purchase granted late, or owed again, comes up with its popup over what is open: a calm player answers it
        // first.
        const bool answers = !path.starts_with("PurchaseResultPopup/");
        const auto covered = [&] { return answers && IsShown("IPurchaseResultPopupView"); };
        for (;;) {
            Await(path, [&] { return CanPress(path) || covered(); }, 60);
            _driver->Wait(0.5);
            if (!covered())
                break;
            _driver->Wait(0.6);
            Press("PurchaseResultPopup/Ok");
            _driver->WaitUntil([&] { return !covered(); }, 10);
        }
        _driver->Tap(path);
        _driver->Wait(1);
    }

    /// The network and the server as they should be: what a sign-in needs to be told apart from its failures.
    void Good() {
        _proxy->Mode = FaultyProxy::Answers::Pass;
        _proxy->SpoilNext("", -1, FaultyProxy::Spoil::Refused500);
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
        Tally();
        const Fullness now = OnDevice();
        if (now < device.Floor())
            throw Broken(fmt::format("{}'s own save went back from {} to {} on {}", device.Name,
                                     device.Floor().Describe(), now.Describe(), device.Account));
        device.Floor() = now;
        int listed = 0;
        for (const auto& purchase : Resolve<Features::ProgressSystem::IPurchasesProgress>()->Delivered())
            listed += purchase.Coins;
        HoldsWhatItLists(fmt::format("{}'s save", device.Name),
                         Resolve<Features::ProgressSystem::ICoinProgress>()->GetCoins(), listed);
        device.UnnamedOwed = UnnamedOwed();
        device.Purchases = PurchasesHeld();
        _legit[device.Account] = std::max(_legit[device.Account], now.Level);
    }

    /// The account's session in the storage API, once the server knows it: by the device's identifier for "one" and
    /// "three", by the identity's token for the accounts that an identity made.
    std::optional<StorageReader::Account> SignedIn(const std::string& account) {
        if (const auto known = _accounts.find(account); known != _accounts.end()) {
            // A restarted server refuses its tokens: sign in again.
            if (_reader->Read(known->second))
                return known->second;
        }
        const auto identity = std::ranges::find(IdentityNames, account);
        std::optional<StorageReader::Account> signedIn;
        if (identity == IdentityNames.end())
            signedIn = _reader->SignInByDevice(_ids.at(account));
        else if (!_tokens.empty())
            signedIn = _reader->SignInWithGoogle(_tokens[static_cast<size_t>(identity - IdentityNames.begin())]);
        if (signedIn)
            _accounts[account] = *signedIn;
        return signedIn;
    }
    /// The account that the identity signs in to, by the name the run gives it; empty while it has none.
    std::string AccountOfIdentity(int identity) {
        const auto signedIn = _reader->SignInWithGoogle(_tokens.at(static_cast<size_t>(identity)));
        if (!signedIn)
            return {};
        for (const auto& [account, id] : _ids)
            if (const auto own = SignedIn(account); own && own->UserId == signedIn->UserId)
                return account;
        _accounts[IdentityNames[static_cast<size_t>(identity)]] = *signedIn;
        return IdentityNames[static_cast<size_t>(identity)];
    }
    /// The account the running game is signed in to; empty without a session or for one the run does not know.
    std::string GameAccount() {
        const std::string user = ConnectionModel::UserId();
        if (user.empty())
            return {};
        for (const std::string& account : Accounts())
            if (const auto signedIn = SignedIn(account); signedIn && signedIn->UserId == user)
                return account;
        return {};
    }
    /// The accounts that hold a copy or may: the two of the devices' identifiers, and those the identities made.
    std::vector<std::string> Accounts() {
        std::vector<std::string> accounts;
        for (const auto& [account, id] : _ids)
            accounts.push_back(account);
        for (size_t identity = 0; identity < _tokens.size(); ++identity)
            if (const std::string account = AccountOfIdentity(static_cast<int>(identity));
                !account.empty() && std::ranges::find(accounts, account) == accounts.end())
                accounts.push_back(account);
        return accounts;
    }

    /// Waits, a few seconds of play at most, for the copy of the account the device plays as to hold its progress;
    /// answers none once it does, else what the copy holds.
    std::optional<Fullness> AwaitCopyHolding(Device& device, double seconds) {
        const Fullness held = OnDevice();
        std::optional<Fullness> stored;
        for (double waited = 0;; waited += 0.5) {
            if (const auto now = Holds(device.Account)) {
                stored = now;
                if (*stored >= held)
                    return std::nullopt;
            }
            if (waited >= seconds)
                return stored.value_or(Fullness{.Level = -1});
            _driver->Wait(0.5);
        }
    }
    /// How far the account's copy has come; none without a copy or an answer.
    std::optional<Fullness> Holds(const std::string& account) {
        const auto signedIn = SignedIn(account);
        const auto copy = signedIn ? _reader->Read(*signedIn) : std::nullopt;
        return copy && !copy->Version.empty() ? std::optional(Of(*copy)) : std::nullopt;
    }
    /// What the copy of the account the device plays as lacks of the running game's save: its progress, or a
    /// purchase that the save holds, owes or has yet to grant; none when it lacks nothing.
    std::optional<std::string> CopyLacks(Device& device) {
        const auto signedIn = SignedIn(device.Account);
        const auto copy = signedIn ? _reader->Read(*signedIn) : std::nullopt;
        if (!copy || copy->Version.empty())
            return "is not there";
        if (const Fullness stored = Of(*copy); stored < OnDevice())
            return fmt::format("holds {}", stored.Describe());
        std::vector<std::string> lacking;
        std::ranges::set_difference(PurchasesHeld(), ListedTransactions(copy->Progress), std::back_inserter(lacking));
        if (!lacking.empty())
            return fmt::format("lacks the purchases {}", fmt::join(lacking, ", "));
        return std::nullopt;
    }
    void AwaitCopyHolds(Device& device, const std::string& after) {
        if (const auto stored = AwaitCopyHolding(device, CopyDeadlineSeconds))
            throw Broken(fmt::format("{} s after {}, the copy of {} holds {}, though {} holds {}", CopyDeadlineSeconds,
                                     after, device.Account, stored->Describe(), device.Name, OnDevice().Describe()));
    }

    void Check() {
        // What the running save did since it was last seen, uploaded meanwhile, may be in a copy now.
        if (_driver && _running)
            Tally();
        if (_server->IsRunning()) {
            std::map<std::string, std::set<std::string>> readNow;
            for (const std::string& account : Accounts()) {
                const auto signedIn = SignedIn(account);
                const auto copy = signedIn ? _reader->Read(*signedIn) : std::nullopt;
                if (!copy || copy->Version.empty())
                    continue;
                const Fullness stored = Of(*copy);
                if (const auto last = _lastStored.find(account); last != _lastStored.end() && stored < last->second)
                    throw Broken(fmt::format("the copy of {} went back from {} to {}", account, last->second.Describe(),
                                             stored.Describe()));
                if (copy->Level > std::max(_legit[account], 1))
                    throw Broken(fmt::format("the copy of {} holds level {}, though no device got further than {} "
                                             "while it played as {}: progress made as another account",
                                             account, copy->Level, _legit[account], account));
                _lastStored[account] = stored;
                if (const Json* coins = copy->Progress.IsObject() ? copy->Progress.Find("Coins") : nullptr;
                    coins && coins->IsInteger()) {
                    HoldsWhatItLists(fmt::format("the copy of {}", account), coins->AsInt(),
                                     ListedCoins(copy->Progress));
                    // A copy is a save uploaded as it stood: its coins and its purchases are those of a save that
                    // played as the account since its copy was last read, or those it held then.
                    const Purse purse{coins->AsInt(), ListedPurse(copy->Progress)};
                    const auto held = _reachable[account].find(purse);
                    if (held == _reachable[account].end())
                        throw Broken(fmt::format("the copy of {} holds {}, as no save that played as it did since its "
                                                 "copy was last read: coins gained or lost without the purchases "
                                                 "listed beside them, or a copy gone back",
                                                 account, purse.Describe()));
                    _copyUnnamed[account] = held->second;
                    // From now on the account's copy holds this, or what the running save held in this step.
                    Purses now = _stepPurses[account];
                    now[purse] = std::max(now[purse], held->second);
                    _reachable[account] = std::move(now);
                }
                _copyPurchases[account] = readNow[account] = ListedTransactions(copy->Progress);
            }
            // A purchase belongs to one account: no two copies read now list it.
            std::map<std::string, std::string> listedBy;
            for (const auto& [account, transactions] : readNow)
                for (const std::string& transaction : transactions)
                    if (const auto [other, isNew] = listedBy.emplace(transaction, account); !isNew)
                        throw Broken(fmt::format("the purchase {} is listed by the copies of both {} and {}",
                                                 transaction, other->second, account));
        }
        _stepPurses.clear();
        // What was bought stays somewhere: on a device that plays as the account, or in its copy. Each purchase is
        // held whole by one save, and two saves of an account that bought apart are merged only when one meets the
        // other's copy: a purchase with a transaction is looked for by it, and only those without one are counted in
        // the coins of a single save.
        for (const auto& [account, purchases] : _bought) {
            int unnamed = 0;
            for (const auto& [transaction, coins] : purchases) {
                if (transaction.empty()) {
                    unnamed += coins;
                    continue;
                }
                const auto listed = _copyPurchases.find(account);
                if ((listed == _copyPurchases.end() || !listed->second.contains(transaction)) &&
                    std::ranges::none_of(_devices, [&](const Device& device) {
                        return device.Account == account && device.Purchases.contains(transaction);
                    }))
                    throw Broken(fmt::format("the purchase {} of {} coins made as {} is held by no device that plays "
                                             "as it, nor listed by its copy",
                                             transaction, coins, account));
            }
            if (unnamed == 0)
                continue;
            // Coins come and go for many causes, so that a save's coins alone hide such a loss behind a few levels'
            // rewards: the coins of the purchases granted without a transaction are counted apart, save by save.
            int most = -1;
            if (const auto copy = _copyUnnamed.find(account); copy != _copyUnnamed.end())
                most = copy->second;
            for (const Device& device : _devices)
                if (device.Account == account)
                    most = std::max(most, device.Unnamed + device.UnnamedOwed);
            if (most < unnamed)
                throw Broken(fmt::format("{} coins were bought as {} without a transaction the save showed, yet no "
                                         "device that plays as it, nor its copy, holds more than {} coins of purchases "
                                         "granted so",
                                         unnamed, account, std::max(most, 0)));
        }
    }

    static std::map<std::string, int>
    ListedOf(const std::vector<Features::ProgressSystem::DeliveredPurchase>& delivered) {
        std::map<std::string, int> listed;
        for (const auto& purchase : delivered)
            if (!purchase.TransactionId.empty())
                listed[purchase.TransactionId] += purchase.Coins;
        return listed;
    }
    static std::map<std::string, int> ListedPurse(const Json& progress) {
        std::map<std::string, int> listed;
        for (const Json* each : Listed(progress)) {
            const Json* id = each->Find("TransactionId");
            const Json* given = each->Find("Coins");
            if (id && id->IsString() && !id->AsString().empty())
                listed[id->AsString()] += given && given->IsInteger() ? given->AsInt() : 0;
        }
        return listed;
    }
    /// The running save as it stands: its coins and what it lists.
    static Purse Held() {
        return {Resolve<Features::ProgressSystem::ICoinProgress>()->GetCoins(),
                ListedOf(Resolve<Features::ProgressSystem::IPurchasesProgress>()->Delivered())};
    }
    /// Coins received, and for a purchase's grant the transactions that it may be granting: the store's paid
    /// purchases of its product and those owed again, that the save does not list yet.
    static CoinChange Received(const Core::Data::CurrencyData& received) {
        CoinChange change{.Amount = received.Amount,
                          .Before = received.Total,
                          .Place = received.Place,
                          .Listed = ListedOf(Resolve<Features::ProgressSystem::IPurchasesProgress>()->Delivered())};
        if (!received.Place.starts_with(GrantPlace))
            return change;
        const std::string product = received.Place.substr(GrantPlace.size());
        std::set<std::string> granting;
        for (const auto& paid : Features::Shop::PurchaseLedger::Ungranted())
            if (paid.ProductId == product && !paid.TransactionId.empty())
                granting.insert(paid.TransactionId);
        for (const auto& owed : Resolve<Features::ProgressSystem::IPurchasesProgress>()->Owed())
            if (owed.ProductId == product && !owed.TransactionId.empty())
                granting.insert(owed.TransactionId);
        const std::set<std::string> candidates = granting;
        std::erase_if(granting, [&](const std::string& transaction) { return change.Listed.contains(transaction); });
        // A purchase without a transaction is granted without a listing; one whose transactions are all listed is a
        // purchase granted twice.
        if (!granting.empty())
            change.Granting = std::move(granting);
        else
            change.GrantedAgain = candidates;
        return change;
    }

    /// Holds the running save's coins to their causes, change by change since it was last tallied, and then as it
    /// stands: a level's reward or another gift adds coins, a spend takes them, a purchase's grant adds its coins and
    /// lists it beside them, once. Only a copy laid over the save changes it otherwise, and that copy holds what a
    /// save held.
    void Tally() {
        for (const CoinChange& change : std::exchange(_changes, {})) {
            if (!change.GrantedAgain.empty())
                throw Broken(fmt::format("{}'s save is granted {} coins for {} again, though it lists [{}] already",
                                         _running->Name, change.Amount, change.Place,
                                         fmt::join(change.GrantedAgain, ", ")));
            Reach({change.Before, change.Listed}, fmt::format("as {} coins {} for {}", std::abs(change.Amount),
                                                              change.Amount < 0 ? "are spent" : "come", change.Place));
            _expected = Purse{change.Before + change.Amount, change.Listed};
            if (change.Granting) {
                _granting = change;
                // Uploaded before the save is seen again, a copy holds the purchase listed with its coins.
                for (const std::string& transaction : *change.Granting) {
                    Purse granted = *_expected;
                    granted.Listed[transaction] = change.Amount;
                    MayUpload(granted, _unnamed);
                }
            } else {
                _granting.reset();
                // A purchase granted without a transaction lists nothing: its coins are counted apart.
                if (change.Place.starts_with(GrantPlace))
                    _unnamed += change.Amount;
                MayUpload(*_expected, _unnamed);
            }
        }
        Reach(Held(), "now");
        _running->Held = *_expected;
        _running->Unnamed = _unnamed;
    }
    /// The running save may upload what it holds to the account it plays as, and lists beside it what it owes, with
    /// its coins, as granted.
    void MayUpload(const Purse& purse, int unnamed) {
        Purse owing = purse;
        for (const auto& owed : Resolve<Features::ProgressSystem::IPurchasesProgress>()->Owed())
            if (!owed.TransactionId.empty() && owing.Listed.emplace(owed.TransactionId, owed.Coins).second)
                owing.Coins += std::max(owed.Coins, 0);
        for (Purses* purses : {&_reachable[_running->Account], &_stepPurses[_running->Account]})
            for (const Purse& each : {purse, owing})
                (*purses)[each] = std::max((*purses)[each], unnamed);
    }
    /// The device plays as another account: what its save held in this step may have been uploaded to that one too.
    void MovesTo(Device& device, const std::string& account) {
        if (account != device.Account)
            for (const auto& [purse, unnamed] : Purses(_stepPurses[device.Account]))
                for (Purses* purses : {&_reachable[account], &_stepPurses[account]})
                    (*purses)[purse] = std::max((*purses)[purse], unnamed);
        device.Account = account;
    }
    /// Coins and purchases that may be laid over the running save: those it held when last tallied, and those that the
    /// copy of the account it plays as may hold.
    std::optional<int> MayHold(const Purse& now) {
        if (now == _running->Held)
            return _running->Unnamed;
        const Purses& copies = _reachable[_running->Account];
        if (const auto found = copies.find(now); found != copies.end())
            return found->second;
        return std::nullopt;
    }
    void Reach(const Purse& now, const std::string& when) {
        const auto follows = [&] {
            if (!_expected)
                return false;
            if (!_granting)
                return now == *_expected;
            // The grant lists one purchase more, with the coins it gave, and nothing else changes.
            if (now.Coins != _expected->Coins || now.Listed.size() != _expected->Listed.size() + 1)
                return false;
            for (const auto& [transaction, coins] : now.Listed)
                if (const auto was = _expected->Listed.find(transaction);
                    was == _expected->Listed.end()
                        ? !_granting->Granting->contains(transaction) || coins != _granting->Amount
                        : was->second != coins)
                    return false;
            return true;
        };
        if (follows()) {
            MayUpload(now, _unnamed);
            _expected = now;
            _granting.reset();
            return;
        }
        if (const auto unnamed = MayHold(now)) {
            MayUpload(now, *unnamed);
            _expected = now;
            _unnamed = *unnamed;
            _granting.reset();
            return;
        }
        const std::string from =
            !_expected ? fmt::format("at its start, where it had held {}", _running->Held.Describe())
            : _granting
                ? fmt::format("where a grant of {} coins for {} had left it with {} and one of [{}] to list beside "
                              "them",
                              _granting->Amount, _granting->Place, _expected->Describe(),
                              fmt::join(*_granting->Granting, ", "))
                : fmt::format("where its changes of coins had left it with {}", _expected->Describe());
        std::vector<std::string> copies;
        for (const auto& [purse, unnamed] : _reachable[_running->Account])
            copies.push_back(purse.Describe());
        throw Broken(fmt::format("{}'s save holds {} {}, {}, and the copy of {} may hold only [{}]: coins gained or "
                                 "lost without their cause, a purchase listed without its coins, or a copy laid over "
                                 "the save that it could not have held",
                                 _running->Name, now.Describe(), when, from, _running->Account,
                                 fmt::join(copies, "; ")));
    }

    /// A save's records travel together: a purchase that a save lists as granted is in its coins. Each save began
    /// with a new player's coins, and wins only add to them.
    void HoldsWhatItLists(const std::string& save, int coins, int listed) const {
        if (coins < StartCoins + listed - _spentAnywhere)
            throw Broken(fmt::format("{} lists purchases of {} coins as granted, yet holds {} coins, though no more "
                                     "than {} were spent anywhere since a new player's {}",
                                     save, listed, coins, _spentAnywhere, StartCoins));
    }
    /// The purchases that a copy lists as granted.
    static std::vector<const Json*> Listed(const Json& progress) {
        const Json* purchases = progress.IsObject() ? progress.Find("Purchases") : nullptr;
        const Json* delivered = purchases && purchases->IsObject() ? purchases->Find("Delivered") : nullptr;
        std::vector<const Json*> listed;
        if (delivered && delivered->IsArray())
            for (const Json& each : delivered->Items())
                if (each.IsObject())
                    listed.push_back(&each);
        return listed;
    }
    static int ListedCoins(const Json& progress) {
        int coins = 0;
        for (const Json* each : Listed(progress))
            if (const Json* given = each->Find("Coins"); given && given->IsInteger())
                coins += given->AsInt();
        return coins;
    }
    static std::set<std::string> ListedTransactions(const Json& progress) {
        std::set<std::string> transactions;
        for (const Json* each : Listed(progress))
            if (const Json* id = each->Find("TransactionId"); id && id->IsString() && !id->AsString().empty())
                transactions.insert(id->AsString());
        return transactions;
    }

    /// Every device online with a good server, started in turn: each level won on a device is in the copy of the
    /// account it was played as, and on the device after its start.
    void Settle() {
        Note(*_running, "the network and the server are good again; every device starts in turn");
        Good();
        for (Device& device : _devices) {
            // Google's sign-in comes back too: what was won meanwhile waits for the player's sign-in.
            if (device.LapsedIdentity)
                SignInAfterLapse(device);
            else
                Open(device, false);
            _driver->Wait(6);
            // What the start owes again (purchases that the copy laid over the save lacks) comes one popup at a time:
            // a calm player answers each before putting the phone away.
            for (double waited = 0; Owes() && waited < 30; waited += 0.5) {
                ReachMainScreen();
                _driver->Wait(0.5);
            }
            // Nor is the phone put away the moment the last popup closes: what was granted goes up behind the player,
            // and a copy that still lacks it after a while on the main screen is the game's to answer for.
            for (double waited = 0; CopyLacks(device) && waited < CopyDeadlineSeconds; waited += 0.5) {
                ReachMainScreen();
                _driver->Wait(0.5);
            }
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
        // What devices of an account bought apart has met in its copy by now: it lists every purchase that a device
        // playing as the account holds, owes or has yet to grant. The last device to start may still be granting
        // what it was owed, and uploading it.
        for (const std::string& account : Accounts()) {
            std::set<std::string> held;
            for (const Device& device : _devices)
                if (device.Account == account)
                    held.insert(device.Purchases.begin(), device.Purchases.end());
            std::vector<std::string> lacking;
            for (double waited = 0;; waited += 1) {
                const auto signedIn = SignedIn(account);
                const auto copy = signedIn ? _reader->Read(*signedIn) : std::nullopt;
                lacking.clear();
                std::ranges::set_difference(held, copy ? ListedTransactions(copy->Progress) : std::set<std::string>(),
                                            std::back_inserter(lacking));
                if (lacking.empty() || waited >= 30)
                    break;
                ReachMainScreen();
                _driver->Wait(1);
                Observe(*_running);
                if (_running->Account == account)
                    held.insert(_running->Purchases.begin(), _running->Purchases.end());
            }
            if (!lacking.empty())
                throw Broken(fmt::format("once every device has started, the copy of {} lacks the purchases {} that "
                                         "its devices hold",
                                         account, fmt::join(lacking, ", ")));
        }
    }

    void Note(const Device& device, const std::string& what) {
        const std::string line = fmt::format("  {:>2}. {}: {}\n", _step, device.Name, what);
        _journal += line;
        // A seed asked for by name marks its steps in the game's log as it takes them.
        if (std::getenv("CLOUD_SAVE_CHAOS_SEEDS"))
            std::cerr << "[cloud save chaos] step" << line;
    }
    static constexpr int SignInAfterLevel = 2;
    /// A new player's coins (`StartCoins` of remote/ftue_config.json), and the pack that the run buys.
    static constexpr int StartCoins = 3000;
    static constexpr std::string_view PackDeal = "coins_1000.1";
    static constexpr int PackCoins = 1000;
    /// The place of the coins that a purchase's grant gives: the product's id follows.
    static constexpr std::string_view GrantPlace = "iap_";
    /// The seconds of play within which a sign-in brings the account's copy up to the device's progress.
    static constexpr double CopyDeadlineSeconds = 15;
    /// The popup's words after a sign-in that keeps the device's save.
    static constexpr std::string_view SavedWithGoogle = "Your progress is saved with your Google account.";
    /// The accounts that the test identities make, when they make one.
    static constexpr std::array<const char*, 2> IdentityNames{"ada", "ben"};
    static int Level() { return Resolve<::Mahjong::API::ILevelNumberProvider>()->GetMahjongLevel(); }
    /// The transactions of the purchases that the running save holds, owes or has yet to grant.
    static std::set<std::string> PurchasesHeld() {
        std::set<std::string> held;
        for (const auto& purchase : Resolve<Features::ProgressSystem::IPurchasesProgress>()->Delivered())
            held.insert(purchase.TransactionId);
        for (const auto& owed : Resolve<Features::ProgressSystem::IPurchasesProgress>()->Owed())
            held.insert(owed.TransactionId);
        for (const auto& paid : Features::Shop::PurchaseLedger::Ungranted())
            held.insert(paid.TransactionId);
        held.erase(std::string());
        return held;
    }

    /// The running game has purchases still to grant: owed again, or paid and not granted yet.
    static bool Owes() {
        return !Resolve<Features::ProgressSystem::IPurchasesProgress>()->Owed().empty() ||
               !Features::Shop::PurchaseLedger::Ungranted().empty();
    }
    /// The coins of the purchases without a transaction that the running game has still to grant: paid and not
    /// granted yet, or owed again since a copy that lacked them replaced the save.
    static int UnnamedOwed() {
        int coins = 0;
        for (const auto& owed : Resolve<Features::ProgressSystem::IPurchasesProgress>()->Owed())
            coins += owed.TransactionId.empty() ? owed.Coins : 0;
        for (const auto& paid : Features::Shop::PurchaseLedger::Ungranted())
            coins += paid.ProductId == PackDeal && paid.TransactionId.empty() ? PackCoins : 0;
        return coins;
    }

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
    /// By account: the coins bought as it, by the purchase's transaction (empty where the save showed none).
    std::map<std::string, std::map<std::string, int>> _bought;
    /// By account: what its copy held when last read, the coins of purchases granted without a transaction and its
    /// purchases.
    std::map<std::string, int> _copyUnnamed;
    std::map<std::string, std::set<std::string>> _copyPurchases;
    /// The coins spent on every device, as any account.
    int _spentAnywhere = 0;
    Subscription _spending;
    /// By account, the coins and purchases that its copy may hold: as it was last read, and as a save that played as
    /// it held them since (any may have been uploaded). A copy laid over a save holds one of them.
    std::map<std::string, Purses> _reachable;
    /// By account, the coins and purchases that the running save held as it during this step: an upload sent before
    /// its copy was read may land after.
    std::map<std::string, Purses> _stepPurses;
    /// The changes of the running save's coins since it was last tallied, the purse they should have left it with,
    /// and the grant of a purchase still to be listed there.
    Subscription _receiving;
    std::vector<CoinChange> _changes;
    std::optional<Purse> _expected;
    int _unnamed = 0;
    std::optional<CoinChange> _granting;
    /// The test identities' tokens, on the local server.
    std::vector<std::string> _tokens;
    bool _online = true;
    std::mt19937 _random;
    unsigned _seed = 0;
    int _step = 0;
    std::string _journal;
};

INSTANTIATE_TEST_SUITE_P(, CloudSaveChaos, testing::Values(ServerKind::Local, ServerKind::Nakama), ServerKindName());

TEST_P(CloudSaveChaos, NoSeedLosesOrMixesProgress) {
    // On the local server, 4 signs in with one identity, out, and with the other, whose new account must take the
    // whole save, after a refusal (500); 7 takes another account's fuller copy, and the popup must say so; 21 meets
    // another device's fuller copy, signs in, buys and lapses; 3 has a request refused (401) after the server was
    // killed; 6 lapses right after its sign-in. On Nakama, 3 is the same refusal, 11 is installed again and buys twice
    // before another device's fuller copy, 5 buys and is installed again twice around a killed server, 1 goes
    // offline and back.
    RunSeeds(Seeds(GetParam() == ServerKind::Local ? std::vector<unsigned>{4, 7, 21, 3, 6}
                                                   : std::vector<unsigned>{3, 11, 5, 1}),
             Steps(12));
}

}
}
