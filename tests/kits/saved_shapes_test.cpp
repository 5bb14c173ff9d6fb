/*
 * Fixes the JSON forms of two kinds of saved data, a quest record that is read leniently and a
 * scene record that is read strictly. Whole texts are compared, so the order and letter case of
 * keys and the difference between null and empty count as well.
 */
#include <gtest/gtest.h>

#include "kits/building/progress.h"
#include "kits/tell_again/save_data.h"
#include "runtime/strings.h"

namespace Vantrel {
namespace {

// Serves both as the expected output and as input, so it has to match the writer character by
// character.
const std::string SavedDoor =
    R"({"BoolValues":[{"Key":"go.active","Value":false}],"INTValues":[],"FloatValues":[],)"
    R"("VectorValues":[{"Key":"sprite.color","Value":{"x":1.0,"y":1.0,"z":1.0,"w":0.5}}],"StringValues":[],"Target":"door"})";

TEST(SavedQuest, IsReadLenientlyAndWrittenInItsFixedForm) {
    const auto read = [](const char* text) { return ToJsonText(FromJsonText<Ref<Building::Progress>>(text)); };
    EXPECT_EQ(read("{}"), R"({"id":null,"repairs":[],"blocks":[],"LastRepairID":null,"status":0})");
    // Keys match in any letter case and a table passes for an empty list. A null lastrepairid is
    // written back as an empty string, whereas the missing one above stays null.
    EXPECT_EQ(read(R"({"STATUS":1,"ID":"pier","Repairs":[{"ID":"a","Status":2}],"blocks":{},"lastrepairid":null})"),
              R"({"id":"pier","repairs":[{"id":"a","status":2,"hasBeenShowBefore":false}],"blocks":[],)"
              R"("LastRepairID":"","status":1})");
}

TEST(SavedScene, KeepsItsFormAndRefusesAnIncompleteOne) {
    TellAgain::SaveData door{"door"};
    door.Set("go.active", false);
    door.Set("sprite.color", Vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(ToJsonText(door), SavedDoor);
    EXPECT_EQ(FromJsonText<TellAgain::SaveData>(SavedDoor), door);
    // The quoted keys are renamed, while INTValues only turns to lower case: here, unlike in the
    // quest, case matters.
    for (const char* required : {"INTValues", "\"Value\"", "\"w\""}) {
        const std::string damaged = ReplaceAll(SavedDoor, required, required[0] == '"' ? "\"other\"" : "intvalues");
        EXPECT_THROW(FromJsonText<TellAgain::SaveData>(damaged), JsonError) << required;
    }
    // The game server keeps a record that a partial save leaves out as a table without kinds: an empty list comes
    // back as {}, and the cloud copy must still be taken.
    EXPECT_EQ(FromJsonText<TellAgain::SaveData>(ReplaceAll(SavedDoor, "[]", "{}")), door);
    // Only an empty table passes for a list; one with an entry is refused.
    EXPECT_THROW(
        FromJsonText<TellAgain::SaveData>(ReplaceAll(SavedDoor, "\"INTValues\":[]", "\"INTValues\":{\"a\":1}")),
        JsonError);
}

TEST(SavedScene, AFailureWhileWritingReachesTheCaller) {
    TellAgain::TellAgainData story;
    // JSON has no number for NaN, so the writer must throw, even from this deep in the nested
    // maps.
    story["beach"]["camera"].Set("camera.size", std::numeric_limits<float>::quiet_NaN());
    EXPECT_THROW(ToJsonText(story), JsonError);
}

}
}
