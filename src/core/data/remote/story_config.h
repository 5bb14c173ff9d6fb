/*
 * Holds the settings of the main and the special story, together with the tables that carry names
 * in older saves over to today's. StoryConfigContainer and StorySpecialConfigContainer are the two
 * documents; the migration tables hang under the first. The records only store values, apart from
 * the range check on the time scales.
 */
#pragma once

#include "core/data/remote/document_rules.h"
#include "runtime/serialization.h"

namespace Pelagrin::Core::Data {

struct StageMigrationData {
    std::string Version;
    OrderedMap<std::string, std::string> PreviousAndNewStageNames;

    FIELDS(Version, PreviousAndNewStageNames);
};

struct StageMigrationTableModel {
    // Both lists have entries of the same shape but are kept apart, so an entry in one says
    // nothing about the other.
    std::vector<StageMigrationData> StageNameMigrationData;
    std::vector<StageMigrationData> ActiveStageMigrationData;

    FIELDS(StageNameMigrationData, ActiveStageMigrationData);
};

struct DecorationMigrationData {
    std::string Version;
    // One stage maps to several decorations here, while the map below pairs one name with one
    // name.
    OrderedMap<std::string, std::vector<std::string>> StageToDecorationId;
    OrderedMap<std::string, std::string> PreviousAndNewDecorationNames;

    FIELDS(Version, StageToDecorationId, PreviousAndNewDecorationNames);
};

struct DecorationMigrationTable {
    std::vector<std::string> DecorationCutVersions;
    std::vector<Core::Data::DecorationMigrationData> DecorationMigrationData;

    FIELDS(DecorationCutVersions, DecorationMigrationData);
};

/// How the names in an older save become today's.
struct MigrationConfigContainer {
    Core::Data::StageMigrationTableModel StageMigrationTableModel;
    Core::Data::DecorationMigrationTable DecorationMigrationTable;

    // The document's keys differ from the members' names, so each is bound explicitly. Renaming a
    // member here leaves the document's format alone, unlike in a plain FIELDS list.
    FIELDS(Named("StageMigration", StageMigrationTableModel), Named("DecorationMigration", DecorationMigrationTable));
};

/// The document "story_config".
struct StoryConfigContainer {
    bool IsFeatureEnabled = false;
    // The initial 0 of both scales lies outside the 1 to 10 that Rules accepts, so it marks a
    // value not yet read, not a usable speed.
    int RewindTimeScale = 0;
    int DefaultTimeScale = 0;
    bool IsCinematicSkipEnabled = false;
    MigrationConfigContainer StoryMigrationConfigContainer;

    FIELDS(IsFeatureEnabled, RewindTimeScale, DefaultTimeScale, IsCinematicSkipEnabled, StoryMigrationConfigContainer);

    /// The game runs at the default scale and the story rewinds at the other, so 0 would stop either.
    static DocumentRules Rules() { return {.Ranges = {{"RewindTimeScale", 1, 10}, {"DefaultTimeScale", 1, 10}}}; }
};

// Repeats the four single values of StoryConfigContainer without the migration tables. The feature
// flag has another name here, and there are no Rules, so this type sets no range for the scales.
struct StoryConfigSingleValuesData {
    int RewindTimeScale = 0;
    int DefaultTimeScale = 0;
    bool IsStoryFeatureEnabled = false;
    bool IsCinematicSkipEnabled = false;

    FIELDS(RewindTimeScale, DefaultTimeScale, IsStoryFeatureEnabled, IsCinematicSkipEnabled);
};

struct StorySpecialMapData {
    std::string ChapterId;
    std::string SpecialChapterId;
    int TicketsCount = 0;
    int Week = 0;
    int Day = 0;
    TimeSpan StartTime;
    // A bare integer, while StartTime is a TimeSpan: the two can't be added without a conversion.
    int64_t Duration = 0;

    FIELDS(ChapterId, SpecialChapterId, TicketsCount, Week, Day, StartTime, Duration);
};

/// The document "story_special_config".
struct StorySpecialConfigContainer {
    bool IsFeatureEnabled = false;
    int AutoPopupRaisingTime = 0;
    int AutoPopupRaisingFrequency = 0;
    DateTime StartDate;
    std::vector<StorySpecialMapData> MapData;

    FIELDS(IsFeatureEnabled, AutoPopupRaisingTime, AutoPopupRaisingFrequency, StartDate, MapData);
};

}
