/*
 * Carries a story save over to the current roadmap when its version differs from the app's.
 * `TryMigrate` gathers the roadmap's stage ids, and `Migrate` renames the saved stages, chooses
 * one active stage, brings the quest saves in line with it and builds a new model from that stage
 * alone. The active stage comes from the migration table if it has a newer entry that leads into
 * the roadmap, otherwise from the furthest stage reached. The new model bears the app's version,
 * so the next start of the same version skips these steps.
 */
#include "game/features/progress_system/migrations/stage_migration.h"

#include "core/data/remote/story_config.h"
#include "core/logging/log.h"
#include "core/services/norva_config_service.h"
#include "core/services/story_provider.h"
#include "core/utilities/version_comparer_utility.h"
#include "game/features/progress_system/story_progress.h"
#include "kits/building/quest_progress.h"
#include "kits/tell_again/tell_again_progress.h"
#include "platform/device.h"

namespace Pelagrin::Game::Features::ProgressSystem {

using namespace Core::Data;
using Vantrel::Building::BuildingModeProgressData;
using Vantrel::Building::Progress;
using Vantrel::Building::QuestStatus;

namespace {

std::optional<std::string> FirstActive(const StageStatusMap& statuses) {
    const auto found = std::ranges::find(statuses, StageStatus::Active, &StageStatusMap::value_type::second);
    return found == statuses.end() ? std::nullopt : std::optional(found->first);
}

/// The newest entry that renames a stage decides. Versions are ordered as text, so "1.9.0" is newer than "1.10.0".
std::optional<std::string> FollowRenames(std::vector<StageMigrationData> entries, std::string name,
                                         const StageIds& newStages) {
    std::ranges::stable_sort(entries, std::greater(), &StageMigrationData::Version);
    // `Add` answers false for a name already seen, so a table that renames A to B and B back to A
    // ends the loop without a result instead of running forever. The starting name is not checked
    // against the roadmap: a stage that is still there is renamed too if an entry names it.
    for (OrderedSet<std::string> seen; seen.Add(name);) {
        const auto entry = std::ranges::find_if(
            entries, [&](const StageMigrationData& each) { return each.PreviousAndNewStageNames.Contains(name); });
        name = entry == entries.end() ? "" : entry->PreviousAndNewStageNames.at(name);
        if (name.empty())
            break;
        // The first name found in the roadmap wins. With A to B and B to C, A becomes B if the
        // roadmap has B, and C if it has only C.
        if (Contains(newStages, name))
            return name;
    }
    return std::nullopt;
}

/// Whether the save was made for the quest as it is now.
bool Fits(const Progress& progress, const QuestData& quest) {
    std::vector<std::string> blockIds;
    std::vector<std::string> repairIds;
    for (const QuestData::BlockData& block : quest.BlockSequence) {
        blockIds.push_back(block.Id);
        for (const QuestData::RepairChainData& chain : block.Chains)
            std::ranges::transform(chain.Repairs, std::back_inserter(repairIds), &QuestData::RepairData::Id);
    }
    // Repairs must match in number and by id, in any order: for a quest with r1, r2 and r3, a save
    // with r1 and r2 fails by number, and one with r1, r2 and r4 by id. Blocks are not counted, so
    // a save that lacks one can still fit.
    return progress.repairs.size() == repairIds.size() &&
           std::ranges::all_of(progress.blocks, [&](const auto& block) { return Contains(blockIds, block.id); }) &&
           std::ranges::all_of(progress.repairs, [&](const auto& repair) { return Contains(repairIds, repair.id); });
}

/// The saves of the quests before the active stage that are finished and have not changed since.
std::vector<Ref<Progress>> FinishedSavesBefore(const std::string& activeStage, const Roadmap& roadmap,
                                               const BuildingModeProgressData& saves, const MapperData& quests) {
    std::vector<Ref<Progress>> finished;
    for (const Ref<Stage>& stage : roadmap.Stages()) {
        if (stage->Id == activeStage)
            break;
        const Ref<Progress> save = saves.GetProgressById(stage->Id);
        const Ref<QuestData> quest = quests.GetQuestDataByID(stage->Id);
        if (save && quest && save->status == QuestStatus::Finished && Fits(*save, *quest))
            finished.push_back(save);
    }
    return finished;
}

}

namespace StageMigrationTableModelExtension {

MigratedStageNames GetMigratedStageNames(const StageMigrationTableModel& table, const StageStatusMap& input,
                                         const StageIds& newStages) {
    // The loop reads `input` and changes this copy, so adding and removing entries can't disturb
    // the iteration.
    MigratedStageNames result{.Statuses = input};
    for (const auto& [name, status] : input) {
        const std::optional<std::string> newName = FollowRenames(table.StageNameMigrationData, name, newStages);
        if (!newName || newName == name)
            continue;
        result.OldToNew.Set(name, *newName);
        // If the new name already has a status, that status stays and the old one is dropped.
        result.Statuses.TryAdd(*newName, status);
        result.Statuses.Remove(name);
    }
    return result;
}

// Answers the id of the new active stage, not a status. Only entries newer than the save count: a
// save of 1.4 skips an entry for 1.4 and takes one for 1.5, and a save without a version takes
// them all. With no result, `Migrate` calculates the stage instead.
std::optional<std::string> GetMigratedStageStatus(const StageMigrationTableModel& table, const StageStatusMap& input,
                                                  const StageIds& newStages,
                                                  const std::optional<std::string>& savesVersion) {
    using namespace Core::Utilities;
    std::vector<StageMigrationData> newerEntries = table.ActiveStageMigrationData;
    std::erase_if(newerEntries, [&](const StageMigrationData& entry) {
        return savesVersion &&
               VersionComparerUtility::Compare(entry.Version, *savesVersion) != VersionEquality::Greater;
    });
    if (newerEntries.empty())
        return std::nullopt;
    std::optional<std::string> name = FirstActive(input);
    if (!name)
        name = StageMigrationRule::CalculateActiveStage(input, newStages);
    return name ? FollowRenames(std::move(newerEntries), *name, newStages) : std::nullopt;
}

}

void StageMigrationRule::TryMigrate() {
    StageIds newStages;
    for (const Ref<Stage>& stage : _roadmapProgress->GetRoadmap()->Stages())
        newStages.push_back(stage->Id);
    Log::Story::Info("Stage migration started!");
    const std::optional<RoadmapPersistentModel> model = Migrate(_roadmapProgress->GetProgress(), newStages);
    // Without an active stage, which means an empty roadmap, the save stays as it was.
    if (!model) {
        Log::Story::Info("Couldn't find new active stage");
        return;
    }
    _roadmapProgress->SetData(Core::Services::ProgressValue(*model), true);
    _roadmapProgress->PersistProgress(true);
    Log::Story::Info("Stage migration completed!");
}

std::optional<RoadmapPersistentModel> StageMigrationRule::Migrate(RoadmapPersistentModel saved,
                                                                  const StageIds& newStages) {
    using namespace StageMigrationTableModelExtension;
    const std::string appVersion = _device->App().Version;
    // Any difference in the text counts, so a save from a newer version is migrated too. On a
    // match the model goes back unchanged, and `TryMigrate` still stores it.
    if (saved.Version == appVersion) {
        Log::Story::Info("Stage migration stopped, because saves version is relevant");
        return saved;
    }
    Log::Story::Info("Active stage before migration: {0}", FirstActive(saved.StageStatus));
    // Otherwise an unvisited entry could block a rename: with A visited, B unvisited and A renamed
    // to B, `TryAdd` would keep B unvisited and the progress of A would be lost.
    saved.StageStatus.RemoveIf([](const auto& entry) { return entry.second == StageStatus::Unvisited; });

    const auto& table = _configService->GetStoryConfig().StoryMigrationConfigContainer.StageMigrationTableModel;
    // Renames come first, because the search for the active stage below works on the new names.
    const auto [statuses, oldToNew] = GetMigratedStageNames(table, saved.StageStatus, newStages);
    std::optional<std::string> active = GetMigratedStageStatus(table, statuses, newStages, saved.Version);
    if (!active)
        active = CalculateActiveStage(statuses, newStages);
    if (!active)
        return std::nullopt;

    // The quest saves may still bear the stage's old name, so it is looked up here for
    // `TryClearBmData`.
    const auto renamed = std::ranges::find_if(oldToNew, [&](const auto& names) { return names.second == active; });
    TryClearBmData(*active, renamed == oldToNew.end() ? "" : renamed->first);
    Log::Story::Info("Active stage after migration: {0}", *active);
    return PopulateNewModel(*active, newStages, appVersion);
}

std::optional<std::string> StageMigrationRule::CalculateActiveStage(const StageStatusMap& saves,
                                                                    const StageIds& newRoadmapStages) {
    Log::Story::Info("Started calculating active stage!");
    if (newRoadmapStages.empty()) {
        Log::Story::Info("New roadmap is empty");
        return std::nullopt;
    }
    const int last = Count(newRoadmapStages) - 1;
    // Searches from the end, so the furthest stage reached decides. With s1 and s2 visited out of
    // four stages, s3 becomes active; if s4 is visited, `std::min` keeps the result at s4. Saved
    // stages that the roadmap no longer has are not looked at.
    for (int i = last; i >= 0; --i) {
        const StageStatus status = saves.GetOrDefault(newRoadmapStages[i]);
        if (status != StageStatus::Active && status != StageStatus::Visited)
            continue;
        Log::Story::Info("New active stage: {0}", newRoadmapStages[i]);
        return newRoadmapStages[status == StageStatus::Visited ? std::min(i + 1, last) : i];
    }
    Log::Story::Info("Didn't find any pairs, new stage is: {0}", newRoadmapStages.front());
    return newRoadmapStages.front();
}

RoadmapPersistentModel StageMigrationRule::PopulateNewModel(const std::string& activeStage,
                                                            const StageIds& newRoadmapStages,
                                                            const std::string& appVersion) {
    RoadmapPersistentModel model{.Version = appVersion};
    // The stage is in the roadmap, since `FollowRenames` and `CalculateActiveStage` answer only
    // ids from it. With index 2 of five stages, the first two become visited, the third active and
    // the last two unvisited, so a stage newly inserted before the active one counts as visited.
    const int active = IndexOf(newRoadmapStages, activeStage);
    for (int i = 0; i < Count(newRoadmapStages); ++i) {
        const StageStatus reached = i == active ? StageStatus::Active : StageStatus::Visited;
        if (!model.StageStatus.TryAdd(newRoadmapStages[i], i <= active ? reached : StageStatus::Unvisited))
            throw std::invalid_argument("The roadmap has the stage \"" + newRoadmapStages[i] + "\" twice.");
    }
    return model;
}

void StageMigrationRule::TryClearBmData(const std::string& activeStage, const std::string& previousStageName) {
    const auto saves = _questProgress->ProgressData();
    // A save under the current id goes before one under the old name.
    Ref<Progress> progress = saves->GetProgressById(activeStage);
    if (!progress)
        progress = saves->GetProgressById(previousStageName);
    if (progress && progress->id != activeStage) {
        // A copy: were the old entry to bear the new id, a later load could lay it over newer repairs.
        const Ref<Progress> renamed = progress->Clone();
        renamed->id = activeStage;
        renamed->LastRepairID = progress->LastRepairID;
        _questProgress->SaveProgress(renamed, true);
    }

    const Ref<MapperData> quests = _storyProvider->MapperData(StoryType::Default);
    const Ref<QuestData> quest = quests->GetQuestDataByID(activeStage);
    // An unfinished save that fits the quest lets the player go on, and all quest saves stay. A
    // finished one doesn't match a stage that is active again, so it leads to the clearing below.
    if (progress && quest && progress->status != QuestStatus::Finished && Fits(*progress, *quest))
        return;

    // A cinematic, or a stage not yet entered, has no save that could be wrong: the repairs made before it still count.
    const Ref<Roadmap> roadmap = _roadmapProgress->GetRoadmap();
    // Gathered before `ClearData`, because the list is read from the very saves which that call
    // clears.
    const auto kept =
        progress ? std::vector<Ref<Progress>>() : FinishedSavesBefore(activeStage, *roadmap, *saves, *quests);
    _questProgress->ClearData();
    _tellAgainProgress->ClearData();
    for (const Ref<Stage>& stage : roadmap->Stages())
        _questProgress->ResetProgress(stage->Id);
    // Comes after the resets, which run over all stages of the roadmap and so would also hit the
    // saves put back here.
    for (const Ref<Progress>& save : kept)
        _questProgress->SaveProgress(save, true);
}

}
