/*
 * Puts real folders, pipes, links and sockets where a side file belongs, then runs the side file
 * calls on them and looks at what is left on disk. The fixture supplies one folder to work in, a
 * second that must stay unharmed, and a list that gathers the reported lines. The main test
 * crosses each kind of obstacle with each use, emptying the folder between rounds; the others
 * cover the size bound and the draft used by whole writes.
 */
#include "runtime/side_files.h"

#include <csignal>
#include <functional>

#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "runtime/files.h"

namespace Pelagrin {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

/// A call that blocks ends the test program, rather than leaving CI waiting.
class Deadline {
public:
    // SIGALRM ends the process unless it is handled, so a stuck call lasts 20 seconds at most. A
    // process has one such timer: a second Deadline inside the first would replace it, then cancel
    // it on leaving.
    Deadline() { alarm(20); }
    ~Deadline() { alarm(0); }
};

// Gives the file type bits, or 0 if nothing can be examined there. It uses lstat so that a link
// counts as a link, even one that leads nowhere or to itself.
mode_t TypeAt(const fs::path& path) {
    struct stat found{};
    return lstat(path.c_str(), &found) == 0 ? found.st_mode & S_IFMT : 0;
}

class FilesBesideTheSave : public testing::Test {
protected:
    const fs::path File() const { return _folder.Path() / "device_id"; }
    // Lives in a folder of its own, so clearing the working folder between rounds cannot remove
    // it.
    const fs::path Elsewhere() const { return _elsewhere.Path() / "file"; }

    std::vector<std::string> _reported;
    const SideFiles::Report _report = [this](const std::string& line) { _reported.push_back(line); };
    Files::TemporaryFolder _folder;
    Files::TemporaryFolder _elsewhere;
};

// Each way the game touches a file beside the save sets aside, untouched, what stands there and is no file: none blocks
// on a pipe, reads a device, or writes through a link into a file elsewhere.
TEST_F(FilesBesideTheSave, WhatIsNoFileIsSetAsideByEveryUse) {
    // Name is the wording expected in the report, Put creates the obstacle at the first path, and
    // Type is what must later be found at the moved path.
    struct Kind {
        std::string Name;
        std::function<void(const fs::path&, const fs::path& elsewhere)> Put;
        mode_t Type;
    };
    // The three links fail differently if followed: the first leads to itself and cannot be
    // resolved, /dev/zero never reaches an end, and the last would let a write change a real file
    // in the other folder.
    const Kind kinds[] = {
        {"a folder", [](const fs::path& file, const fs::path&) { fs::create_directory(file); }, S_IFDIR},
        {"a pipe", [](const fs::path& file, const fs::path&) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, S_IFIFO},
        {"a link", [](const fs::path& file, const fs::path&) { fs::create_symlink(file, file); }, S_IFLNK},
        {"a link", [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/zero", file); }, S_IFLNK},
        {"a link", [](const fs::path& file, const fs::path& elsewhere) { fs::create_symlink(elsewhere, file); },
         S_IFLNK},
        {"a socket",
         [](const fs::path& file, const fs::path&) {
             const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
             // string::copy adds no terminator; the zeroed array and the byte held back supply it.
             file.string().copy(address.sun_path, sizeof address.sun_path - 1);
             ASSERT_EQ(bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             // The entry that bind made in the file system outlasts the descriptor, so a socket
             // still stands at the path.
             close(descriptor);
         },
         S_IFSOCK},
    };
    // Each use returns the text that must then stand at the file, or nothing when it should leave
    // no file there, as reading does.
    const std::pair<std::string, std::function<std::optional<std::string>(const fs::path&, const SideFiles::Report&)>>
        uses[] = {
            {"read",
             [](const fs::path& file, const SideFiles::Report& report) {
                 EXPECT_TRUE(SideFiles::Read(file, 100, report).WasDamaged);
                 return std::optional<std::string>();
             }},
            {"write",
             [](const fs::path& file, const SideFiles::Report& report) {
                 SideFiles::Write(file, "written", report);
                 return std::optional<std::string>("written");
             }},
            {"append",
             [](const fs::path& file, const SideFiles::Report& report) {
                 // With the obstacle moved away, appending starts a new file, so its whole content
                 // is "added".
                 SideFiles::Append(file, "added", report);
                 return std::optional<std::string>("added");
             }},
            {"open for writing",
             [](const fs::path& file, const SideFiles::Report& report) {
                 const int descriptor = SideFiles::OpenForWriting(file, 0644, report);
                 EXPECT_GE(descriptor, 0);
                 EXPECT_EQ(write(descriptor, "put", 3), 3);
                 // The caller owns the descriptor and has to close it.
                 close(descriptor);
                 return std::optional<std::string>("put");
             }},
        };
    // One deadline covers all 24 rounds, six obstacles by four uses, not each round alone.
    const Deadline deadline;
    for (const Kind& kind : kinds) {
        for (const auto& [useName, use] : uses) {
            SCOPED_TRACE(kind.Name + ", " + useName);
            // Written afresh each round, so the link has a target that exists and the later
            // comparison starts from known text.
            Files::WriteText(Elsewhere(), "elsewhere");
            kind.Put(File(), Elsewhere());

            const std::optional<std::string> made = use(File(), _report);
            // Exactly one line may be reported for each use. The suffix is -1 in every round only
            // because the folder starts out empty.
            EXPECT_THAT(_reported,
                        ElementsAre(HasSubstr(File().string() + " is " + kind.Name + ", not a file; it was moved to " +
                                              File().string() + ".damaged-1")));
            // The obstacle itself must have been moved: a link is still a link here, not a copy of
            // what it led to.
            EXPECT_EQ(TypeAt(File().string() + ".damaged-1"), kind.Type);
            EXPECT_EQ(Files::ReadText(Elsewhere()), "elsewhere");
            if (made)
                EXPECT_EQ(Files::ReadText(File()), *made);
            else
                EXPECT_FALSE(Files::StandsAt(File()));
            // Without this, the next Put would meet the file just written and the name ending in
            // -1 would be taken. remove_all deletes a link without following it, so neither
            // /dev/zero nor the other file is touched.
            fs::remove_all(_folder.Path());
            fs::create_directory(_folder.Path());
            _reported.clear();
        }
    }
}

// A file is read to a bound: one that holds more is damage, set aside rather than read to its end.
TEST_F(FilesBesideTheSave, AFileIsReadToABound) {
    // The bound is inclusive: 100 bytes under a limit of 100 are read whole, and the single byte
    // appended below makes it damage.
    Files::WriteText(File(), std::string(100, 'a'));
    EXPECT_EQ(SideFiles::Read(File(), 100, _report).Text, std::string(100, 'a'));
    // A missing file is not damage and causes no report.
    EXPECT_FALSE(SideFiles::Read(_folder.Path() / "none", 100, _report).WasDamaged);
    EXPECT_THAT(_reported, ElementsAre());

    Files::AppendText(File(), "a");
    const SideFiles::Found found = SideFiles::Read(File(), 100, _report);
    // No shortened text is handed back, while the file set aside keeps all 101 bytes.
    EXPECT_FALSE(found.Text);
    EXPECT_TRUE(found.WasDamaged);
    EXPECT_THAT(_reported, ElementsAre(HasSubstr("holds more than 100 bytes; it was moved to")));
    EXPECT_EQ(Files::ReadText(File().string() + ".damaged-1").size(), 101u);
}

// A whole write goes through a draft of the game's own name, and whatever stands in the draft's place goes.
TEST_F(FilesBesideTheSave, AWriteIsNotLedAwayByWhatStandsAtItsDraft) {
    const Deadline deadline;
    const fs::path draft = File().string() + ".new";
    // Opening a pipe for writing waits for a reader, and there is none here, so a write that
    // opened the draft as it stands would hang until the deadline.
    ASSERT_EQ(mkfifo(draft.c_str(), 0600), 0);
    Files::WriteText(File(), "one");
    // This succeeds only if the first write left nothing at the draft's path, since create_symlink
    // throws when the name is taken. The second write must then replace the link instead of
    // putting "two" into the file it points to.
    fs::create_symlink(Elsewhere(), draft);
    Files::WriteText(Elsewhere(), "elsewhere");
    Files::WriteText(File(), "two");
    EXPECT_EQ(Files::ReadText(File()), "two");
    EXPECT_EQ(Files::ReadText(Elsewhere()), "elsewhere");
}

}
}
