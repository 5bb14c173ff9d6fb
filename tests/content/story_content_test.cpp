#include "core/data/quest_data.h"
#include "core/data/roadmap.h"
#include "engine/scene/template.h"
#include "engine/timeline/playable_director.h"
#include "support/engine_fixture.h"

namespace Pelagrin {
namespace {

using namespace Core::Data;

/// What the levels of the main list pay in energy, as the session's calculator pays it: the energy of a level times
/// the multiplier of its difficulty. The first `levels` of the list only, or all of them.
int EnergyOfLevels(size_t levels) {
    const Json ftue = Assets::ReadJson("remote/ftue_config.json");
    const Json multipliers = Assets::ReadJson("remote/multiplier_config.json");
    const int perLevel = ftue.At("CountEnergyLevel").AsInt();
    const auto multiplier = [&](int difficulty) {
        switch (difficulty) {
        case 0:
            return multipliers.At("NormalLevel").AsInt();
        case 1:
            return multipliers.At("HardLevel").AsInt();
        case 2:
            return multipliers.At("SuperHardLevel").AsInt();
        default:
            return 1;
        }
    };
    int energy = 0;
    const Json list = Assets::ReadJson("levels/level_list.json");
    const std::vector<Json>& infos = list.At("levelInfos").Items();
    for (size_t i = 0; i < infos.size() && i < levels; ++i)
        energy += perLevel * multiplier(infos[i].At("LevelDifficulty").AsInt());
    return energy;
}

class StoryContent : public EngineFixture {};

/// The repairs of the default story are what the levels' energy buys: all of it, give or take a few levels, and the
/// first repair is paid with what the player holds when the story opens.
TEST_F(StoryContent, CostAboutWhatTheLevelsPay) {
    const auto mapper = Assets::Load<MapperAsset>("story/mapper")->MapperData;
    const auto roadmap = Assets::Load<RoadmapAsset>("story/roadmap")->Roadmap;
    int cost = 0;
    int firstPrice = 0;
    for (const Ref<Stage>& stage : roadmap->Stages()) {
        const Ref<QuestData> quest = stage->IsBuilding() ? mapper->GetQuestDataByID(stage->Id) : nullptr;
        if (!quest)
            continue;
        for (const QuestData::BlockData& block : quest->BlockSequence)
            for (const QuestData::RepairChainData& chain : block.Chains)
                for (const QuestData::RepairData& repair : chain.Repairs) {
                    cost += repair.Price;
                    if (firstPrice == 0)
                        firstPrice = repair.Price;
                }
    }
    const int pay = EnergyOfLevels(std::numeric_limits<size_t>::max());
    EXPECT_LE(cost, pay) << "the repairs cost more than every level pays";
    EXPECT_GE(cost, pay * 9 / 10) << "the repairs leave more than a tenth of the levels' energy unspent";
    const int unlock = Assets::ReadJson("remote/ftue_config.json").At("ShowStoryAfterLevel").AsInt();
    EXPECT_LE(firstPrice, EnergyOfLevels(static_cast<size_t>(unlock)))
        << "the first repair is dearer than what the levels before the story pay";
}

/// Each repair of a building stage plays a director that takes the broken picture away and brings the mended one,
/// and sampled at its start it shows the broken one again: the look that a stage takes from its progress.
TEST_F(StoryContent, RepairsSwapTheirBrokenPictureForTheMendedOne) {
    int checked = 0;
    // The tutorial's Lighthouse swaps its pictures in reactions of its own, and the cinematics have no repairs.
    for (const std::string path : {"story/strange_signal/jetty/scene", "story/strange_signal/cottage/scene",
                                   "story/strange_signal/radio_hut/scene", "story/lighthouse_shine/stairs/scene",
                                   "story/lighthouse_shine/pond/scene", "story/lighthouse_shine/lantern/scene"}) {
        SCOPED_TRACE(path);
        const Handle<Node> scene = Template::Load(path).Instantiate();
        RunFrames(2);
        const Handle<Node> repairs = scene->Find("Repairs");
        ASSERT_TRUE(repairs) << "no Repairs";
        for (const Ref<Node>& repair : repairs->Children()) {
            SCOPED_TRACE(repair->Name());
            const Handle<PlayableDirector> director = repair->GetComponent<PlayableDirector>();
            const Handle<Node> broken = repair->Find("Broken"), mended = repair->Find("Fixed");
            ASSERT_TRUE(director && broken && mended && repair->Find("Anchor"));
            for (const bool passed : {true, false}) {
                director->SetTime(passed ? director->Duration() : 0);
                director->Evaluate();
                director->Stop();
                EXPECT_EQ(broken->IsActiveSelf(), !passed);
                EXPECT_EQ(mended->IsActiveSelf(), passed);
            }
            ++checked;
        }
        scene->DestroyNow();
        RunFrames(1);
    }
    EXPECT_GE(checked, 25);
}

}
}
