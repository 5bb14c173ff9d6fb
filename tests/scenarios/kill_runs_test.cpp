// The game killed at random moments while it repairs the story, uploads to the game server (the local one, and a real
// Nakama when `NAKAMA` names one) and pays an event, and the game server (either) killed and started again while the
// game plays. Each run plays the game in a process of its own and checks every start in this one. CI runs a short,
// seeded form of each; `KILL_RUN_KILLS=N` runs N kills.
#include "core/data/quest_data.h"
#include "core/data/roadmap.h"
#include "core/services/persistence_service.h"
#include "core/services/story_provider.h"
#include "driver/visitor.h"
#include "driver/watchdog.h"
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/server/account.h"
#include "game/features/server/cloud_save.h"
#include "kits/building/quest_progress.h"
#include "runtime/format.h"
#include "runtime/preferences.h"
#include "scenarios/game_process.h"
#include "scenarios/local_server.h"
#include "scenarios/main_screen_scenario.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <functional>
#include <mutex>
#include <random>
#include <sqlite3.h>
#include <thread>

namespace Pelagrin::Game {
namespace {

using Features::ProgressSystem::IEnergyProgress;
using Features::ProgressSystem::IStoryDefaultRoadmapProgress;
using Features::Server::ServerPersistenceService;
using Vantrel::Building::RepairStatus;

int KillsToRun(int shortForm) {
    const char* kills = std::getenv("KILL_RUN_KILLS");
    return kills ? std::max(std::atoi(kills), 1) : shortForm;
}

/// A random source for the moments of the kills, seeded so that a run can be told again.
class Moments {
public:
    explicit Moments(unsigned seed) : _random(seed) {}
    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(_random); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(_random); }
    void SleepUpTo(int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(Between(0, milliseconds)));
    }

private:
    std::mt19937 _random;
};

class KillRun : public MainScreenScenario {
protected:
    /// Starts the game in this process on the save, as a player would after the kill.
    void Reopen(DriverOptions options = {}) {
        options.Data = _save.Path();
        options.Overlay = OverlayFolder();
        Start(std::move(options));
        AwaitState("GameState");
        // What the start brings (a box's reward, a purchase's) is answered as a calm player would.
        Watchdog watchdog(*_driver);
        Random random(1);
        Visitor(*_driver, watchdog, random).Reach("the main screen", [] {
            return CanPress("GoMahjongButton/Play") && CanPress("Bar/Settings");
        });
    }
    void ExpectWholeStart(int kill) {
        EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty()) << "the save opens whole after kill " << kill;
    }

    Files::TemporaryFolder _save;
};

// Repairs.

/// Each repair's price and what the save says of it.
struct RepairBook {
    std::map<std::string, int> Prices;
    std::map<std::string, RepairStatus> Statuses;

    int PaidEnergy() const {
        int paid = 0;
        for (const auto& [id, status] : Statuses)
            if (status != RepairStatus::Incomplete)
                paid += Prices.at(id);
        return paid;
    }
    /// Paid for, and not yet shown to its end.
    int Unfinished() const {
        return static_cast<int>(
            std::ranges::count_if(Statuses, [](const auto& repair) { return repair.second == RepairStatus::Paid; }));
    }
    int Paid() const {
        return static_cast<int>(std::ranges::count_if(
            Statuses, [](const auto& repair) { return repair.second != RepairStatus::Incomplete; }));
    }
};

class RepairKillRun : public KillRun {
protected:
    static RepairBook ReadRepairs() {
        RepairBook book;
        const auto provider = Resolve<Core::Services::IStoryProvider>();
        const auto mapper = provider->MapperData(Core::Data::StoryType::Default);
        const auto saves = Resolve<Vantrel::Building::IStoryDefaultQuestProgress>();
        for (const Ref<Core::Data::Stage>& stage : provider->Roadmap(Core::Data::StoryType::Default)->Stages()) {
            const Ref<Core::Data::QuestData> quest =
                stage->IsBuilding() ? mapper->GetQuestDataByID(stage->Id) : nullptr;
            if (!quest)
                continue;
            const Ref<Vantrel::Building::Progress> progress = saves->GetInfoProgress(stage->Id);
            for (const auto& block : quest->BlockSequence)
                for (const auto& chain : block.Chains)
                    for (const auto& repair : chain.Repairs) {
                        book.Prices[repair.Id] = repair.Price;
                        RepairStatus status = RepairStatus::Incomplete;
                        if (progress)
                            for (const auto& saved : progress->repairs)
                                if (saved.id == repair.Id)
                                    status = saved.status;
                        book.Statuses[repair.Id] = status;
                    }
        }
        return book;
    }
    static int Energy() { return Resolve<IEnergyProgress>()->GetEnergy(); }

    /// In the story: taps marks while there are some, and kills the game during a repair's animation and payment, or
    /// between repairs.
    static void RepairUntilKilled(GameProcess& game, Moments& moments) {
        game.Send("wait 4\ntap GoStoryButton/Button\nwait 4\n");
        game.AwaitAnswers(3, std::chrono::seconds(120));
        for (int tap = moments.Between(1, 4); tap > 0; --tap) {
            std::vector<std::pair<float, float>> marks;
            const Json tree = game.Run("tree QuestMark/Button");
            for (const Json& node : tree.At("nodes").Items())
                if (node.At("tappable").AsBool()) {
                    const auto& rect = node.At("rect").Items();
                    marks.emplace_back(rect[0].AsFloat() + rect[2].AsFloat() / 2,
                                       rect[1].AsFloat() + rect[3].AsFloat() / 2);
                }
            if (marks.empty()) {
                game.Run("wait 2");
                continue;
            }
            const auto [x, y] = marks[moments.Between(0, static_cast<int>(marks.size()) - 1)];
            game.Send(fmt::format("tap {} {}\nwait {}\n", x, y, tap == 1 ? 8.0 : moments.Between(5, 400) / 100.0));
            if (tap == 1)
                break;
            game.AwaitAnswers(2, std::chrono::seconds(120));
        }
        // The game runs only while a command does: the kill comes during the last, long wait, in the repair's
        // payment, its animation or after it.
        moments.SleepUpTo(1500);
        game.Kill();
    }
};

TEST_F(RepairKillRun, ARepairKilledAtAnyMomentIsPaidOnceAndEarlierRepairsStand) {
    constexpr int Given = 400;
    Moments moments(33);
    // The first boot lays the overlay; the run's save starts from the second.
    BootToGameState();
    _driver.reset();
    Reopen();
    SetLevelNumber(12);
    const auto roadmap = Resolve<IStoryDefaultRoadmapProgress>();
    while (roadmap->GetActiveStage()->Id != "Lighthouse")
        roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
    Resolve<IEnergyProgress>()->RemoveEnergy(Energy());
    Resolve<IEnergyProgress>()->AddEnergies(Given);
    _driver->Wait(1);
    _driver.reset();

    const int kills = KillsToRun(8);
    RepairBook before;
    int killedMidRepair = 0;
    for (int kill = 1; kill <= kills; ++kill) {
        {
            GameProcess game(_save.Path(), OverlayFolder(), {"--seed", std::to_string(kill)});
            RepairUntilKilled(game, moments);
        }
        Reopen();
        const RepairBook after = ReadRepairs();
        killedMidRepair += after.Unfinished() > 0 ? 1 : 0;
        EXPECT_EQ(Energy() + after.PaidEnergy(), Given) << "after kill " << kill << ", each repair is paid once";
        for (const auto& [id, status] : before.Statuses)
            EXPECT_GE(static_cast<int>(after.Statuses.at(id)), static_cast<int>(status))
                << id << " stands after kill " << kill;
        ExpectWholeStart(kill);
        if (HasFailure())
            break;
        before = after;
        _driver.reset();
    }
    std::cerr << "[repair kill run] kills " << kills << ", of them during a repair " << killedMidRepair
              << ", repairs paid " << before.Paid() << "\n";
    RecordProperty("kills", kills);
    RecordProperty("repairs", before.Paid());
    EXPECT_GE(before.Paid(), std::min(kills / 2, 4)) << "the run reaches the repairs";
}

// Uploads and the server.

/// The server's copy of the player's progress: its version and its level.
struct ServerCopy {
    std::string Version;
    int Level = 0;

    bool operator==(const ServerCopy&) const = default;
};

/// Reads the server's copy, while the server and the game run, and keeps each copy it saw.
class CopyWatcher {
public:
    using Reader = std::function<std::optional<ServerCopy>()>;

    explicit CopyWatcher(Reader read) : _read(std::move(read)) {
        _thread = std::jthread([this](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                if (const std::optional<ServerCopy> copy = Read(); copy && (_seen.empty() || !(*copy == Last()))) {
                    // As soon as the server has taken the write, before its answer has reached the game's save.
                    if (const pid_t game = _killOnNextCopy.exchange(0); game != 0 && !_seen.empty())
                        kill(game, SIGKILL);
                    const std::scoped_lock lock(_mutex);
                    _seen.push_back(*copy);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    CopyWatcher(const CopyWatcher&) = delete;
    CopyWatcher& operator=(const CopyWatcher&) = delete;

    std::vector<ServerCopy> Seen() const {
        const std::scoped_lock lock(_mutex);
        return _seen;
    }
    ServerCopy Last() const {
        const std::scoped_lock lock(_mutex);
        return _seen.empty() ? ServerCopy{} : _seen.back();
    }
    /// Kills the process (the game, or the server itself) the moment the server's copy changes.
    void KillOnNextCopy(pid_t process) { _killOnNextCopy = process; }
    void Disarm() { _killOnNextCopy = 0; }
    /// Waits until the copy has changed from `copy`, for so long at most.
    bool AwaitChangeFrom(const ServerCopy& copy, std::chrono::milliseconds timeout) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!(Last() == copy))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    /// The copy as the server holds it now.
    std::optional<ServerCopy> Read() const { return _read(); }

    /// From the local server's database.
    static Reader FromDatabase(std::filesystem::path database) {
        return [database = std::move(database)]() -> std::optional<ServerCopy> {
            sqlite3* db = nullptr;
            std::optional<ServerCopy> copy;
            if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                sqlite3_busy_timeout(db, 200);
                sqlite3_stmt* select = nullptr;
                if (sqlite3_prepare_v2(db,
                                       "SELECT version, value FROM storage WHERE collection = 'MainProgress' AND "
                                       "key = 'PlayerProgress'",
                                       -1, &select, nullptr) == SQLITE_OK &&
                    sqlite3_step(select) == SQLITE_ROW) {
                    const Json value = Json::Parse(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
                    const Json* level = value.Find("MahjongLevel");
                    copy = ServerCopy{reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                      level && level->IsInteger() ? level->AsInt() : -1};
                }
                sqlite3_finalize(select);
            }
            sqlite3_close(db);
            return copy;
        };
    }
    /// From Nakama, as the support team looks at the copy of the device's account.
    static Reader FromNakama(const NakamaServer& server, std::string deviceId) {
        return [&server, deviceId = std::move(deviceId)]() -> std::optional<ServerCopy> {
            try {
                const auto [status, body] =
                    server.CallAsServer("support_read_progress", Json::Object({{"device_id", deviceId}}).Dump());
                const Json copy = status == 200 ? Json::Parse(body) : Json();
                if (!copy.IsObject() || !copy.Find("version"))
                    return std::nullopt;
                return ServerCopy{copy.At("version").AsString(), copy.At("level").AsInt()};
            } catch (const std::exception&) {
                return std::nullopt;
            }
        };
    }

private:
    Reader _read;
    mutable std::mutex _mutex;
    std::vector<ServerCopy> _seen;
    std::atomic<pid_t> _killOnNextCopy = 0;
    std::jthread _thread;
};

class ServerKillRun : public KillRun, public testing::WithParamInterface<ServerKind> {
protected:
    void SetUp() override {
        _server = StartGameServer(GetParam());
        if (!_server)
            GTEST_SKIP() << NoNakama;
        // Every level is past the first sign-in, so that each one uploads.
        Patch("remote/ftue_config.json", R"("PlayerSaveAfterLevel": 20)", R"("PlayerSaveAfterLevel": 1)");
    }
    DriverOptions Online() const { return {.Server = _server->Address(), .ServerKey = _server->Key()}; }
    std::vector<std::string> OnlineArguments(int seed) const {
        return {"--server", _server->Address(), "--server-key", _server->Key(), "--seed", std::to_string(seed)};
    }
    /// The server's copy of the signed-in device's account.
    CopyWatcher::Reader Copies() const {
        if (const auto* local = dynamic_cast<const LocalGameServer*>(_server.get()))
            return CopyWatcher::FromDatabase(local->Server.Database());
        return CopyWatcher::FromNakama(dynamic_cast<const NakamaGameServer&>(*_server).Server,
                                       Files::ReadText(_save.Path() / Features::Server::AccountFiles::DEVICE_ID_FILE));
    }
    static int Level() { return Resolve<::Mahjong::API::ILevelNumberProvider>()->GetMahjongLevel(); }
    static std::string Acknowledged() {
        return Preferences::GetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY);
    }
    /// A player at the level, signed in, with a whole copy on the server.
    void SignInAt(int level) {
        BootToGameState();
        _driver.reset();
        Reopen(Online());
        SetLevelNumber(level);
        Await("the first upload",
              [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
        _driver->Wait(1);
        _driver.reset();
    }
    /// The server's copies never go back: each is at the level of the one before or further on.
    static void ExpectNoCopyOlder(const std::vector<ServerCopy>& seen) {
        for (size_t copy = 1; copy < seen.size(); ++copy)
            EXPECT_GE(seen[copy].Level, seen[copy - 1].Level) << "copy " << copy << " of " << seen.size();
    }

    std::unique_ptr<GameServer> _server;
};

INSTANTIATE_TEST_SUITE_P(, ServerKillRun, testing::Values(ServerKind::Local, ServerKind::Nakama), ServerKindName());

TEST_P(ServerKillRun, AnUploadKilledAtAnyMomentLeavesNoCopyOlderThanOneTheGameAcknowledged) {
    Moments moments(34);
    SignInAt(3);
    CopyWatcher copies(Copies());
    const int kills = KillsToRun(6);
    int uploads = 0;
    int level = 0;
    int killedBeforeTheAnswer = 0;
    for (int kill = 1; kill <= kills; ++kill) {
        {
            GameProcess game(_save.Path(), OverlayFolder(), OnlineArguments(kill));
            game.Send("wait 1\ntour 30\n");
            game.AwaitAnswers(1, std::chrono::seconds(120));
            // At the moment the server takes a write, just after, or anywhere.
            const ServerCopy before = copies.Last();
            const int moment = moments.Between(0, 2);
            if (moment == 0)
                copies.KillOnNextCopy(game.Id());
            if (moment < 2 && copies.AwaitChangeFrom(before, std::chrono::seconds(60)))
                moments.SleepUpTo(moment == 0 ? 0 : 30);
            else
                moments.SleepUpTo(4000);
            copies.Disarm();
            game.Kill();
        }
        std::string acknowledged;
        Reopen({.Server = _server->Address(), .ServerKey = _server->Key(), .BeforeLaunch = [&acknowledged] {
                    acknowledged = Acknowledged();
                }});
        const std::vector<ServerCopy> seen = copies.Seen();
        const auto at = std::ranges::find(seen, acknowledged, &ServerCopy::Version);
        ASSERT_NE(at, seen.end()) << "the version the game acknowledged after kill " << kill
                                  << " is one the server had";
        // The server took a write whose answer the game never kept.
        killedBeforeTheAnswer += at + 1 != seen.end() ? 1 : 0;
        // The start settles the two copies: the game holds the server's version, and neither is behind the other.
        Await("the start's comparison", [&] { return Acknowledged() == copies.Last().Version; }, 30);
        EXPECT_GE(Level(), level) << "the start after kill " << kill << " restores nothing older";
        EXPECT_EQ(copies.Last().Level, Level()) << "after kill " << kill;
        ExpectWholeStart(kill);
        if (HasFailure())
            break;
        level = Level();
        _driver.reset();
    }
    const std::vector<ServerCopy> seen = copies.Seen();
    ExpectNoCopyOlder(seen);
    uploads = static_cast<int>(seen.size()) - 1;
    std::cerr << "[upload kill run] kills " << kills << ", uploads " << uploads
              << ", kills between a write and its answer " << killedBeforeTheAnswer << ", level " << level << "\n";
    RecordProperty("kills", kills);
    RecordProperty("uploads", uploads);
    EXPECT_GE(uploads, kills / 2) << "the run uploads";
}

TEST_P(ServerKillRun, TheGamePlaysOnWhileTheServerIsDownAndUploadsOnceItIsBack) {
    Moments moments(35);
    SignInAt(3);
    CopyWatcher copies(Copies());
    const int outages = KillsToRun(4);
    GameProcess game(_save.Path(), OverlayFolder(), OnlineArguments(7));
    game.Send(fmt::format("wait 1\ntour {}\n", outages * 2));
    game.AwaitAnswers(1, std::chrono::seconds(120));
    int killedWriting = 0;
    for (int outage = 0; outage < outages; ++outage) {
        // Anywhere, or (the local server, whose process this test holds) the moment it has taken a write, before its
        // answer.
        if (moments.Chance(0.5) && GetParam() == ServerKind::Local) {
            const ServerCopy before = copies.Last();
            copies.KillOnNextCopy(dynamic_cast<LocalGameServer&>(*_server).Server.Id());
            killedWriting += copies.AwaitChangeFrom(before, std::chrono::seconds(20)) ? 1 : 0;
            copies.Disarm();
        } else {
            moments.SleepUpTo(3000);
        }
        _server->Stop(moments.Chance(0.7));
        moments.SleepUpTo(3000);
        _server->Start();
    }
    const Json tour = game.ReadAnswer(std::chrono::seconds(900));
    ASSERT_TRUE(tour.At("ok").AsBool()) << "no error beyond the lost connection: " << tour.Dump();
    // Once the server is back, the next level's upload carries the game on. A Nakama that was restarted refuses the
    // session it gave out before, so there the upload follows the next start's sign-in.
    if (GetParam() == ServerKind::Nakama) {
        game.Run("restart", std::chrono::seconds(120));
        game.Run("wait 5", std::chrono::seconds(120));
    }
    const ServerCopy before = copies.Last();
    const Json next = game.Run("tour 1", std::chrono::seconds(300));
    ASSERT_TRUE(next.At("ok").AsBool()) << next.Dump();
    EXPECT_TRUE(copies.AwaitChangeFrom(before, std::chrono::seconds(30)));
    game.Run("wait 3");
    const int passed = next.At("passed").AsInt();
    EXPECT_EQ(copies.Last().Level, passed) << "the server's copy has the game's level";
    game.Kill();
    ExpectNoCopyOlder(copies.Seen());
    std::cerr << "[server kill run] outages " << outages << ", of them as a write was taken " << killedWriting
              << ", uploads " << copies.Seen().size() - 1 << ", level " << passed << ", warnings "
              << tour.At("warnings").Dump() << "\n";
    RecordProperty("outages", outages);
    RecordProperty("killed_writing", killedWriting);
    RecordProperty("uploads", static_cast<int>(copies.Seen().size()) - 1);
}

/// An upload whose answer never came (the server was killed as it answered), as the upload kill run meets it: the
/// server's copy is then the device's own, and what changed on the device since must not be lost to it.
TEST_P(ServerKillRun, ACopyThatMayBeTheDevicesOwnUnansweredUploadIsWrittenOverNotLoaded) {
    SignInAt(3);
    Reopen(Online());
    _driver->Wait(3);
    const auto upload = [this] {
        const Task<> task = Resolve<Core::Services::IPersistenceService>()->SaveProgress(false, false);
        Await("the upload", [&] { return task.IsDone(); });
    };
    const auto coins = [] { return Resolve<Features::ProgressSystem::ICoinProgress>()->GetCoins(); };
    const auto loseTheAnswer = [&] {
        const std::string before = Acknowledged();
        Preferences::SetString(ServerPersistenceService::UNANSWERED_UPLOAD_KEY, before);
        Resolve<Features::ProgressSystem::ICoinProgress>()->AddCoins(10, "test");
        upload();
        ASSERT_NE(Acknowledged(), before);
        Preferences::SetString(ServerPersistenceService::UNANSWERED_UPLOAD_KEY, before);
        Preferences::SetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY, before);
        // A purchase after it, whose upload the server refuses for the version.
        Resolve<Features::ProgressSystem::ICoinProgress>()->AddCoins(500, "purchase");
        upload();
    };

    // At the next start.
    loseTheAnswer();
    int kept = coins();
    _driver->Wait(1);
    _driver.reset();
    Reopen(Online());
    _driver->Wait(3);
    EXPECT_EQ(coins(), kept) << "the start keeps the purchase";

    // At the check before a level.
    loseTheAnswer();
    kept = coins();
    _driver->Tap("GoMahjongButton/Play");
    _driver->Wait(8);
    EXPECT_EQ(Resolve<Features::ProgressSystem::ICoinProgress>()->GetCoins(), kept) << "the check keeps the purchase";
    CopyWatcher copies(Copies());
    Await("the server's copy", [&] { return Acknowledged() == copies.Last().Version; });
    EXPECT_FALSE(Preferences::HasKey(ServerPersistenceService::UNANSWERED_UPLOAD_KEY));
}

// Event payoffs.

/// The login calendar, claimed once a day, with the game killed during the claim and its payment. Every card pays
/// coins alone here, so that a second payment shows in one balance.
class CalendarKillRun : public KillRun {
protected:
    void SetUp() override {
        Assets::SetOverlay({});
        std::string calendar = Assets::ReadText("remote/daily_reward_config.json");
        for (const char* type : {"Gloves", "Boomerangs", "FreeLives", "Shuffle", "Bombs", "Avatar"})
            for (size_t at; (at = calendar.find(Format(R"("ResourceType": "{0}")", type))) != std::string::npos;)
                calendar.replace(at, std::string_view(type).size() + 18, R"("ResourceType": "Coins")");
        Overlay("remote/daily_reward_config.json", calendar);
        Patch("remote/ftue_config.json", R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 0)");
        Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
    }
    static DateTime Day(int day) {
        return DateTime(2026, 3, 2, 12, 0, 0, DateTimeKind::Utc) + TimeSpan::FromDays(day) + TimeSpan::FromMinutes(1);
    }
    static std::string Iso(int day) {
        const DateTime date = Day(day);
        return fmt::format("{:04}-{:02}-{:02}T12:01Z", date.Year(), date.Month(), date.Day());
    }
    static Ref<Features::ProgressSystem::IDailyRewardProgress> Record() {
        return Resolve<Features::ProgressSystem::IDailyRewardProgress>();
    }
    static int Coins() { return Resolve<Features::ProgressSystem::ICoinProgress>()->GetCoins(); }
    /// What the card of the week's day (1 to 7) pays, with its chest.
    static int CardCoins(int dayIndex) {
        const auto configs = Resolve<Features::DailyRewards::IDailyRewardConfigService>()->GetDailyRewardConfig();
        int coins = 0;
        for (const auto& reward : configs.at(dayIndex - 1).Rewards)
            coins += reward.ResourceCase.Count;
        return coins;
    }
    bool CalendarOffersAClaim() {
        _driver->Wait(3);
        return IsShown("IDailyRewardPopupView") && CanPress("DailyRewardPopup/Panel/Claim");
    }
};

TEST_F(CalendarKillRun, ACalendarClaimKilledAtAnyMomentIsPaidOnce) {
    Moments moments(36);
    // Before the month's first chest, whose claim pays a box of its own.
    const int kills = std::min(KillsToRun(6), 9);
    Start({.Data = _save.Path(), .Overlay = OverlayFolder(), .Now = Day(0)});
    AwaitState("GameState");
    _driver->Wait(3);
    _driver.reset();
    int claims = 0;
    int killedPaying = 0;
    for (int kill = 1; kill <= kills; ++kill) {
        Start({.Data = _save.Path(), .Overlay = OverlayFolder(), .Now = Day(kill)});
        AwaitState("GameState");
        const int coins = Coins();
        const int month = Record()->GetMonthIndex();
        const int card = Record()->GetDayIndex() % 7 + 1;
        _driver.reset();
        {
            GameProcess game(_save.Path(), OverlayFolder(), {"--now", Iso(kill), "--seed", std::to_string(kill)});
            // The game runs only while a command does: the kill comes during the claim's long wait.
            game.Send("wait 4\ntap DailyRewardPopup/Panel/Claim\nwait 8\n");
            game.AwaitAnswers(2, std::chrono::seconds(120));
            moments.SleepUpTo(moments.Chance(0.5) ? 100 : 600);
            game.Kill();
        }
        Start({.Data = _save.Path(), .Overlay = OverlayFolder(), .Now = Day(kill)});
        AwaitState("GameState");
        const bool claimed = Record()->GetMonthIndex() == month + 1;
        killedPaying += claimed ? 0 : 1;
        // A claim that the kill cut short is offered again, and taken now.
        if (!claimed) {
            ASSERT_TRUE(CalendarOffersAClaim()) << "after kill " << kill << ", the unpaid card is offered again";
            EXPECT_EQ(Coins(), coins) << "nothing was paid for it";
            _driver->Tap("DailyRewardPopup/Panel/Claim");
            Await("the calendar to close", [] { return !IsShown("IDailyRewardPopupView"); });
            _driver->Wait(3);
        }
        EXPECT_EQ(Record()->GetMonthIndex(), month + 1) << "one card a day";
        EXPECT_EQ(Coins(), coins + CardCoins(card)) << "after kill " << kill << ", paid once";
        EXPECT_FALSE(CalendarOffersAClaim()) << "today's card is claimed";
        ExpectWholeStart(kill);
        if (HasFailure())
            break;
        ++claims;
        _driver.reset();
    }
    std::cerr << "[calendar kill run] kills " << kills << ", claims " << claims << ", claims the kill cut short "
              << killedPaying << "\n";
    RecordProperty("kills", kills);
    RecordProperty("claims", claims);
}

}
}
