#include "core/data/quest_data.h"
#include "core/data/roadmap.h"
#include "game/features/story/quest/quest_component.h"
#include "game/features/story/quest/reactions.h"
#include "game/features/story/walk_reaction.h"
#include "kits/storyteller/rail_mesh.h"
#include "support/engine_fixture.h"

#include <set>

namespace Pelagrin {
namespace {

using namespace Core::Data;
using namespace Game::Features::Story;

class StoryStages : public EngineFixture, public testing::WithParamInterface<const char*> {};

/// Each building stage's scene holds its quest: a reaction at a moment the quest has, with a target that is there,
/// and a mark's anchor for every repair. Otherwise the stage would stop at a reaction or leave a repair unbuyable.
TEST_P(StoryStages, HoldTheirQuestsReactionsAndAnAnchorForEveryRepair) {
    const std::string story = GetParam();
    const auto roadmap = Assets::Load<RoadmapAsset>("story/" + story + "roadmap")->Roadmap;
    const auto mapper = Assets::Load<MapperAsset>("story/" + story + "mapper")->MapperData;
    for (const Ref<Stage>& stage : roadmap->Stages()) {
        const Ref<QuestData> quest = stage->IsBuilding() ? mapper->GetQuestDataByID(stage->Id) : nullptr;
        if (!quest || stage->SceneName.empty())
            continue;
        const std::string file = stage->SceneName + "/scene.template.json";
        SCOPED_TRACE(file);
        const Handle<Node> root = Template::Load(stage->SceneName + "/scene").InstantiateInactive();
        Handle<QuestComponent> component;
        for (const Handle<QuestComponent>& each : root->GetComponentsInChildren<QuestComponent>(Search::All)) {
            if (each->Guid() == quest->Guid)
                component = each;
        }
        if (!component) {
            ADD_FAILURE() << file << ": no QuestComponent has the GUID \"" << quest->Guid << "\" of the quest \""
                          << quest->Id << "\"";
            root->DestroyNow();
            continue;
        }

        std::set<std::string> moments{quest->Id}, repairs;
        for (const QuestData::BlockData& block : quest->BlockSequence) {
            moments.insert(block.Id);
            for (const QuestData::RepairChainData& chain : block.Chains) {
                for (const QuestData::RepairData& repair : chain.Repairs) {
                    moments.insert(repair.Id);
                    repairs.insert(repair.Id);
                }
            }
        }
        for (const Vantrel::Building::QuestReaction& reaction : component->Reactions()) {
            const std::string place = file + ": the reaction at \"" + reaction.m_position.m_id + "\"";
            EXPECT_TRUE(moments.contains(reaction.m_position.m_id)) << place << " names no step of the quest";
            const Ref<Vantrel::Building::IReactionPayload>& payload = reaction.m_reaction;
            if (!payload) {
                ADD_FAILURE() << place << " has no payload";
                continue;
            }
            EXPECT_FALSE(dynamic_cast<ChapterEnd*>(payload.Get())) << place << " is a ChapterEnd, which nothing plays";
            if (const auto* playable = dynamic_cast<PlayableReaction*>(payload.Get()))
                EXPECT_TRUE(playable->Director() && playable->Director()->GetTimeline()) << place << " has no timeline";
            if (const auto* walk = dynamic_cast<WalkReaction*>(payload.Get())) {
                if (!walk->Character()) {
                    ADD_FAILURE() << place << " walks nobody";
                    continue;
                }
                const auto mesh = walk->Character()->GetRailMesh();
                EXPECT_TRUE(mesh && mesh->FindVertex(walk->Destination()))
                    << place << ": the rails of " << walk->Character()->GetNode().Name() << " have no vertex \""
                    << walk->Destination() << "\"";
            }
        }
        for (const ButtonAnchors& anchor : component->Anchors()) {
            EXPECT_TRUE(repairs.contains(anchor.id)) << file << ": the anchor \"" << anchor.id << "\" is no repair";
            EXPECT_TRUE(anchor.anchor) << file << ": the anchor \"" << anchor.id << "\" names no node";
        }
        for (const std::string& repair : repairs) {
            EXPECT_TRUE(std::ranges::any_of(component->Anchors(),
                                            [&](const ButtonAnchors& anchor) { return anchor.id == repair; }))
                << file << ": the repair \"" << repair << "\" has no anchor for its mark";
        }
        root->DestroyNow();
    }
}

INSTANTIATE_TEST_SUITE_P(Stories, StoryStages, testing::Values("", "special_"));

}
}
