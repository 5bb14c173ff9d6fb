// The game killed at random moments while it repairs the story, uploads to the game server (the local one, and a real
// Nakama when `NAKAMA` names one), pays the calendar's card and a solo event's stage, and the game server (either)
// killed and started again while the game plays; repairs and claims also with Nakama lost and back as they go. Each
// run plays the game in a process of its own and checks every start in this one. CI runs a short, seeded form of
// each; `KILL_RUN_KILLS=N` runs N kills, `KILL_RUN_SEED=N` at other moments.
#include "core/data/quest_data.h"
#include "core/data/remote/event_calendar_config.h"
#include "core/data/roadmap.h"
#include "core/services/persistence_service.h"
#include "core/services/story_provider.h"
#include "driver/puzzle_access.h"
#include "driver/visitor.h"
#include "driver/watchdog.h"
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/event_progress.h"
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

/// A random source for the moments of the kills, seeded so that a run can be told again. `KILL_RUN_SEED=N` gives
/// every run other moments than CI's.
class Moments {
public:
    explicit Moments(unsigned seed) : _random(seed + 1000u * static_cast<unsigned>(SeedOffset())) {}
    int Between(int low, int high) { return std::uniform_int_distribution(low, high)(_random); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(_random); }
    void SleepUpTo(int milliseconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(Between(0, milliseconds)));
    }

private:
    static int SeedOffset() {
        const char* seed = std::getenv("KILL_RUN_SEED");
        return seed ? std::max(std::atoi(seed), 0) : 0;
    }

    std::mt19937 _random;
};

/// The server's copy of the player's progress: its version, its level and the whole stored progress.
struct ServerCopy {
    std::string Version;
    int Level = 0;
    Json Progress;

    /// The same copy: a write gives a new version.
    bool operator==(const ServerCopy& other) const { return Version == other.Version && Level == other.Level; }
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
                                      level && level->IsInteger() ? level->AsInt() : -1, value};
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
                const Json* progress = copy.Find("progress");
                return ServerCopy{copy.At("version").AsString(), copy.At("level").AsInt(),
                                  progress ? *progress : Json()};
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

    /// Plays against a game server of the kind from here on, uploading after every level past the first; false when
    /// there is none to run.
    bool PlayOnline(ServerKind kind) {
        _server = StartGameServer(kind);
        if (!_server)
            return false;
        Patch("remote/ftue_config.json", R"("PlayerSaveAfterLevel": 20)", R"("PlayerSaveAfterLevel": 1)");
        return true;
    }
    /// The options of a start: against the server, when there is one.
    DriverOptions Online() const {
        return _server ? DriverOptions{.Server = _server->Address(), .ServerKey = _server->Key()} : DriverOptions{};
    }
    /// The arguments of a game of its own, with the seed.
    std::vector<std::string> OnlineArguments(int seed) const {
        std::vector<std::string> arguments{"--seed", std::to_string(seed)};
        if (_server)
            arguments.insert(arguments.end(), {"--server", _server->Address(), "--server-key", _server->Key()});
        return arguments;
    }
    /// The server's copy of the signed-in device's account.
    CopyWatcher::Reader Copies() const {
        if (const auto* local = dynamic_cast<const LocalGameServer*>(_server.get()))
            return CopyWatcher::FromDatabase(local->Server.Database());
        return CopyWatcher::FromNakama(dynamic_cast<const NakamaGameServer&>(*_server).Server,
                                       Files::ReadText(_save.Path() / Features::Server::AccountFiles::DEVICE_ID_FILE));
    }
    /// The version of the server's copy that the save holds as answered.
    static std::string Acknowledged() {
        return Preferences::GetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY);
    }
    /// Reopens the save online, and answers the version that it held as answered before the start.
    std::string ReopenOnline() {
        std::string acknowledged;
        DriverOptions options = Online();
        options.BeforeLaunch = [&acknowledged] { acknowledged = Acknowledged(); };
        Reopen(std::move(options));
        return acknowledged;
    }
    /// After a kill, with the server running: the version the game acknowledged is one the server had, the start
    /// settles the two copies, and no copy the server held, then or now, went back on the one before it (`before`
    /// tells whether one copy's progress lies behind another's).
    void ExpectServerCopyKept(const CopyWatcher& copies, const std::string& acknowledged, int kill,
                              const std::function<bool(const Json&, const Json&)>& before) {
        const std::vector<ServerCopy> seen = copies.Seen();
        ASSERT_NE(std::ranges::find(seen, acknowledged, &ServerCopy::Version), seen.end())
            << "the version the game acknowledged before start " << kill << " is one the server had";
        Await("the start's comparison", [&] { return Acknowledged() == copies.Last().Version; }, 30);
        for (size_t copy = 1; copy < seen.size(); ++copy)
            EXPECT_FALSE(before(seen[copy].Progress, seen[copy - 1].Progress))
                << "copy " << copy << " of " << seen.size() << " goes back on the one before, by start " << kill;
        const std::optional<ServerCopy> now = copies.Read();
        ASSERT_TRUE(now) << "the server's copy reads after start " << kill;
        EXPECT_FALSE(before(now->Progress, std::ranges::find(seen, acknowledged, &ServerCopy::Version)->Progress))
            << "the server's copy is no older than the one the game acknowledged, after start " << kill;
    }

    std::unique_ptr<GameServer> _server;
    Files::TemporaryFolder _save;
};

/// The game server lost once, killed at a random moment of the next few seconds, and started again a moment later,
/// on a thread of its own: it may be down or back when the game is killed. It is running again once this is gone.
class Outage {
public:
    Outage(GameServer& server, Moments& moments, int withinMilliseconds)
        : _lost(moments.Between(0, withinMilliseconds)), _back(moments.Between(0, 3000)) {
        _thread = std::jthread([this, &server] {
            std::this_thread::sleep_for(std::chrono::milliseconds(_lost));
            server.Stop(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(_back));
            server.Start();
        });
    }

private:
    int _lost;
    int _back;
    std::jthread _thread;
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

    /// The statuses of the repairs in a copy of the whole progress, as the server holds it.
    static std::map<std::string, int> RepairsIn(const Json& progress) {
        std::map<std::string, int> statuses;
        const Json* building = progress.IsObject() ? progress.Find("Quest") : nullptr;
        const Json* quests = building && building->IsObject() ? building->Find("QuestProgresses") : nullptr;
        if (quests && quests->IsObject())
            for (const auto& [id, quest] : quests->Members())
                if (const Json* repairs = quest.IsObject() ? quest.Find("repairs") : nullptr)
                    for (const Json& repair : repairs->Items())
                        statuses[repair.At("id").AsString()] = repair.At("status").AsInt();
        return statuses;
    }
    /// A copy lies behind another when a repair stands further on in the other.
    static bool RepairsBehind(const Json& copy, const Json& other) {
        const std::map<std::string, int> statuses = RepairsIn(copy);
        return std::ranges::any_of(RepairsIn(other), [&](const auto& repair) {
            const auto found = statuses.find(repair.first);
            return (found == statuses.end() ? 0 : found->second) < repair.second;
        });
    }

    /// A player in the story's third stage with energy to spare, killed so many times as it repairs, each start
    /// checked: every repair is paid once and those paid before stand. Online, the server is lost and back once in
    /// each run of the game, and its copy never goes back on one the game acknowledged.
    void KillDuringRepairs(unsigned seed, int kills) {
        constexpr int Given = 400;
        Moments moments(seed);
        // The first boot lays the overlay; the run's save starts from the second.
        BootToGameState();
        _driver.reset();
        Reopen(Online());
        SetLevelNumber(12);
        const auto roadmap = Resolve<IStoryDefaultRoadmapProgress>();
        while (roadmap->GetActiveStage()->Id != "Lighthouse")
            roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
        Resolve<IEnergyProgress>()->RemoveEnergy(Energy());
        Resolve<IEnergyProgress>()->AddEnergies(Given);
        if (_server)
            Await("the first upload",
                  [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
        _driver->Wait(1);
        _driver.reset();

        std::optional<CopyWatcher> copies;
        if (_server)
            copies.emplace(Copies());
        RepairBook before;
        int killedMidRepair = 0;
        for (int kill = 1; kill <= kills; ++kill) {
            {
                GameProcess game(_save.Path(), OverlayFolder(), OnlineArguments(kill));
                std::optional<Outage> outage;
                if (_server)
                    outage.emplace(*_server, moments, 9000);
                RepairUntilKilled(game, moments);
            }
            const std::string acknowledged = ReopenOnline();
            const RepairBook after = ReadRepairs();
            killedMidRepair += after.Unfinished() > 0 ? 1 : 0;
            EXPECT_EQ(Energy() + after.PaidEnergy(), Given) << "after kill " << kill << ", each repair is paid once";
            for (const auto& [id, status] : before.Statuses)
                EXPECT_GE(static_cast<int>(after.Statuses.at(id)), static_cast<int>(status))
                    << id << " stands after kill " << kill;
            if (copies)
                ExpectServerCopyKept(*copies, acknowledged, kill, &RepairsBehind);
            ExpectWholeStart(kill);
            if (HasFailure())
                break;
            before = after;
            _driver.reset();
        }
        const int uploads = copies ? static_cast<int>(copies->Seen().size()) - 1 : 0;
        if (copies && before.Paid() > 0)
            EXPECT_TRUE(std::ranges::any_of(RepairsIn(copies->Last().Progress), [](const auto& repair) {
                return repair.second > 0;
            })) << "the server's copy holds repairs paid";
        std::cerr << "[repair kill run" << (_server ? " on Nakama" : "") << "] kills " << kills
                  << ", of them during a repair " << killedMidRepair << ", repairs paid " << before.Paid();
        if (_server)
            std::cerr << ", uploads " << uploads;
        std::cerr << "\n";
        RecordProperty("kills", kills);
        RecordProperty("repairs", before.Paid());
        RecordProperty("uploads", uploads);
        EXPECT_GE(before.Paid(), std::min(kills / 2, 4)) << "the run reaches the repairs";
    }
};

TEST_F(RepairKillRun, ARepairKilledAtAnyMomentIsPaidOnceAndEarlierRepairsStand) {
    KillDuringRepairs(33, KillsToRun(8));
}

// A restarted node refuses the game's session, and the game signs in again as it goes.
TEST_F(RepairKillRun, ARepairKilledAtAnyMomentWhileNakamaIsKilledAndStartedAgainIsPaidOnceAndItsCopyNeverGoesBack) {
    if (!PlayOnline(ServerKind::Nakama))
        GTEST_SKIP() << NoNakama;
    KillDuringRepairs(37, KillsToRun(4));
}

// Uploads and the server.

class ServerKillRun : public KillRun, public testing::WithParamInterface<ServerKind> {
protected:
    void SetUp() override {
        if (!PlayOnline(GetParam()))
            GTEST_SKIP() << NoNakama;
    }
    static int Level() { return Resolve<::Mahjong::API::ILevelNumberProvider>()->GetMahjongLevel(); }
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
    /// Plays the next level to its win, as a calm player does, and goes on to the main screen, which uploads it (the
    /// player may press on into the next level from there).
    int WinALevel() {
        Watchdog watchdog(*_driver);
        Random random(2);
        Visitor visitor(*_driver, watchdog, random);
        const int before = Level();
        // The look-ahead player loses now and then, as a person does: the level is played again.
        for (int attempt = 0; Level() == before; ++attempt) {
            if (attempt == 10)
                throw std::runtime_error("The level cannot be won");
            visitor.Reach("a turn", [before] { return Level() > before || !TakeableTiles().empty(); });
            if (Level() == before)
                Do("play");
        }
        visitor.Reach("the main screen", [before] {
            return (CanPress("GoMahjongButton/Play") && CanPress("Bar/Settings")) ||
                   (Level() > before && !TakeableTiles().empty());
        });
        return Level();
    }
    /// The server holds the level in the copy whose version the game keeps as answered: what it acknowledged.
    void ExpectOnTheServer(const CopyWatcher& copies, int level, const std::string& when) {
        Await("the upload " + when, [&] {
            const ServerCopy last = copies.Last();
            return last.Level == level && Acknowledged() == last.Version;
        });
        EXPECT_EQ(copies.Last().Level, level) << when;
    }
    /// The server's copies never go back: each is at the level of the one before or further on.
    static void ExpectNoCopyOlder(const std::vector<ServerCopy>& seen) {
        for (size_t copy = 1; copy < seen.size(); ++copy)
            EXPECT_GE(seen[copy].Level, seen[copy - 1].Level) << "copy " << copy << " of " << seen.size();
    }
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
    // Once the server is back, the next level's upload carries the game on: the server refuses the session it gave
    // out before its restart, and the game signs in again.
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

// A restarted server (every deploy of a Nakama node) refuses the session it gave out; the game signs in again as it
// plays, and the server's copy never goes back on one it acknowledged.
TEST_P(ServerKillRun, TheNextWonLevelAfterTheServerIsRestartedReachesItsCopyWithNoRestartOfTheGame) {
    SignInAt(25);
    CopyWatcher copies(Copies());
    Reopen(Online());
    ExpectOnTheServer(copies, WinALevel(), "before the restart");
    _server->Stop(true);
    _server->Start();
    for (int win = 1; win <= 2; ++win)
        ExpectOnTheServer(copies, WinALevel(), fmt::format("of win {} after the restart", win));
    ExpectNoCopyOlder(copies.Seen());
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
}

// Started while the server is down, with the session of an earlier run: once the server is back, it refuses that
// session, and the first won level signs in again and carries the levels played meanwhile.
TEST_P(ServerKillRun, AGameStartedWhileTheServerIsDownCatchesUpWithinOneLevelOfItsReturn) {
    SignInAt(25);
    CopyWatcher copies(Copies());
    ASSERT_TRUE(copies.AwaitChangeFrom({}, std::chrono::seconds(30))) << "the server's copy";
    const int uploaded = copies.Last().Level;
    _server->Stop(true);
    Reopen(Online());
    for (int win = 0; win < 3; ++win)
        WinALevel();
    EXPECT_EQ(copies.Last().Level, uploaded) << "nothing reached a server that is down";
    _server->Start();
    ExpectOnTheServer(copies, WinALevel(), "of the first win with the server back");
    EXPECT_EQ(copies.Last().Level, uploaded + 4);
    ExpectNoCopyOlder(copies.Seen());
}

/// An upload whose answer never came (the server was killed as it answered), as the upload kill run meets it: the
/// server's copy is then the device's own, and what changed on the device since must not be lost to it.
TEST_P(ServerKillRun, ACopyThatMayBeTheDevicesOwnUnansweredUploadIsWrittenOverNotLoaded) {
    SignInAt(3);
    Reopen(Online());
    _driver->Wait(3);
    const auto upload = [this] {
        const Task<> task =
            Resolve<Core::Services::IPersistenceService>()->SaveProgress(Core::Services::SaveScope::Changes);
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

    /// The day's start on the save, online when there is a server.
    void StartOn(int day, std::function<void()> beforeLaunch = {}) {
        DriverOptions options = Online();
        options.Data = _save.Path();
        options.Overlay = OverlayFolder();
        options.Now = Day(day);
        options.BeforeLaunch = std::move(beforeLaunch);
        Start(std::move(options));
        AwaitState("GameState");
    }
    /// A copy lies behind another when it holds fewer claims or fewer coins.
    static bool ClaimsBehind(const Json& copy, const Json& other) {
        const auto number = [](const Json& progress, std::string_view record, std::string_view member) {
            const Json* value = progress.IsObject() ? progress.Find(record) : nullptr;
            if (value && !member.empty())
                value = value->IsObject() ? value->Find(member) : nullptr;
            return value && value->IsInteger() ? value->AsInt() : 0;
        };
        return number(copy, "DailyRewardsNew", "MonthIndex") < number(other, "DailyRewardsNew", "MonthIndex") ||
               number(copy, "Coins", "") < number(other, "Coins", "");
    }

    /// A card claimed on each of so many days, the game killed during the claim and its payment, each start checked:
    /// every card is paid once. Online, the server is lost and back once in each run of the game, and its copy never
    /// goes back on one the game acknowledged.
    void KillDuringClaims(unsigned seed, int kills) {
        Moments moments(seed);
        StartOn(0);
        if (_server) {
            // Past the first sign-in, so that the player has an account whose copy each start compares.
            SetLevelNumber(3);
            Await("the first upload",
                  [] { return Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
        }
        _driver->Wait(3);
        _driver.reset();
        std::optional<CopyWatcher> copies;
        if (_server)
            copies.emplace(Copies());
        int claims = 0;
        int killedPaying = 0;
        for (int kill = 1; kill <= kills; ++kill) {
            StartOn(kill);
            const int coins = Coins();
            const int month = Record()->GetMonthIndex();
            const int card = Record()->GetDayIndex() % 7 + 1;
            _driver.reset();
            {
                std::vector<std::string> arguments = OnlineArguments(kill);
                arguments.insert(arguments.end(), {"--now", Iso(kill)});
                GameProcess game(_save.Path(), OverlayFolder(), arguments);
                std::optional<Outage> outage;
                if (_server)
                    outage.emplace(*_server, moments, 5000);
                // The game runs only while a command does: the kill comes during the claim's long wait.
                game.Send("wait 4\ntap DailyRewardPopup/Panel/Claim\nwait 8\n");
                game.AwaitAnswers(2, std::chrono::seconds(120));
                moments.SleepUpTo(moments.Chance(0.5) ? 100 : 600);
                game.Kill();
            }
            std::string acknowledged;
            StartOn(kill, [&acknowledged] { acknowledged = Acknowledged(); });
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
            if (copies)
                ExpectServerCopyKept(*copies, acknowledged, kill, &ClaimsBehind);
            ExpectWholeStart(kill);
            if (HasFailure())
                break;
            ++claims;
            _driver.reset();
        }
        const int uploads = copies ? static_cast<int>(copies->Seen().size()) - 1 : 0;
        if (copies) {
            const ServerCopy last = copies->Last();
            const Json* calendar = last.Progress.IsObject() ? last.Progress.Find("DailyRewardsNew") : nullptr;
            EXPECT_TRUE(calendar && calendar->Find("MonthIndex")) << "the server's copy holds the calendar";
        }
        std::cerr << "[calendar kill run" << (_server ? " on Nakama" : "") << "] kills " << kills << ", claims "
                  << claims << ", claims the kill cut short " << killedPaying;
        if (_server)
            std::cerr << ", uploads " << uploads;
        std::cerr << "\n";
        RecordProperty("kills", kills);
        RecordProperty("claims", claims);
        RecordProperty("uploads", uploads);
    }
};

// Before the month's first chest, whose claim pays a box of its own: nine claims at most.
TEST_F(CalendarKillRun, ACalendarClaimKilledAtAnyMomentIsPaidOnce) {
    KillDuringClaims(36, std::min(KillsToRun(6), 9));
}

TEST_F(CalendarKillRun, ACalendarClaimKilledAtAnyMomentWhileNakamaIsKilledAndStartedAgainIsPaidOnce) {
    if (!PlayOnline(ServerKind::Nakama))
        GTEST_SKIP() << NoNakama;
    KillDuringClaims(38, std::min(KillsToRun(4), 9));
}

// A solo event's stage, paid on the main screen after a won level: a stage is five items here, and each pays a sum
// of coins that no level comes near, so that a second payment shows in the balance.
class SoloEventKillRun : public KillRun {
protected:
    static constexpr int Prize = 100000;

    void SetUp() override {
        std::string stages;
        for (int stage = 0; stage < 200; ++stage)
            stages += Format(
                R"({0}{{"Stage": 5, "ChestId": "", "RewardConfig": [{{"ResourceType": "Coins", "Count": {1}}}]}})",
                stage == 0 ? "" : ", ", Prize);
        std::string events = R"({"EventAvailable": true)";
        for (const Core::Data::EventId kind : EnumValues<Core::Data::EventId>())
            events += Format(R"(, "{0}ConfigContainer": {{"{0}ConfigData": {{"{0}Config": [{1}]}}, )"
                             R"("{0}TicketsConfigData": {{"{0}Config": [{1}]}}}})",
                             kind, stages);
        Overlay("remote/solo_events_config.json", events + "}");
        // The shop that opens by itself at level 25 stays out of the way of the event's payoffs.
        Patch("remote/ftue_config.json", R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [])");
    }
    static int Coins() { return Resolve<Features::ProgressSystem::ICoinProgress>()->GetCoins(); }
    static int Stages() { return Resolve<Features::ProgressSystem::ISoloBasicEventProgress>()->GetStageIndex(); }
    /// The stages that the game's analytics, written as they happen, have seen completed: its progress bar reaches
    /// one just before the stage is credited and its panel shows.
    int StagesCompleted() const {
        const std::string log = Files::TryReadText(_save.Path() / "analytics.jsonl").value_or("");
        int count = 0;
        for (size_t at = 0; (at = log.find(R"("stage_completed")", at)) != std::string::npos; ++at)
            ++count;
        return count;
    }
};

TEST_F(SoloEventKillRun, AStagePaidAfterAWinAndKilledAtAnyMomentIsPaidOnce) {
    Moments moments(39);
    BootToGameState();
    _driver.reset();
    Reopen();
    SetLevelNumber(30);
    _driver->Wait(1);
    _driver.reset();
    Reopen();
    const int kills = KillsToRun(4);
    int stages = Stages();
    int coins = Coins();
    _driver.reset();
    int paidStages = 0;
    int killedAsDue = 0;
    for (int kill = 1; kill <= kills; ++kill) {
        {
            GameProcess game(_save.Path(), OverlayFolder(), {"--seed", std::to_string(kill)});
            game.Send("wait 3\ntour 1\n");
            game.AwaitAnswers(1, std::chrono::seconds(120));
            // Anywhere in the level, its win, the payoff's flight and panel or after them; or as the progress bar
            // reaches a stage, or a moment later, as it is credited or while its panel shows.
            if (moments.Chance(0.5)) {
                moments.SleepUpTo(8000);
            } else {
                const int delay = moments.Between(0, 600);
                const int completed = StagesCompleted();
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (StagesCompleted() == completed && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                killedAsDue += StagesCompleted() != completed ? 1 : 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            }
            game.Kill();
        }
        Reopen();
        const int paid = Stages() - stages;
        const int gained = Coins() - coins;
        EXPECT_GE(paid, 0) << "after kill " << kill << ", no stage is taken back";
        // What the level pays and what the player spends in it (a continue, a booster) lie far below one prize.
        EXPECT_LT(std::abs(gained - paid * Prize), Prize / 2)
            << "after kill " << kill << ", each of the " << paid << " stages credited is paid once: " << gained;
        ExpectWholeStart(kill);
        if (HasFailure())
            break;
        paidStages += paid;
        stages = Stages();
        coins = Coins();
        _driver.reset();
    }
    std::cerr << "[solo event kill run] kills " << kills << ", of them as a stage came due " << killedAsDue
              << ", stages paid " << paidStages << "\n";
    RecordProperty("kills", kills);
    RecordProperty("stages", paidStages);
    EXPECT_GE(paidStages, 1) << "the run reaches the payoffs";
}

}
}
