/*
 * Checks a story's roadmap against its mapper. For each building stage it looks up the quest with
 * the stage's id and walks that quest's blocks, chains and repairs, collecting ids and testing
 * prices. Faults are reported without stopping, so one run shows them all for a story.
 */
#include "core/data/quest_data.h"
#include "core/data/roadmap.h"
#include "support/engine_fixture.h"

#include <set>

namespace Pelagrin {
namespace {

using namespace Core::Data;

// The parameter is a prefix of the file names: "" leads to "story/roadmap" and "special_" to
// "story/special_roadmap".
class StoryDocuments : public EngineFixture, public testing::WithParamInterface<const char*> {};

/// A building stage whose quest is missing would leave the player on an empty scene, and two ids that meet would
/// mix up the saves of a quest, a block and a repair.
TEST_P(StoryDocuments, NameAQuestForEveryBuildingStageAndNoIdTwice) {
    const std::string story = GetParam();
    const std::string roadmapFile = "story/" + story + "roadmap", mapperFile = "story/" + story + "mapper";
    const auto roadmap = Assets::Load<RoadmapAsset>(roadmapFile)->Roadmap;
    const auto mapper = Assets::Load<MapperAsset>(mapperFile)->MapperData;
    std::set<std::string> ids;
    // Quests, blocks and repairs share one set, so a block with the id of a repair is caught as
    // well.
    const auto unique = [&](const std::string& id, const std::string& what) {
        if (id.empty() || !ids.insert(id).second)
            ADD_FAILURE() << mapperFile << ".config.json: the " << what << " id \"" << id
                          << "\" is empty or used twice";
    };
    for (const Ref<Stage>& stage : roadmap->Stages()) {
        if (!stage->IsBuilding())
            continue;
        const Ref<QuestData> quest = mapper->GetQuestDataByID(stage->Id);
        // Skips the rest for this stage, as there is no quest to walk, and goes on with the next.
        if (!quest) {
            ADD_FAILURE() << roadmapFile << ".config.json: the stage \"" << stage->Id << "\" has no quest in "
                          << mapperFile << ".config.json";
            continue;
        }
        // The loops below would pass silently over a quest without blocks.
        EXPECT_FALSE(quest->BlockSequence.empty())
            << mapperFile << ".config.json: the quest \"" << quest->Id << "\" has no blocks";
        unique(quest->Id, "quest");
        for (const QuestData::BlockData& block : quest->BlockSequence) {
            unique(block.Id, "block");
            for (const QuestData::RepairChainData& chain : block.Chains) {
                for (const QuestData::RepairData& repair : chain.Repairs) {
                    unique(repair.Id, "repair");
                    // A negative price fails here too.
                    EXPECT_GT(repair.Price, 0)
                        << mapperFile << ".config.json: the repair \"" << repair.Id << "\" is free";
                }
            }
        }
    }
}

// Each prefix runs as a test of its own; another story is covered once its prefix is added here.
INSTANTIATE_TEST_SUITE_P(Stories, StoryDocuments, testing::Values("", "special_"));

}
}
