/*
 * Two migration rules that rewrite saved content. One gives saved decorations their new ids and,
 * at the first start of a listed version, unlocks the decorations of visited stages. The other
 * moves levels from the endless sequence to the main one. Each checks first whether it applies and
 * returns without saving when it doesn't, since the controller calls both at every start.
 */
#include "game/features/progress_system/migrations/content_migrations.h"

#include "core/data/remote/story_config.h"
#include "core/logging/log.h"
#include "core/services/norva_config_service.h"
#include "core/utilities/version_comparer_utility.h"
#include "game/features/progress_system/player_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "platform/device.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"

namespace Pelagrin::Game::Features::ProgressSystem {

using namespace Core::Data;

namespace {

using Decorations = OrderedMap<std::string, DecorationSaveData>;

constexpr DecorationSaveData UnlockedDecoration{.m_unlocked = true, .m_design = 3, .IsAdsViewed = true};
constexpr auto SequenceMigrationMark = "Infinity_Sequence_Migration";

// Keeps the entries for exactly the save's own version, not the newer ones: a save of 1.4 takes an
// entry for 1.4 and skips one for 1.5. A save without a version takes the whole table, in the
// table's order.
std::vector<DecorationMigrationData> EntriesFor(const DecorationMigrationTable& table, const std::string& version) {
    using namespace Core::Utilities;
    std::vector<DecorationMigrationData> entries = table.DecorationMigrationData;
    if (version.empty())
        return entries;
    std::erase_if(entries, [&](const DecorationMigrationData& entry) {
        return VersionComparerUtility::Compare(entry.Version, version) != VersionEquality::Equal;
    });
    std::ranges::stable_sort(entries, {}, &DecorationMigrationData::Version);
    return entries;
}

/// Only saved ids are renamed, so renames don't chain from one entry to the next.
Decorations Renamed(const Decorations& saved, const std::vector<DecorationMigrationData>& entries) {
    Decorations renamed = saved;
    for (const DecorationMigrationData& entry : entries) {
        for (const auto& [oldId, newId] : entry.PreviousAndNewDecorationNames) {
            if (const DecorationSaveData* data = saved.Find(oldId)) {
                renamed.Remove(oldId);
                // If the new id is already there, its data stays and the data under the old id is
                // dropped.
                renamed.TryAdd(newId, *data);
            }
        }
    }
    return renamed;
}

}

void DecorationMigrationRule::TryMigrate() {
    const DecorationMigrationTable& table =
        _configService->GetStoryConfig().StoryMigrationConfigContainer.DecorationMigrationTable;
    const DecorationProgressModel saves = _decorProgress->GetAllDecorations();
    const std::vector<DecorationMigrationData> entries = EntriesFor(table, saves.Version);
    // The save then also keeps its old version, because the new one is written only together with
    // the result.
    if (entries.empty())
        return;

    DecorationProgressModel result{_device->App().Version, Renamed(saves.DecorationSaveData, entries)};
    // On later starts this would undo the designs that the player has chosen since.
    if (_appProgress->IsNewVersion() && Contains(table.DecorationCutVersions, result.Version)) {
        // `back()` needs at least one entry, which the return above ensures.
        for (const auto& [stageId, decorationIds] : entries.back().StageToDecorationId) {
            if (_roadmapProgress->GetStageStatus(stageId) != StageStatus::Visited)
                continue;
            for (const std::string& id : decorationIds)
                result.DecorationSaveData.Set(id, UnlockedDecoration);
        }
    }
    _decorProgress->SaveAllDecorations(result, true);
}

void MahjongSequenceMigration::TryMigrate() {
    using Mahjong::API::SequenceBranch;
    const Mahjong::API::MahjongVersion version = _mahjongProgress->Version();
    const bool cameBack = version.Currant == "A" && (version.Prev == "C" || version.Prev == "E");
    if (!cameBack || _mahjongProgress->ContainsMigration(SequenceMigrationMark))
        return;

    const auto main = _sequenceManager->GetProgressObject(SequenceBranch::Main);
    const auto endless = _sequenceManager->GetProgressObject(SequenceBranch::Infinity);
    // Both numbers are read before `ClearProgress` and `SetLevelNumber` change what they come
    // from.
    const int mainBefore = main->LevelID();
    const int endlessBefore = endless->LevelID();
    const int total = mainBefore + endlessBefore;
    // The main sequence is filled first and the rest stays endless: 120 main and 30 endless levels
    // with a `LevelsCount` of 140 become 140 and 10.
    const int mainAfter = std::min(total, main->LevelsCount());
    _infinityProgress->ClearProgress();
    main->SetLevelNumber(mainAfter, true);
    endless->SetLevelNumber(total - mainAfter, true);
    // Set once the levels are written. Later starts find the mark and return early, so endless
    // levels played since then stay endless.
    _mahjongProgress->AddMigration(SequenceMigrationMark);
    Log::Mahjong::Info("Levels migration Executed! Main: {0} -> {1}, Infinity: {2} -> {3}", mainBefore, main->LevelID(),
                       endlessBefore, endless->LevelID());
}

}
