#include "runtime/preferences.h"

#include <csignal>

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/diagnostics.h"
#include "runtime/files.h"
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

TEST_F(SavedPreferences, DamagedSavesAreMovedAsideUntouched) {
    const auto file = _folder.Path() / "preferences.db";
    int number = 0;
    for (const std::size_t firstDamagedByte : {0, 4096}) {
        Open();
        Preferences::SetInt("level", 7);
        Preferences::Close();
        const std::string damaged = Files::ReadText(file).replace(firstDamagedByte, 200, 200, 'x');
        Files::WriteText(file, damaged);

        Open();
        EXPECT_THAT(_log.Take(), ElementsAre(HasSubstr("damaged")));
        EXPECT_FALSE(Preferences::HasKey("level"));
        EXPECT_EQ(Files::ReadText(file.string() + ".damaged-" + std::to_string(++number)), damaged);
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
