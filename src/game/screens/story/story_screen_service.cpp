/*
 * Works out whether a story's button shows its dot by comparing the player's balance with the
 * cheapest repair now on offer. The price is found by narrowing down: the roadmap gives the stage,
 * the stage's id gives the quest's configuration and its saved progress, the progress gives the
 * active block, and each chain of that block gives at most one candidate. Without a stage, a quest
 * or an open repair there is no price, and so no dot.
 */
#include "game/screens/story/story_screen_service.h"

#include "core/data/quest_data.h"
#include "core/data/roadmap.h"
#include "core/services/story_provider.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "kits/building/quest_progress.h"

#include <algorithm>

namespace Pelagrin::Game::Screens {

using Core::Data::StageType;
using Core::Data::StoryType;
using Vantrel::Building::Progress;
using Vantrel::Building::QuestBlockStatus;
using Vantrel::Building::RepairStatus;

namespace {

/// A repair counts as done once it is paid and shown; one paid but not yet shown still waits for the player.
bool IsDone(const std::vector<Progress::Repair>& repairs, const std::string& id) {
    // The status test alone would also accept a repair that is Paid, so the caller takes that
    // entry out of the list first. A repair with no entry is not done.
    const auto saved = std::ranges::find(repairs, id, &Progress::Repair::id);
    return saved != repairs.end() && saved->status != RepairStatus::Incomplete;
}

}

bool StoryScreenService::GetNotificationShow(StoryType storyType) {
    // The default story is checked against energy, any other against tickets. A balance equal to
    // the price is enough: 3 against a cheapest repair of 3 answers true.
    const int balance = storyType == StoryType::Default ? _energyProgress->GetEnergy() : _ticketsProgress->GetTickets();
    const std::optional<int> cheapest = CheapestRepairOnOffer(storyType);
    return cheapest && balance >= *cheapest;
}

std::optional<int> StoryScreenService::CheapestRepairOnOffer(StoryType storyType) {
    const bool isDefault = storyType == StoryType::Default;
    Features::ProgressSystem::IStoryRoadmapProgress& roadmap =
        isDefault ? static_cast<Features::ProgressSystem::IStoryRoadmapProgress&>(*_storyDefaultRoadmapProgress)
                  : *_storySpecialRoadmapProgress;
    const Vantrel::Building::IQuestSaves& saves =
        isDefault ? static_cast<const Vantrel::Building::IQuestSaves&>(*_storyDefaultQuestProgress)
                  : *_storySpecialQuestProgress;

    Ref<Core::Data::Stage> stage = roadmap.GetActiveStage();
    if (!stage || stage->Type == StageType::ComingSoon)
        return std::nullopt;
    if (!stage->IsBuilding())
        stage = roadmap.GetNextUnvisitedBuildingStage(false);
    if (!stage)
        return std::nullopt;
    const Ref<Core::Data::MapperData> mapper = _storyProvider->MapperData(storyType);
    const Ref<Core::Data::QuestData> quest = mapper ? mapper->GetQuestDataByID(stage->Id) : nullptr;
    if (!quest || quest->BlockSequence.empty())
        return std::nullopt;

    const Ref<Progress> saved = saves.GetProgress(stage->Id);
    // This is a copy, so the erase below leaves the saved progress as it is. Without its Paid
    // entry that repair looks unsaved to IsDone and stays the next one in its chain.
    std::vector<Progress::Repair> repairs = saved ? saved->repairs : std::vector<Progress::Repair>{};
    if (const auto paid = std::ranges::find(repairs, RepairStatus::Paid, &Progress::Repair::status);
        paid != repairs.end())
        repairs.erase(paid);
    std::string activeBlock;
    if (saved) {
        const auto started = std::ranges::find(saved->blocks, QuestBlockStatus::Started, &Progress::Block::status);
        if (started != saved->blocks.end())
            activeBlock = started->id;
    }
    // With no started block, or one whose id the configuration does not hold, the first block is
    // used; the sequence is known not to be empty here.
    const auto found = std::ranges::find(quest->BlockSequence, activeBlock, &Core::Data::QuestData::BlockData::Id);
    const Core::Data::QuestData::BlockData& block =
        activeBlock.empty() || found == quest->BlockSequence.end() ? quest->BlockSequence.front() : *found;

    // Each chain offers its first repair that is not done, so a chain keeps its dot after its first repair.
    std::optional<int> cheapest;
    for (const Core::Data::QuestData::RepairChainData& chain : block.Chains) {
        const auto next = std::ranges::find_if(chain.Repairs, [&](const Core::Data::QuestData::RepairData& repair) {
            return !IsDone(repairs, repair.Id);
        });
        // With next prices of 3, 1 and 2 in three chains, the minimum goes 3, 1, 1. A finished
        // chain adds nothing.
        if (next != chain.Repairs.end())
            cheapest = std::min(cheapest.value_or(next->Price), next->Price);
    }
    return cheapest;
}

}
