#include "core/utilities/version_comparer_utility.h"
#include "driver/local_server.h"
#include "driver/player.h"
#include "driver/puzzle_access.h"
#include "engine/assets/assets.h"
#include "fuzz/cases.h"
#include "fuzz/mutator.h"
#include "fuzz/visit.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/launch.h"
#include "platform/platform_settings.h"
#include "puzzle/api/level_services.h"
#include "puzzle/builder/level_check.h"
#include "runtime/preferences.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

namespace Pelagrin::Fuzz {
namespace {

namespace fs = std::filesystem;

std::string PickAsset(Random& random, std::string_view folder) {
    std::vector<std::string> files = Assets::List(".json");
    std::erase_if(files, [&](const std::string& file) { return !file.starts_with(folder); });
    const std::string file = random.Pick(files);
    std::cerr << file << '\n';
    return file;
}

/// Levels name their tiles alike, so the blockers of one land on the other, in combinations that nobody designed.
void AddBlockersOf(const Json& donor, Json& level) {
    const Json* blockers = donor.At("Stages").Items().front().Find("MechanicsOptions");
    Json* own = level.Find("Stages")->Items().front().Find("MechanicsOptions");
    if (!blockers || !own)
        return;
    for (const auto& [name, options] : blockers->Members()) {
        if (Json* list = own->Find(name); list && list->IsArray())
            std::ranges::copy(options.Items(), std::back_inserter(list->Items()));
        else
            own->Set(name, options);
    }
}

bool IsAccepted(const std::string& level) {
    try {
        return !Mahjong::Builder::FindLevelFault(*Mahjong::MahjongLevel::Parse(level));
    } catch (const JsonError&) {
        return false;
    }
}

/// Most damage is refused at once and costs little, so this goes on until some gets through.
std::string DamagedButAcceptedLevel(Random& random) {
    while (true) {
        Json level = Assets::ReadJson(PickAsset(random, "levels/main/"));
        if (random.Range(0, 3) == 0)
            AddBlockersOf(Assets::ReadJson(PickAsset(random, "levels/main/")), level);
        if (std::string text = Mutator(random).Mutate(level.Dump()); IsAccepted(text))
            return text;
    }
}

/// The save of someone who won the first level, and is now in one where most features have opened.
void PlayASave(const fs::path& folder) {
    constexpr int LaterLevel = 24;

    Random random;
    Visit visit({.Data = folder}, random);
    visit.ReachTurn();
    ASSERT_EQ(PlayLevel(visit.Game), PlayResult::won);
    visit.ReachTurn();
    const auto sequences = Game::InnermostContainer()->Resolve<Mahjong::IMahjongSequenceManager>();
    sequences->ActualSequence()->SetLevelNumber(LaterLevel, true);
    visit.Game.Restart();
    visit.ReachTurn();
    visit.MakeMoves(3);
    ASSERT_THAT(visit.Game.TakeErrors(), testing::IsEmpty());
}

/// Then, with energy to spend, into the story and through its first stages, which leaves their scenes' states saved.
void PlayIntoTheStory(const fs::path& folder) {
    constexpr int Energy = 400;

    Random random;
    Visit visit({.Data = folder}, random);
    visit.Game.Wait(3);
    Game::InnermostContainer()->Resolve<Game::Features::ProgressSystem::IEnergyProgress>()->AddEnergies(Energy);
    visit.Tap("GoStoryButton/Button");
    visit.LookAround(60);
    visit.ReachTurn();
    ASSERT_THAT(visit.Game.TakeErrors(), testing::IsEmpty());
}

/// The same start, against a server: at that level the player has an account, and the save its copy there.
void PlayASaveOnTheServer(const fs::path& folder, const LocalServer& server) {
    constexpr int LaterLevel = 24;

    Random random;
    const DriverOptions options{.Data = folder, .Server = server.Address(), .ServerKey = server.Key};
    Visit visit(options, random);
    visit.ReachTurn();
    const auto sequences = Game::InnermostContainer()->Resolve<Mahjong::IMahjongSequenceManager>();
    sequences->ActualSequence()->SetLevelNumber(LaterLevel, true);
    visit.Game.Restart();
    visit.ReachTurn();
    // The account comes after a won level.
    if (PlayLevel(visit.Game) != PlayResult::won)
        throw std::runtime_error("the level is not won");
    visit.ReachTurn();
    if (!visit.Game.WaitUntil([] { return Preferences::HasKey("LastStorageObjectVersion"); }, 60))
        throw std::runtime_error("no copy on the server");
}

/// What the server keeps and answers: the copy's records, the account's fields and the notifications.
class ServerRecords {
public:
    explicit ServerRecords(const fs::path& database) {
        if (sqlite3_open(database.c_str(), &_db) != SQLITE_OK)
            throw std::runtime_error("The server's database does not open");
        sqlite3_busy_timeout(_db, 5000);
    }
    ~ServerRecords() { sqlite3_close(_db); }
    ServerRecords(const ServerRecords&) = delete;
    ServerRecords& operator=(const ServerRecords&) = delete;

    /// Each row's text, by its row id, in one of the tables.
    std::vector<std::pair<std::int64_t, std::string>> Read(const std::string& table, const std::string& column) {
        std::vector<std::pair<std::int64_t, std::string>> rows;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(_db, ("SELECT rowid, " + column + " FROM " + table).c_str(), -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW)
            rows.emplace_back(sqlite3_column_int64(select, 0),
                              reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
        sqlite3_finalize(select);
        return rows;
    }
    void Execute(const std::string& statement) {
        if (sqlite3_exec(_db, statement.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("The server's records were not changed: ") + sqlite3_errmsg(_db));
    }
    void Write(const std::string& table, const std::string& column, std::int64_t row, const std::string& text) {
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(_db, ("UPDATE " + table + " SET " + column + " = ? WHERE rowid = ?").c_str(), -1, &update,
                           nullptr);
        sqlite3_bind_text(update, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, row);
        const int done = sqlite3_step(update);
        sqlite3_finalize(update);
        if (done != SQLITE_DONE)
            throw std::runtime_error("The server's record was not changed");
    }

private:
    sqlite3* _db = nullptr;
};

void DamageAPreference(Random& random) {
    const std::string key = random.Pick(Preferences::Keys());
    std::cerr << key << '\n';
    Mutator mutator(random);
    const bool isText = Preferences::TypeOf(key) == Preferences::Type::String;
    const bool keepsItsType = random.Range(0, 12) != 0;
    if (random.Range(0, 15) == 0)
        Preferences::DeleteKey(key);
    else if (isText == keepsItsType)
        Preferences::SetString(key, mutator.Mutate(isText ? Preferences::GetString(key) : ""));
    else
        Preferences::SetInt(key, mutator.Mutate(0));
}

void DamageTheFile(const fs::path& file, Random& random) {
    std::cerr << "the bytes of " << file.filename() << '\n';
    std::string bytes = Files::ReadText(file);
    const int size = static_cast<int>(bytes.size());
    for (int changes = random.Range(1, 40); changes > 0; --changes)
        bytes[random.Range(0, size)] = static_cast<char>(random.NextBits());
    Files::WriteText(file, bytes.substr(0, random.Range(0, 4) == 0 ? random.Range(0, size) : size));
}

/// Starts, looks at the main screen, now and then goes into the story, plays, and now and then goes on through the
/// level's end and a restart.
void UseTheGame(DriverOptions options, Random& random) {
    Visit visit(std::move(options), random);
    visit.Game.Wait(3);
    visit.LookAround(random.Range(0, 6));
    if (random.Range(0, 2) == 0 && Visitor::CanTap("GoStoryButton/Button")) {
        visit.Tap("GoStoryButton/Button");
        visit.LookAround(random.Range(5, 40));
    }
    visit.ReachTurn();
    visit.MakeMoves(3);
    if (random.Range(0, 3) != 0)
        return;
    if (!TilesOnField().empty() && PuzzleResult()->LoseReason == Mahjong::MahjongLoseReason::None)
        PlayLevel(visit.Game);
    visit.ReachTurn();
    visit.Game.Restart();
    visit.ReachTurn();
}

TEST(Fuzz, Levels) {
    RunCases(3, [](Random& random, const fs::path& folder) {
        Visit visit({.Data = folder}, random);
        StartLevel(visit.Game, "L30", DamagedButAcceptedLevel(random));
        visit.MakeMoves(random.Range(5, 50));

        StartLevel(visit.Game, "L30", Assets::ReadText("levels/main/001.json"));
        if (PlayLevel(visit.Game) != PlayResult::won)
            throw std::runtime_error("a sound level cannot be won afterwards");
    });
}

TEST(Fuzz, Saves) {
    const Files::TemporaryFolder played;
    ASSERT_NO_FATAL_FAILURE(PlayASave(played.Path()));
    ASSERT_NO_FATAL_FAILURE(PlayIntoTheStory(played.Path()));
    RunCases(2, [&](Random& random, const fs::path& folder) {
        fs::copy(played.Path(), folder);
        if (random.Range(0, 10) == 0) {
            DamageTheFile(folder / "preferences.db", random);
        } else {
            Preferences::Open(folder);
            // Any place in the game, the endless levels included.
            Preferences::SetString("MahjongLevel", std::to_string(random.Range(0, 160)));
            for (int keys = random.Range(1, 16); keys > 0; --keys)
                DamageAPreference(random);
            Preferences::Close();
        }
        UseTheGame({.Data = folder}, random);
    });
}

/// Its only way out is Confirm, which waits for a name of three characters. A save may hold a shorter one.
TEST(Fuzz, TheAccountPopupCanAlwaysBeLeft) {
    const Files::TemporaryFolder played;
    ASSERT_NO_FATAL_FAILURE(PlayASave(played.Path()));
    RunCases(1, [&](Random& random, const fs::path& folder) {
        fs::copy(played.Path(), folder);
        Visit visit({.Data = folder}, random);
        visit.Game.Wait(3);
        const auto avatars = Game::InnermostContainer()->Resolve<Game::Features::Player::IAvatarService>();
        avatars->SaveNickname(random.Pick(std::array{"", "0", "Al"}));
        avatars->SaveProfileAvatar(random.Pick(std::array{"", "-", "avatar_001", "nobody"}));
        visit.Tap("Bar/Avatar");
        visit.Tap("Panel/Name");
        visit.LookAround(random.Range(0, 20));
        visit.ReachTurn();
    });
}

/// A case runs in a process forked from one that has called the server already. Its own calls must be refused as soon
/// as the parent's: were they to wait for their time-out, which goes by the wall clock, the loader would stay for the
/// whole budget of its calls, and what a case meets after it would depend on how busy the machine is.
TEST(Fuzz, ACaseLeavesTheLoaderAtOnce) {
    const Files::TemporaryFolder played;
    ASSERT_NO_FATAL_FAILURE(PlayASave(played.Path()));
    RunCases(1, [&](Random& random, const fs::path& folder) {
        fs::copy(played.Path(), folder);
        Visit visit({.Data = folder}, random);
        const auto leftTheLoader = [] {
            const std::string state = Game::DescribeGame().State;
            return !state.empty() && state != "InitializationState";
        };
        if (!visit.Game.WaitUntil(leftTheLoader, 10))
            throw std::runtime_error("the game is still on its loader after 10 s");
    });
}

/// What the start reads of the shipped content is checked before the game starts, and a fault there ends the start with
/// the file and a line, at times by way of what names the file: "story/test/town/scene.template.json:569 at skeleton:
/// story/characters/orrick/orrick.skeleton.json: Expected ',' or ']' (line 1, column 6188)".
bool NamesALineOfOneOf(std::string_view message, const std::vector<std::string>& files) {
    bool namesALine = message.find(" (line ") != std::string_view::npos;
    for (size_t at = message.find(".json:"); !namesALine && at != std::string_view::npos;
         at = message.find(".json:", at + 1)) {
        const size_t next = at + std::string_view(".json:").size();
        namesALine = next < message.size() && std::isdigit(static_cast<unsigned char>(message[next]));
    }
    return namesALine && std::ranges::any_of(files, [&](const std::string& file) {
               return message.find(file) != std::string_view::npos;
           });
}

/// The story's own documents: its roadmap and stage lists, the stages' scenes, rails and strings, and its pages.
TEST(Fuzz, StoryDocuments) {
    const Files::TemporaryFolder played;
    ASSERT_NO_FATAL_FAILURE(PlayASave(played.Path()));
    ASSERT_NO_FATAL_FAILURE(PlayIntoTheStory(played.Path()));
    RunCases(2, [&](Random& random, const fs::path& folder) {
        std::vector<std::string> damaged;
        for (int documents = random.Range(1, 4); documents > 0; --documents) {
            const std::string file = damaged.emplace_back(PickAsset(random, "story/"));
            Files::WriteText(folder / "overlay" / file, Mutator(random).Mutate(Assets::ReadText(file)));
        }
        fs::copy(played.Path(), folder / "save");
        try {
            UseTheGame({.Data = folder / "save", .Overlay = folder / "overlay"}, random);
        } catch (const std::exception& failure) {
            if (!NamesALineOfOneOf(failure.what(), damaged))
                throw;
            std::cerr << "The start ended: " << failure.what() << '\n';
        }
    });
}

/// The account keeps the version of the game that signed in last. A newer one stops this game, for good: that is the
/// rule working, and a text that is no version is damage, which must not.
bool IsANewerVersion(const std::string& location) {
    using namespace Core::Utilities;
    return VersionComparerUtility::IsVersion(location) &&
           VersionComparerUtility::Compare(location, Platform::PlatformSettings::Load()->AppVersion) ==
               VersionEquality::Greater;
}

bool ShowsTheUpdate() {
    return std::ranges::any_of(Game::DescribeGame().Views,
                               [](const std::string& view) { return view.ends_with("UpdatePopupView"); });
}

/// The server's answers about the account: its copy of the save, the account's fields, and a support team's gift whose
/// content and subject may be anything. Each case starts afresh, in a process of its own that has made no call yet,
/// with a server and an account of its own.
TEST(Fuzz, ServerAnswers) {
    struct Field {
        std::string Table;
        std::string Column;
    };
    const std::vector<Field> fields{{"storage", "value"},        {"storage", "version"}, {"users", "location"},
                                    {"users", "display_name"},   {"users", "metadata"},  {"notifications", "content"},
                                    {"notifications", "subject"}};

    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RunCases(2, [&](Random& random, const fs::path& folder) {
        const LocalServer server;
        PlayASaveOnTheServer(folder, server);
        std::string location;
        {
            ServerRecords records(server.Database());
            const std::string user = records.Read("users", "id").back().second;
            records.Execute("INSERT INTO notifications (id, user_id, subject, content, code, sender_id, create_time) "
                            "VALUES (lower(hex(randomblob(16))), '" +
                            user + R"(', 'playersupport', '{"coins": 500}', 1, '', strftime('%s', 'now')))");
            for (int damages = random.Range(1, 6); damages > 0; --damages) {
                const Field& field = random.Pick(fields);
                const auto rows = records.Read(field.Table, field.Column);
                if (rows.empty())
                    continue;
                const auto& [row, text] = random.Pick(rows);
                std::cerr << field.Table << "." << field.Column << " " << row << '\n';
                records.Write(field.Table, field.Column, row, Mutator(random).Mutate(text));
            }
            location = records.Read("users", "location").back().second;
        }
        // Without its own save, the game takes the server's copy.
        if (random.Range(0, 2) == 0)
            fs::remove(folder / "preferences.db");
        const DriverOptions options{.Data = folder, .Server = server.Address(), .ServerKey = server.Key};
        if (IsANewerVersion(location)) {
            Visit visit(options, random);
            if (!visit.Game.WaitUntil(ShowsTheUpdate, 60))
                throw std::runtime_error("the account of a newer game, " + location + ", does not stop this one");
            return;
        }
        UseTheGame(options, random);
    });
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(Fuzz, RemoteDocuments) {
    const Files::TemporaryFolder played;
    ASSERT_NO_FATAL_FAILURE(PlayASave(played.Path()));
    RunCases(2, [&](Random& random, const fs::path& folder) {
        for (int documents = random.Range(4, 26); documents > 0; --documents) {
            const fs::path file = PickAsset(random, "remote/");
            Files::WriteText(folder / "overlay/remote/delivered" / file.filename(),
                             Mutator(random).Mutate(Assets::ReadText(file.string())));
        }
        if (random.Range(0, 4) != 0)
            fs::copy(played.Path(), folder / "save");
        UseTheGame({.Data = folder / "save", .Overlay = folder / "overlay"}, random);
    });
}

}
}
