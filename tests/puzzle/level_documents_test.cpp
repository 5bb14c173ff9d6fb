/*
 * Checks that a puzzle level and the generator input of one of its stages survive being written as
 * JSON and read back, and how a free name for a copy is found. The shipped level serves as sample
 * data. Round trips are compared as serialized text, so no type needs an equality of its own.
 * Files go to a temporary folder made anew in each test.
 */
#include "engine/assets/assets.h"
#include "puzzle/api/json_handler.h"
#include "puzzle/api/level.h"
#include "puzzle/builder/types_generator.h"
#include "runtime/diagnostics.h"
#include "runtime/files.h"

#include <gmock/gmock.h>

namespace Mahjong::API {
namespace {

using testing::HasSubstr;

std::string ShippedLevel() {
    return Pelagrin::Assets::ReadText("levels/main/001.json");
}

/// A level goes through the tools' file and comes back the same, and a file that is written again is named.
TEST(LevelDocuments, ALevelWrittenToItsFileReadsBackAsItWas) {
    const Ref<MahjongLevel> level = JsonHandler::Deserialize<Ref<MahjongLevel>>(ShippedLevel());
    ASSERT_TRUE(level);
    ASSERT_FALSE(level->Stages.empty());
    const std::string written = JsonHandler::Serialize(level);
    EXPECT_EQ(written.find('\n'), std::string::npos) << "one line";
    EXPECT_THAT(written, HasSubstr(R"("Position":{"x":)")) << "a place is an object, never an array";

    Files::TemporaryFolder folder;
    const std::filesystem::path path = folder.Path() / "levels" / "001.json";
    EXPECT_FALSE(JsonHandler::FileExists(path));
    // The folder "levels" does not exist yet, so this write has to make it as well as the file. It
    // runs before the listener is there, so the lines gathered below come from the second write
    // alone.
    JsonHandler::GenerateFile(path, "{}");
    std::vector<std::string> lines;
    {
        const Diagnostics::Listener log(
            [&](Diagnostics::Severity, std::string_view line) { lines.emplace_back(line); });
        JsonHandler::GenerateFile(path, written);
    }
    EXPECT_THAT(lines, testing::Contains(HasSubstr("001.json")));
    // GenerateFile ends the file with a line break that Serialize does not give.
    EXPECT_EQ(Files::ReadText(path), written + "\n");
    EXPECT_EQ(JsonHandler::Serialize(JsonHandler::Deserialize<Ref<MahjongLevel>>(JsonHandler::OpenFile(path))),
              written);
    EXPECT_THROW(JsonHandler::OpenFile(folder.Path() / "none.json"), std::runtime_error);
}

TEST(LevelDocuments, ADuplicateNameIsTheFirstFreeOneOfFiveTries) {
    Files::TemporaryFolder folder;
    const std::filesystem::path path = folder.Path() / "stage.json";
    std::vector<std::string> expected = {"stage.json"};
    // Each name is built on the one before: stage.json, stage_duplicate.json,
    // stage_duplicate_duplicate.json and so on, six in all with the original.
    for (int taken = 1; taken <= 5; ++taken)
        expected.push_back(std::filesystem::path(expected.back()).stem().string() + "_duplicate.json");
    for (int taken = 0; taken <= 5; ++taken) {
        // The answer is checked before that name is taken, so in round N exactly the first N names
        // exist.
        EXPECT_EQ(JsonHandler::GetDuplicatePath(path).filename(), expected[taken]) << taken << " taken";
        Files::WriteText(folder.Path() / expected[taken], "{}");
    }
    EXPECT_EQ(JsonHandler::GetDuplicatePath(path).filename(), expected[5]) << "the fifth, although it is taken";
}

TEST(LevelDocuments, AStagesGeneratorInputHasAFileOfItsOwn) {
    const Ref<MahjongLevel> level = JsonHandler::Deserialize<Ref<MahjongLevel>>(ShippedLevel());
    // A copy, so the chip added below does not change the level.
    GeneratorData data = level->Stages.at(0)->Generator;
    data.chips.push_back({"Type 3", 2, {1, 4}, 7});
    Files::TemporaryFolder folder;
    const std::filesystem::path path = folder.Path() / "types.json";
    Builder::LevelGeneratorData::GenerateCardTypeConfig(data, path);
    const GeneratorData read = Builder::LevelGeneratorData::OpenCardTypeConfig(path);
    EXPECT_EQ(JsonHandler::Serialize(read), JsonHandler::Serialize(data));
    ASSERT_FALSE(read.chips.empty());
    EXPECT_EQ(read.chips.back().type, "Type 3");
    EXPECT_EQ(read.chips.back().priority, 7);
}

}
}
