// What stands beside the save in the save folder and is no file: a folder, a pipe, a link (to itself, to a device, to a
// file elsewhere), a socket, or a file the game may not read. Each start runs the game in a process of its own, held
// to a time and a memory bound, so that a start that hangs or reads without end fails here rather than hangs CI.
#include "game/features/server/account.h"
#include "runtime/files.h"
#include "scenarios/game_process.h"
#include "scenarios/local_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace Pelagrin::Game {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

/// Every file that the game reads or writes beside the save.
const char* const SideFileNames[] = {"device_id",  "account.key", "preferences.written", "Info.txt",
                                     "Logs_1.txt", "Logs_2.txt",  "analytics.jsonl"};

/// Whoever runs the game without the rights of root, for a file that it may not read: root reads every file.
constexpr uid_t Nobody = 65534;

/// A game under ASan holds some hundreds of megabytes; one that reads a device without end holds gigabytes.
constexpr std::size_t MostMegabytes = 1500;
constexpr auto Bound = std::chrono::seconds(90);

struct Kind {
    std::string Label;
    /// As the game's log names it.
    std::string Name;
    std::function<void(const fs::path& file, const fs::path& elsewhere)> Put;
    /// The type of what stands there, as `lstat` tells it.
    mode_t Type;
};

void PutSocket(const fs::path& file) {
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    ASSERT_LT(file.string().size(), sizeof address.sun_path);
    file.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(descriptor);
}

mode_t TypeAt(const fs::path& path) {
    struct stat found{};
    return lstat(path.c_str(), &found) == 0 ? found.st_mode & S_IFMT : 0;
}

class BesideTheSave : public testing::Test {
protected:
    /// A save folder whose device has an account on the server, as a purchase's sign-in makes it, with every file
    /// beside the save in it.
    void SetUp() override {
        _server.Start();
        GameProcess game(_made.Path(), _overlay.Path(), Online());
        game.BoundMemory(MostMegabytes);
        for (const char* command :
             {"wait 3", "store answer Buy", "buy coins_1000.1", "wait 2", "tap PurchaseResultPopup/Ok", "wait 1"})
            ASSERT_TRUE(game.Run(command, Bound).At("ok").AsBool()) << command;
        for (int second = 0;
             second < 30 && Pref(game, Features::Server::NakamaDeviceLoginService::IS_LOGGED_IN_KEY) != "1"; ++second)
            game.Run("wait 1", Bound);
        ASSERT_TRUE(game.Quit(Bound));
        for (const char* name : SideFileNames)
            ASSERT_TRUE(fs::is_regular_file(_made.Path() / name)) << name;
    }

    std::vector<std::string> Online() const { return {"--server", _server.Address(), "--server-key", _server.Key}; }

    static std::string Pref(GameProcess& game, const std::string& key) {
        const Json answer = game.Run("pref " + key, Bound);
        const Json* value = answer.Find("value");
        return value && !value->IsNull() ? (value->IsString() ? value->AsString() : value->Dump()) : "";
    }

    /// A copy of the made folder, with `put` standing in place of every file beside the save.
    void MakeCopy(const fs::path& data, const std::function<void(const fs::path&)>& put) {
        fs::copy(_made.Path(), data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (const char* name : SideFileNames)
            put(data / name);
    }

    /// The errors of a start, with the others since the last look.
    static std::vector<std::string> Errors(GameProcess& game) {
        std::vector<std::string> errors;
        const Json state = game.Run("state", Bound);
        for (const Json& error : state.At("errors").Items())
            errors.push_back(error.AsString());
        return errors;
    }

    static bool Shows(GameProcess& game, std::string_view view) {
        const Json state = game.Run("state", Bound);
        const std::vector<Json>& views = state.At("views").Items();
        return std::ranges::any_of(views, [&](const Json& shown) { return shown.AsString() == view; });
    }

    /// Starts on the folder, plays a while, starts again and quits, each within the bounds; answers the start's
    /// errors.
    std::vector<std::string> StartRestartAndQuit(const fs::path& data, const std::vector<std::string>& launcher = {}) {
        GameProcess game(data, _overlay.Path(), Online(), launcher);
        game.BoundMemory(MostMegabytes);
        EXPECT_TRUE(game.Run("wait 8", Bound).At("ok").AsBool());
        std::vector<std::string> errors = Errors(game);
        EXPECT_TRUE(Shows(game, "ISaveReadOnlyPopupView")) << "the device's new name is told";
        EXPECT_TRUE(game.Run("restart", Bound).At("ok").AsBool());
        EXPECT_TRUE(game.Run("wait 3", Bound).At("ok").AsBool());
        for (const std::string& error : Errors(game))
            EXPECT_THAT(error, testing::Not(HasSubstr("Beside the save"))) << "set aside once";
        EXPECT_TRUE(game.Quit(Bound)) << "the game quits";
        return errors;
    }

    LocalServer _server;
    Files::TemporaryFolder _made;
    Files::TemporaryFolder _overlay;
};

// A pipe as a file beside the save blocked the start, or its quit; a link to a device was read without end; a link
// elsewhere was written through; a folder gave the device a new name at every start, in silence. Each is set aside
// as it stands, logged, the device's new name is told, and the game plays and quits.
TEST_F(BesideTheSave, WhatIsNoFileIsSetAsideAndTheGamePlaysAndQuits) {
    const Kind kinds[] = {
        {"a folder", "a folder", [](const fs::path& file, const fs::path&) { fs::create_directory(file); }, S_IFDIR},
        {"a pipe", "a pipe", [](const fs::path& file, const fs::path&) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         S_IFIFO},
        {"a link to itself", "a link", [](const fs::path& file, const fs::path&) { fs::create_symlink(file, file); },
         S_IFLNK},
        {"a link to /dev/zero", "a link",
         [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/zero", file); }, S_IFLNK},
        {"a link to /dev/full", "a link",
         [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/full", file); }, S_IFLNK},
        {"a link to a file elsewhere", "a link",
         [](const fs::path& file, const fs::path& elsewhere) {
             Files::WriteText(elsewhere / file.filename(), "elsewhere");
             fs::create_symlink(elsewhere / file.filename(), file);
         },
         S_IFLNK},
        {"a socket", "a socket", [](const fs::path& file, const fs::path&) { PutSocket(file); }, S_IFSOCK},
    };
    for (const Kind& kind : kinds) {
        const Files::TemporaryFolder data;
        const Files::TemporaryFolder elsewhere;
        SCOPED_TRACE(kind.Label);
        MakeCopy(data.Path() / "save", [&](const fs::path& file) {
            fs::remove(file);
            kind.Put(file, elsewhere.Path());
        });
        const fs::path save = data.Path() / "save";
        const std::vector<std::string> errors = StartRestartAndQuit(save);
        for (const char* name : SideFileNames) {
            SCOPED_TRACE(name);
            const fs::path file = save / name;
            EXPECT_THAT(errors,
                        testing::Contains(HasSubstr(file.string() + " is " + kind.Name +
                                                    ", not a file; it was moved to " + file.string() + ".damaged-1")));
            EXPECT_EQ(TypeAt(file.string() + ".damaged-1"), kind.Type) << "set aside as it stands";
            EXPECT_EQ(TypeAt(file), S_IFREG) << "made again as a file";
            if (fs::exists(elsewhere.Path() / name))
                EXPECT_EQ(Files::ReadText(elsewhere.Path() / name), "elsewhere") << "never written through";
        }
    }
}

// A file that the game may not read: its device's name was made anew in its place, in silence. What the game reads is
// set aside and told; what it only adds to stays, unwritten, and the game plays on.
TEST_F(BesideTheSave, AFileThatTheGameMayNotReadIsSetAsideOrLeft) {
    const Files::TemporaryFolder data;
    const fs::path save = data.Path() / "save";
    MakeCopy(save, [](const fs::path& file) { fs::permissions(file, fs::perms::none); });
    std::vector<std::string> launcher;
    if (geteuid() == 0) {
        launcher = {"/usr/bin/setpriv", "--reuid=" + std::to_string(Nobody), "--regid=" + std::to_string(Nobody),
                    "--clear-groups", "--"};
        for (const fs::path& path : {data.Path(), save, _overlay.Path()})
            fs::permissions(path, fs::perms::all);
        for (const auto& entry : fs::recursive_directory_iterator(save))
            lchown(entry.path().c_str(), Nobody, Nobody);
        lchown(save.c_str(), Nobody, Nobody);
    }
    const std::vector<std::string> errors = StartRestartAndQuit(save, launcher);
    for (const char* name : {"device_id", "account.key", "preferences.written"}) {
        const fs::path file = save / name;
        EXPECT_THAT(errors, testing::Contains(HasSubstr(file.string() +
                                                        " can't be read (Permission denied); it was "
                                                        "moved to " +
                                                        file.string() + ".damaged-1")))
            << name;
        EXPECT_TRUE(fs::exists(file.string() + ".damaged-1")) << name;
    }
    for (const char* name : {"Info.txt", "Logs_1.txt", "Logs_2.txt", "analytics.jsonl"}) {
        EXPECT_FALSE(fs::exists(save / (name + std::string(".damaged-1")))) << name;
        EXPECT_EQ(fs::status(save / name).permissions(), fs::perms::none) << name;
    }
}

}
}
