/*
 * Keeps the player's progress, level number and settings in the preferences. The Mahjong model is
 * read once at construction and then changed in memory; SaveProgress writes it back, while level
 * and settings go straight to the store.
 */
#include "puzzle/mock/mock_progress.h"

#include "runtime/preferences.h"
#include "runtime/strings.h"

namespace Mahjong::Mock {

namespace {

constexpr std::string_view DataKey = "mahjong_data";
constexpr std::string_view LevelKey = "mock_level_progress";

}

// With nothing stored, the parser gets an empty JSON object and not an empty text.
MockMahjongProgress::MockMahjongProgress()
    : _data(FromJsonText<Ref<MahjongDataModel>>(Preferences::GetString(DataKey, "{}"))) {}

void MockMahjongProgress::AddMigration(const std::string& migration) {
    if (!ContainsMigration(migration))
        _migrations += (_migrations.empty() ? "" : "$") + migration;
}

bool MockMahjongProgress::ContainsMigration(const std::string& migration) const {
    return ContainsText(_migrations, migration);
}

void MockMahjongProgress::UpdateVersion(const std::string& version) {
    // Calls with "A", "B" and "B" again leave "B" current and "A" previous; without the check, the
    // repeat would lose "A".
    if (_data->Version.Currant != version)
        _data->Version.Prev = std::exchange(_data->Version.Currant, version);
}

void MockMahjongProgress::MarkTutorialViewed(TutorialTypes tutorial) {
    if (!Contains(_data->ViewedTutorial, tutorial))
        _data->ViewedTutorial.push_back(tutorial);
}

void MockMahjongProgress::SaveProgress() {
    Preferences::SetString(DataKey, ToJsonText(_data));
}

int MockMahjongLevelProgress::LevelNumber() const {
    return Preferences::GetInt(LevelKey);
}

void MockMahjongLevelProgress::SetLevelNumber(int levelIndex, bool notify) {
    // Stored before the event, so a listener that reads LevelNumber sees the new value.
    Preferences::SetInt(LevelKey, levelIndex);
    if (notify)
        OnLevelUpdate.Invoke(levelIndex);
}

bool MockSettingProgress::IsOn(std::string_view key) {
    return Preferences::GetInt(key) == 1;
}

void MockSettingProgress::Set(std::string_view key, bool on) {
    Preferences::SetBool(key, on);
}

}
