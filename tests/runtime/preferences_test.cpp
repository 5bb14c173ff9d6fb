#include "runtime/preferences.h"

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/diagnostics.h"
#include "runtime/files.h"
#include "runtime/loop.h"
#include "runtime/random.h"

namespace Pelagrin {

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Makes every write that would grow a file fail, as on a full disk.
class FullDisk {
public:
    FullDisk() {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_before);
        const rlimit none{0, _before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &_before); }

private:
    rlimit _before{};
};

/// The user that owns nothing.
constexpr uid_t Nobody = 65534;

/// Another process that runs until it is killed, which happens when this object goes.
class OtherProcess {
public:
    OtherProcess(const std::function<void()>& start, const std::function<void()>& repeat) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        if ((_id = fork()) == 0)
            Run(start, repeat, ready[1]);
        close(ready[1]);
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
    }
    ~OtherProcess() {
        if (_id > 0 && kill(_id, SIGKILL) == 0)
            waitpid(_id, nullptr, 0);
    }
    /// Stops it where it stands, until it is killed.
    void Stop() {
        kill(_id, SIGSTOP);
        waitpid(_id, nullptr, WUNTRACED);
    }

private:
    static void Run(const std::function<void()>& start, const std::function<void()>& repeat, int ready) noexcept {
        start();
        if (write(ready, "!", 1) != 1)
            _exit(1);
        while (true)
            repeat();
    }

    pid_t _id;
};

}

class SavedPreferences : public testing::Test {
protected:
    void TearDown() override { Preferences::Close(); }
    void Open() { Preferences::Open(_folder.Path()); }

    Files::TemporaryFolder _folder;
    Diagnostics::ErrorRecorder _log;
};

TEST_F(SavedPreferences, SurviveARestartWithTheirTypesWhateverTheKey) {
    const std::string hostile("../x'); DROP TABLE preferences;--\0z", 35);
    Open();
    Preferences::SetInt("int", -3);
    Preferences::SetFloat("float", 2);
    Preferences::SetString("digits", "007");
    Preferences::SetString("empty", "");
    Preferences::SetString(hostile, hostile);
    Preferences::SetInt("deleted", 1);
    Preferences::Flush();
    Preferences::DeleteKey("deleted");

    Open();
    EXPECT_THAT(Preferences::Keys(), ElementsAre(hostile, "digits", "empty", "float", "int"));
    EXPECT_EQ(Preferences::GetInt("int"), -3);
    EXPECT_EQ(Preferences::GetFloat("float"), 2);
    EXPECT_EQ(Preferences::GetString("digits"), "007");
    EXPECT_EQ(Preferences::GetString("empty", "absent"), "");
    EXPECT_EQ(Preferences::GetString(hostile), hostile);

    EXPECT_EQ(Preferences::GetInt("digits", 5), 5);
    EXPECT_EQ(Preferences::GetInt("digits", 6), 6);
    EXPECT_THAT(_log.Errors(), ElementsAre(HasSubstr("digits")));
}

TEST_F(SavedPreferences, TextLeftForLaterIsMadeOnceWhenReadOrFlushedAndGivesWayToWrites) {
    Open();
    int made = 0;
    const auto text = [&made](std::string value) { return [&made, value] { return ++made, value; }; };
    Preferences::SetStringLater("record", text("first"));
    Preferences::SetStringLater("record", text("second"));
    EXPECT_TRUE(Preferences::HasKey("record"));
    EXPECT_EQ(Preferences::GetString("record"), "second");
    EXPECT_EQ(made, 1);

    Preferences::SetStringLater("overwritten", text("later"));
    Preferences::SetInt("overwritten", 4);
    Preferences::SetStringLater("deleted", text("later"));
    Preferences::DeleteKey("deleted");
    Preferences::SetStringLater("kept", text("unsaved"));
    Preferences::SetStringLater("failed", text("before"));
    Preferences::Flush();
    Preferences::SetStringLater("failed", []() -> std::string { throw std::runtime_error("no text"); });
    Preferences::SetStringLater("flushed", text("at the frame's end"));
    Preferences::Flush();
    EXPECT_EQ(made, 4);

    Open();
    EXPECT_THAT(Preferences::Keys(), ElementsAre("failed", "flushed", "kept", "overwritten", "record"));
    EXPECT_EQ(Preferences::GetString("flushed"), "at the frame's end");
    EXPECT_EQ(Preferences::GetString("failed"), "before");
    EXPECT_EQ(Preferences::GetInt("overwritten"), 4);
    EXPECT_THAT(_log.Errors(), ElementsAre(HasSubstr("failed")));
}

TEST_F(SavedPreferences, DamagedSavesAreMovedAsideUntouched) {
    const auto file = _folder.Path() / "preferences.db";
    const std::function<std::string(std::string)> damages[] = {
        [](std::string save) { return save.replace(0, 200, 200, 'x'); },
        [](std::string save) { return save.replace(4096, 200, 200, 'x'); },
        [](std::string save) { return save.substr(0, 1); },
        [](const std::string&) { return std::string(); },
    };
    int number = 0;
    for (const auto& damage : damages) {
        Open();
        Preferences::SetInt("level", 7);
        Preferences::Close();
        const std::string damaged = damage(Files::ReadText(file));
        Files::WriteText(file, damaged);

        Open();
        EXPECT_THAT(_log.Take(), ElementsAre(HasSubstr("damaged")));
        EXPECT_FALSE(Preferences::HasKey("level"));
        EXPECT_EQ(Files::ReadText(file.string() + ".damaged-" + std::to_string(++number)), damaged);
        EXPECT_TRUE(Preferences::WasFoundDamaged()) << "this device wrote it last";
    }
    // One that this device never wrote, as one brought from elsewhere, is not this player's loss.
    Preferences::Close();
    std::filesystem::remove(_folder.Path() / "preferences.written");
    Files::WriteText(file, std::string(5000, 'x'));
    Open();
    EXPECT_THAT(_log.Take(), ElementsAre(HasSubstr("damaged")));
    EXPECT_FALSE(Preferences::WasFoundDamaged());
}

// What stands in the save's place and is no file can't be opened as a save: it ended every start with the file
// system's words, a pipe blocked it, and a link would lead the writes elsewhere. It is moved aside as it stands, never
// followed, and a new save begins, told as a damaged one is.
TEST_F(SavedPreferences, WhatStandsInTheSavesPlaceAndIsNoFileIsSetAsideUntouched) {
    namespace fs = std::filesystem;
    const fs::path file = _folder.Path() / "preferences.db";
    const fs::path elsewhere = _folder.Path() / "elsewhere";
    fs::create_directory(elsewhere);
    const fs::path otherSave = elsewhere / "other.db";
    Files::WriteText(otherSave, "another file's bytes");
    struct Case {
        std::string Name;
        /// Puts it at the path, and answers whether what is aside is still it.
        std::function<void(const fs::path&)> Put;
        std::function<bool(const fs::path&)> IsIt;
    };
    const auto link = [](fs::path target) {
        return Case{
            "a link to " + target.string(), [target](const fs::path& path) { fs::create_symlink(target, path); },
            [target](const fs::path& path) { return fs::is_symlink(path) && fs::read_symlink(path) == target; }};
    };
    const std::vector<Case> cases = {
        {"a folder",
         [](const fs::path& path) {
             fs::create_directory(path);
             Files::WriteText(path / "kept", "inside");
         },
         [](const fs::path& path) { return fs::is_directory(path) && Files::ReadText(path / "kept") == "inside"; }},
        {"a pipe", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         [](const fs::path& path) { return fs::is_fifo(fs::symlink_status(path)); }},
        link(file),
        link("/dev/zero"),
        link(otherSave),
        link(elsewhere / "nothing.db"),
    };
    int number = 0;
    for (const Case& odd : cases) {
        SCOPED_TRACE(odd.Name);
        Open();
        Preferences::SetInt("level", 7);
        Preferences::Close();
        fs::remove(file);
        odd.Put(file);

        Open();
        EXPECT_THAT(_log.Take(), ElementsAre(HasSubstr("not a file; it was moved to")));
        EXPECT_TRUE(Preferences::WasFoundDamaged());
        EXPECT_FALSE(Preferences::IsReadOnly());
        EXPECT_FALSE(Preferences::HasKey("level"));
        EXPECT_TRUE(odd.IsIt(file.string() + ".damaged-" + std::to_string(++number)));
        Preferences::SetInt("coins", 30);
        Preferences::Close();
        Open();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(Preferences::GetInt("coins"), 30);
        EXPECT_THAT(_log.Take(), ElementsAre());
        Preferences::Close();
    }
    EXPECT_EQ(Files::ReadText(otherSave), "another file's bytes");
    EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere / "nothing.db")));

    // Beside a sound save, the log and its index are set aside the same way, and the save is read.
    for (const char* suffix : {"-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        Open();
        Preferences::SetInt("level", 8);
        Preferences::Close();
        const fs::path side = file.string() + suffix;
        fs::remove(side);
        ASSERT_EQ(mkfifo(side.c_str(), 0600), 0);
        Open();
        EXPECT_THAT(_log.Take(), ElementsAre(HasSubstr("not a file; it was moved to")));
        EXPECT_EQ(Preferences::GetInt("level"), 8);
        EXPECT_FALSE(Preferences::WasFoundDamaged());
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(file.string() + ".damaged-" + std::to_string(++number) + suffix)));
        Preferences::Close();
    }
}

// Another file renamed over the save, as when a backup or sync tool puts back an older copy, or other bytes written
// into it: the game would write on into a file that is no longer at the path, or into damage, and lose all since.
// It notices at the next write, keeps what it found aside and writes its own save there again whole.
TEST_F(SavedPreferences, ASaveReplacedWhileTheGameRunsIsWrittenAgainWhole) {
    namespace fs = std::filesystem;
    const fs::path file = _folder.Path() / "preferences.db";
    const fs::path copy = _folder.Path() / "copy";
    const std::pair<const char*, std::function<void()>> replacements[] = {
        {"an older copy renamed over it", [&] { fs::rename(copy, file); }},
        {"garbage renamed over it",
         [&] {
             Files::WriteText(copy, std::string(5000, 'x'));
             fs::rename(copy, file);
         }},
        {"garbage written into it",
         [&] {
             // The file system's clock moves on in steps of a few milliseconds.
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             std::FILE* same = std::fopen(file.c_str(), "r+b");
             ASSERT_TRUE(same);
             std::fwrite(std::string(200, 'x').data(), 200, 1, same);
             std::fclose(same);
         }},
    };
    int number = 0;
    for (const auto& [name, replace] : replacements) {
        SCOPED_TRACE(name);
        Open();
        Preferences::SetString("name", "Marina");
        Preferences::SetInt("level", 20);
        Preferences::Checkpoint();
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        Preferences::SetInt("level", 22);
        Preferences::Checkpoint();
        const std::string found = (replace(), Files::ReadText(file));

        Preferences::SetInt("level", 24);
        Preferences::Flush();
        EXPECT_THAT(_log.Take(), ElementsAre(HasSubstr("was replaced or changed while the game ran")));
        EXPECT_EQ(Files::ReadText(file.string() + ".replaced-" + std::to_string(++number)), found);
        Preferences::SetInt("level", 25);
        Preferences::Flush();
        EXPECT_THAT(_log.Take(), testing::IsEmpty()) << "told once";

        Preferences::Close();
        Open();
        EXPECT_EQ(Preferences::GetInt("level"), 25);
        EXPECT_EQ(Preferences::GetString("name"), "Marina");
        EXPECT_THAT(_log.Take(), testing::IsEmpty()) << "nothing lost, nothing damaged";
        Preferences::Close();
    }
}

TEST_F(SavedPreferences, AFullDiskKeepsTheChangesForALaterFrame) {
    // The first round has no save yet; the second has one.
    for (int level = 1; level <= 2; ++level) {
        {
            FullDisk fullDisk;
            Open();
            Preferences::SetInt("level", Preferences::GetInt("level") + 1);
            Preferences::Flush();
            Preferences::Flush();
        }
        EXPECT_THAT(_log.Take(), ElementsAre(HasSubstr("Can't write")));
        Preferences::Flush();
        Open();
        EXPECT_EQ(Preferences::GetInt("level"), level);
        Preferences::Close();
    }
}

TEST_F(SavedPreferences, AFullDiskIsTriedAgainAfterAFewSecondsOrAtOnceAtACheckpoint) {
    // Whoever tells the player reads whether the writes fail now.
    const auto failing = [] { return Preferences::IsFailing(); };
    const auto writeNumber = [&] { return std::stoll(Files::ReadText(_folder.Path() / "preferences.written")); };
    Loop::Reset();
    Open();
    Preferences::SetInt("level", 1);
    Preferences::Flush();
    for (const bool checkpoint : {false, true}) {
        const int64_t before = writeNumber();
        {
            FullDisk fullDisk;
            Preferences::SetInt("level", Preferences::GetInt("level") + 1);
            Loop::RunFrame();
        }
        EXPECT_THAT(_log.Take(), ElementsAre(HasSubstr("Can't write")));
        EXPECT_TRUE(failing());
        Loop::RunFrame();
        EXPECT_EQ(writeNumber(), before);
        if (checkpoint) {
            Preferences::Checkpoint();
        } else {
            for (int frame = 0; frame < 10; ++frame)
                Loop::RunFrame(0.3f);
        }
        EXPECT_EQ(writeNumber(), before + 1);
        EXPECT_FALSE(failing());
    }
    Loop::Reset();
}

// Deleted while the game runs, the save would take every later write with it, and the next start would be a new
// game: it is noticed at the next write and made again whole.
TEST_F(SavedPreferences, ASaveDeletedWhileTheGameRunsIsWrittenAgainWhole) {
    for (const bool wholeFolder : {true, false}) {
        SCOPED_TRACE(wholeFolder ? "the folder" : "the file and its log");
        Open();
        Preferences::SetInt("level", 3);
        Preferences::SetString("name", "Marina");
        Preferences::Checkpoint();
        if (wholeFolder) {
            std::filesystem::remove_all(_folder.Path());
        } else {
            for (const char* file : {"preferences.db", "preferences.db-wal", "preferences.written"})
                std::filesystem::remove(_folder.Path() / file);
        }
        Preferences::SetInt("level", 4);
        Preferences::Flush();
        EXPECT_THAT(_log.Take(), ElementsAre(HasSubstr("was deleted while the game ran")));
        EXPECT_FALSE(Preferences::IsFailing());
        Preferences::SetInt("level", 5);
        Preferences::Flush();
        EXPECT_THAT(_log.Take(), testing::IsEmpty()) << "told once";

        Preferences::Close();
        Open();
        EXPECT_EQ(Preferences::GetInt("level"), 5);
        EXPECT_EQ(Preferences::GetString("name"), "Marina");
        EXPECT_THAT(_log.Take(), testing::IsEmpty()) << "the save written again goes on counting its writes";
        Preferences::Close();
    }
}

// The files kept beside the save (the device's identity, the error log's header) are made again with it, once the
// save is whole again, and not while its writes fail.
TEST_F(SavedPreferences, TheFilesBesideASaveWrittenAgainAreMadeAgainOnceItIsWhole) {
    static std::vector<std::filesystem::path>* made = nullptr;
    std::vector<std::filesystem::path> calls;
    made = &calls;
    static const bool listening = [] {
        Preferences::WhenWrittenAgain([](const std::filesystem::path& folder) {
            if (made) {
                EXPECT_TRUE(std::filesystem::exists(folder / "preferences.db"));
                made->push_back(folder);
            }
        });
        return true;
    }();
    ASSERT_TRUE(listening);
    Open();
    Preferences::SetInt("level", 3);
    Preferences::Checkpoint();
    std::filesystem::remove_all(_folder.Path());
    {
        FullDisk fullDisk;
        Preferences::SetInt("level", 4);
        Preferences::Flush();
    }
    EXPECT_THAT(_log.Take(), ElementsAre(HasSubstr("was deleted"), HasSubstr("Can't write")));
    EXPECT_THAT(calls, testing::IsEmpty());
    Preferences::Checkpoint();
    EXPECT_THAT(calls, ElementsAre(_folder.Path()));
    Preferences::SetInt("level", 5);
    Preferences::Checkpoint();
    EXPECT_THAT(calls, testing::SizeIs(1));
    made = nullptr;
}

TEST_F(SavedPreferences, ACheckpointBoundsWhatADamagedLogCanCost) {
    const auto file = _folder.Path() / "preferences.db";
    {
        OtherProcess game(
            [&] {
                Open();
                Preferences::SetInt("level", 1);
                Preferences::Checkpoint();
                Preferences::SetInt("level", 2);
                Preferences::Flush();
            },
            pause);
    }
    EXPECT_GT(std::filesystem::file_size(file.string() + "-wal"), 0);
    std::filesystem::remove(file.string() + "-wal");
    Open();
    EXPECT_EQ(Preferences::GetInt("level"), 1);
    EXPECT_THAT(_log.Take(), ElementsAre(HasSubstr("older than the last")));

    // A save that is whole says nothing, nor does a new one that starts its count afresh.
    for (const bool isNew : {false, true}) {
        if (isNew) {
            Preferences::Close();
            std::filesystem::remove(file);
            Open();
        }
        Preferences::SetInt("level", 3);
        Preferences::Close();
        Open();
        EXPECT_EQ(Preferences::GetInt("level"), 3);
        EXPECT_THAT(_log.Take(), ElementsAre());
    }
}

/// The game in a process of its own on the folder, writing a frame every few milliseconds until it is killed, and
/// buying coins once the test asks for them.
class PlayingProcess {
public:
    explicit PlayingProcess(const std::filesystem::path& folder)
        : _folder(folder), _game(
                               [folder] {
                                   Preferences::Open(folder);
                                   for (const int level : {20, 21}) {
                                       Preferences::SetInt("level", level);
                                       Preferences::Checkpoint();
                                   }
                                   Preferences::SetInt("level", 22);
                                   Preferences::Flush();
                               },
                               [folder] {
                                   if (std::filesystem::exists(folder.parent_path() / "buy"))
                                       Preferences::SetInt("coins", 4000);
                                   Preferences::SetInt("frame", Preferences::GetInt("frame") + 1);
                                   Preferences::Flush();
                                   usleep(2000);
                               }) {}

    /// The writes counted beside the save; -1 while there is none.
    int64_t Writes() const {
        try {
            return std::stoll(Files::ReadText(_folder / "preferences.written"));
        } catch (const std::exception&) {
            return -1;
        }
    }
    /// Waits until the game has stored so many more writes, as it does whatever the machine's load.
    bool AwaitWrites(int64_t more) const {
        const int64_t target = Writes() + more;
        for (int wait = 0; wait < 30'000 && Writes() < target; ++wait)
            usleep(1000);
        return Writes() >= target;
    }
    void Stop() { _game.Stop(); }

private:
    std::filesystem::path _folder;
    OtherProcess _game;
};

// The save's log deleted or put back from an older copy while the game runs would take the game's writes with it, or
// be read at the next start over the file, an older game. The game notices at its next write and writes its save
// again whole; killed before it could, the next start lacks the last writes and says so.
TEST_F(SavedPreferences, ALogDeletedOrReplacedWhileTheGameRunsIsWrittenAgainWholeOrToldLost) {
    namespace fs = std::filesystem;
    const fs::path folder = _folder.Path() / "save";
    const fs::path log = folder / "preferences.db-wal";
    const fs::path older = _folder.Path() / "older-wal";
    const fs::path buy = _folder.Path() / "buy";
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"deleted", [&] { fs::remove(log); }},
        {"renamed over by an older copy", [&] { fs::rename(older, log); }},
    };
    for (const bool noticed : {true, false}) {
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(std::string(name) + (noticed ? ", noticed" : ", killed at once"));
            fs::remove_all(folder);
            fs::remove(buy);
            {
                PlayingProcess game(folder);
                ASSERT_TRUE(game.AwaitWrites(5));
                fs::copy_file(log, older, fs::copy_options::overwrite_existing);
                ASSERT_TRUE(game.AwaitWrites(5));
                Files::WriteText(buy, "");
                if (noticed) {
                    ASSERT_TRUE(game.AwaitWrites(3));
                    change();
                    // The write that notices it, then one after that.
                    ASSERT_TRUE(game.AwaitWrites(2));
                } else {
                    // Stopped where it stands, the game can't notice before it is killed.
                    ASSERT_TRUE(game.AwaitWrites(3));
                    game.Stop();
                    change();
                }
            }
            Preferences::Open(folder);
            const std::vector<std::string> errors = _log.Take();
            if (noticed) {
                EXPECT_EQ(Preferences::GetInt("level"), 22);
                EXPECT_EQ(Preferences::GetInt("coins"), 4000) << "bought after the log went";
                EXPECT_EQ(Preferences::LostWrites(), 0);
                EXPECT_THAT(errors, testing::IsEmpty());
                if (std::string(name) != "deleted")
                    EXPECT_TRUE(fs::exists(folder / "preferences.db.replaced-1-wal")) << "what was found is kept";
            } else {
                EXPECT_GT(Preferences::LostWrites(), 0) << "the player is told";
                EXPECT_THAT(errors, ElementsAre(HasSubstr("lost")));
            }
            Preferences::Close();
        }
    }
}

// The whole folder put back from an older copy while the game runs: the game takes the new folder, its lock and its
// count of writes, so that a second copy is refused as ever, and the next start finds nothing lost.
TEST_F(SavedPreferences, AFolderReplacedWhileTheGameRunsIsTakenWithItsLockAndItsCount) {
    namespace fs = std::filesystem;
    const fs::path folder = _folder.Path() / "save";
    const fs::path older = _folder.Path() / "older";
    {
        PlayingProcess game(folder);
        ASSERT_TRUE(game.AwaitWrites(5));
        fs::copy(folder, older);
        ASSERT_TRUE(game.AwaitWrites(50));
        fs::rename(folder, _folder.Path() / "moved");
        fs::rename(older, folder);
        ASSERT_TRUE(game.AwaitWrites(2));
        EXPECT_TRUE(fs::exists(folder / "preferences.db.replaced-1")) << "what was found is kept";
        EXPECT_THROW(Preferences::Open(folder), SaveFolderInUse);
        const int descriptor = open(folder.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_NE(flock(descriptor, LOCK_EX | LOCK_NB), 0) << "the game holds the folder that is at the path";
        close(descriptor);
    }
    Preferences::Open(folder);
    EXPECT_EQ(Preferences::GetInt("level"), 22);
    EXPECT_GT(Preferences::GetInt("frame"), 50);
    EXPECT_EQ(Preferences::LostWrites(), 0);
    EXPECT_THAT(_log.Take(), testing::IsEmpty()) << "nothing lost";
}

// A copy that holds the save itself, though not its folder, is another copy of the game too.
TEST_F(SavedPreferences, ASaveHeldByAnotherProcessIsAnotherCopyOfTheGame) {
    Open();
    Preferences::SetInt("level", 3);
    Preferences::Close();
    OtherProcess holder(
        [&] {
            sqlite3* connection = nullptr;
            sqlite3_open((_folder.Path() / "preferences.db").c_str(), &connection);
            sqlite3_exec(connection, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr,
                         nullptr);
        },
        pause);
    try {
        Open();
        ADD_FAILURE() << "opened a save that another process holds";
    } catch (const SaveFolderInUse& error) {
        EXPECT_THAT(error.what(), HasSubstr("Another copy of the game is already running"));
    }
}

TEST_F(SavedPreferences, ASaveThatCantBeWrittenIsReadAndPlayed) {
    namespace fs = std::filesystem;
    const auto file = _folder.Path() / "preferences.db";
    // As the owner of the folder, or of neither the folder nor the file, another user can read but not write. A
    // damaged save there can't be moved aside, and is left as it is.
    for (const auto& [ownsFolder, isDamaged] : {std::pair{false, false}, {true, false}, {false, true}}) {
        Open();
        Preferences::SetInt("level", 7);
        Preferences::SetInt("coins", 30);
        Preferences::Close();
        if (isDamaged)
            Files::WriteText(file, std::string(5000, 'x'));
        fs::permissions(_folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
        ASSERT_EQ(chown(_folder.Path().c_str(), ownsFolder ? Nobody : 0, ownsFolder ? Nobody : 0), 0);
        const std::string saved = Files::ReadText(file);

        const pid_t child = fork();
        if (child == 0) {
            if (setgid(Nobody) != 0 || setuid(Nobody) != 0)
                _exit(2);
            Open();
            const bool read = Preferences::IsReadOnly() && Preferences::GetInt("level") == (isDamaged ? 0 : 7);
            Preferences::SetInt("level", 8);
            Loop::RunFrame();
            Preferences::Checkpoint();
            const bool played = Preferences::GetInt("level") == 8;
            Preferences::Close();
            const auto errors = _log.Take();
            const bool saidOnce =
                errors.size() == (isDamaged ? 2 : 1) && errors[0].find("can't be kept") != std::string::npos;
            _exit(read && played && saidOnce ? 0 : 1);
        }
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_EQ(status, 0) << ownsFolder << isDamaged;
        EXPECT_EQ(Files::ReadText(file), saved);
        ASSERT_EQ(chown(_folder.Path().c_str(), 0, 0), 0);
        if (isDamaged)
            break;
        Open();
        EXPECT_FALSE(Preferences::IsReadOnly());
        EXPECT_EQ(Preferences::GetInt("level"), 7);
        Preferences::Close();
    }
}

TEST_F(SavedPreferences, ASecondCopyIsRefusedUntilTheFirstEnds) {
    {
        OtherProcess first([&] { Open(); }, pause);
        EXPECT_THROW(Open(), SaveFolderInUse);
    }
    EXPECT_NO_THROW(Open());
}

TEST_F(SavedPreferences, AKilledProcessLeavesOneWholeFrame) {
    const auto textOf = [](int frame) { return std::string(9000, static_cast<char>('a' + frame % 26)); };
    const auto playFrame = [&] {
        const int frame = Preferences::GetInt("first") + 1;
        Preferences::SetInt("first", frame);
        Preferences::SetString("middle", textOf(frame));
        Preferences::SetInt("last", frame);
        Preferences::Flush();
    };

    Random random(1);
    int frame = 0;
    for (int round = 0; round < 25; ++round) {
        {
            OtherProcess game([&] { Open(), playFrame(); }, playFrame);
            usleep(random.Range(0, 20'000));
        }
        Open();
        ASSERT_GT(Preferences::GetInt("first"), frame);
        frame = Preferences::GetInt("first");
        ASSERT_EQ(Preferences::GetInt("last"), frame);
        ASSERT_EQ(Preferences::GetString("middle"), textOf(frame));
        Preferences::Close();
    }
    EXPECT_THAT(_log.Errors(), ElementsAre());
}

}
