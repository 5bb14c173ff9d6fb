/*
 * Runs the file logger on a temporary folder under a fixed clock and compares the text it leaves
 * in Info.txt, Logs_1.txt and Logs_2.txt. A test logs through Log or EngineLogger, and Read
 * flushes before it opens a file, so that pending entries are on disk. Grow fakes a full log, so
 * that the change from one file to the other is met without writing that much text.
 */
#include "game/features/logger/engine_logger.h"

#include <gmock/gmock.h>

#include "core/logging/log.h"
#include "runtime/diagnostics.h"
#include "runtime/files.h"
#include "runtime/preferences.h"
#include "runtime/strings.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::Logger {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// These values come back in the expected header, for example as "Mine (M1; OS 2)", so change both
// together.
struct Phone : Platform::IDevice {
    Platform::DeviceInfo Info() const override { return {"Mine", "M1", "OS 2", "Android"}; }
    Platform::AppInfo App() const override { return {"Game", "id", "1.2.3"}; }
    std::string UniqueIdentifier() const override { return {}; }
    Platform::SystemLanguage Language() const override { return {}; }
    int64_t AllocatedBytes() const override { return 0; }
};

class LogFiles : public testing::Test {
protected:
    void SetUp() override {
        Clock::UseVirtual(DateTime::Parse("2024-05-01T09:30:12.045Z"));
        Preferences::Open(_folder.Path());
        Start();
    }
    void TearDown() override {
        // The logger stops first, while the preferences and the folder it writes to are still
        // there; `_folder` outlives TearDown.
        EngineLogger::Dispose();
        Preferences::Close();
        Clock::UseReal();
    }

    static void Start() { EngineLogger::Initialize(Make<Phone>()); }
    std::string Read(const char* name) const {
        EngineLogger::Flush();
        return Files::ReadText(_folder.Path() / name);
    }

    /// Makes the file this long, and the one that was written last.
    void Grow(const char* name, std::uintmax_t size) const {
        EngineLogger::Flush();
        // Every file moves back an hour, so the grown one, set to a minute ago, is the newest, yet
        // older than whatever is logged next.
        for (const auto& other : std::filesystem::directory_iterator(_folder.Path()))
            last_write_time(other, other.last_write_time() - std::chrono::hours(1));
        resize_file(_folder.Path() / name, size);
        last_write_time(_folder.Path() / name, std::chrono::file_clock::now() - std::chrono::minutes(1));
    }

    Files::TemporaryFolder _folder;
};

TEST_F(LogFiles, EachStartAddsAHeaderAndOnlyErrorsAreKept) {
    Start();
    const std::string header = "Subject: Game report\nSession start time: 2024-05-01 09:30:12Z\nPlayerID: \n"
                               "AppVersion: 1.2.3\nPlatform: Android\nDevice: Mine (M1; OS 2)";
    // SetUp has already started the logger once, hence two headers. Their time leaves out the .045
    // that the entries keep.
    EXPECT_EQ(Read("Info.txt"), header + header);

    Log::Server::Warn("only a warning");
    EXPECT_EQ(Read("Logs_1.txt"), "");
    Log::Server::Error("message text");
    RunGuarded([] { throw std::runtime_error("uncaught"); });
    EXPECT_THAT(Read("Logs_1.txt"), StartsWith("2024-05-01 09:30:12.045 [ERROR] [Error] [Server] message text\n\n"));
    EXPECT_THAT(Read("Logs_1.txt"), HasSubstr("[EXCEPTION] "));
    EXPECT_EQ(Read("Logs_2.txt"), "");
}

TEST_F(LogFiles, TakeTurnsAndTheOneTakingOverIsEmptied) {
    const auto log = [](const char* trace) { EngineLogger::Log({.StackTrace = trace}); };
    const auto entry = [](std::string trace) { return "2024-05-01 09:30:12.045 [ERROR] " + trace + "\n"; };
    constexpr auto limit = EngineLogger::MAX_FILE_SIZE_BYTES;

    Grow("Logs_2.txt", 100);
    Grow("Logs_1.txt", limit);
    // Logs_1 stands exactly at the limit, which is not yet past it, so "a" still goes in. That
    // pushes it over, and "b" goes to Logs_2, whose 100 old bytes are dropped first.
    log("a");
    EXPECT_TRUE(Read("Logs_1.txt").ends_with(entry("a")));
    log("b");
    // A restart goes on in the file written last: "c" follows "b" instead of emptying Logs_2
    // again.
    Start();
    log("c");
    EXPECT_EQ(Read("Logs_2.txt"), entry("b") + entry("c"));

    Grow("Logs_2.txt", limit + 1);
    log("d");
    EXPECT_EQ(Read("Logs_1.txt"), entry("d"));
    Grow("Logs_1.txt", limit + 1);
    log("e");
    EXPECT_EQ(Read("Logs_2.txt"), entry("e"));
}

// A file at its limit still takes an entry, so an entry must stay small whatever it quotes.
TEST_F(LogFiles, OneEnormousValueMakesOneShortEntry) {
    constexpr auto limit = EngineLogger::MAX_FILE_SIZE_BYTES;
    Grow("Logs_1.txt", limit);
    Log::Persistence::Error("The saved value \"Coins\" can't be read: \"{0}\" is no number",
                            std::string(10'000'000, 'x'));
    EngineLogger::Log({std::string(10'000'000, 'y'), std::string(10'000'000, 'z'), LogType::Error});

    // The first entry takes the full file past its limit, and the second goes to the other file.
    const std::string entries = Read("Logs_1.txt").substr(limit) + Read("Logs_2.txt");
    EXPECT_LT(entries.size(), 4 * Diagnostics::MostLoggedLength);
    EXPECT_THAT(Read("Logs_2.txt"), StartsWith("2024-05-01 09:30:12.045 [ERROR] yyy"));
    EXPECT_THAT(entries, HasSubstr("[Persistence] The saved value \"Coins\" can't be read: \"xxx"));
    // The end of the message survives, so it is the long value that gets shortened, not the
    // finished text that gets cut.
    EXPECT_THAT(entries, HasSubstr("xxx\" is no number\n"));
    for (const std::string& line : Split(entries, '\n'))
        EXPECT_LE(line.size(), Diagnostics::MostLineLength) << line.substr(0, 80);
}

}
}
