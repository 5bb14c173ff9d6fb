/*
 * Gives the puzzle a player whose progress partly persists and partly is fixed. The Mahjong model,
 * the level number and the settings go through the preferences; infinity levels and bubble ads
 * live in memory only; boosters, coins, payer state and cascade level are constants. Many setters
 * are deliberately empty overrides, so a call to them leaves the next read unchanged.
 */
#pragma once

#include "core/services/cascade_provider.h"
#include "core/services/settings_progress.h"
#include "puzzle/api/payer_check.h"
#include "puzzle/api/progress.h"

/// The player of the stand-alone puzzle.
namespace Mahjong::Mock {

/// Kept under the preference "mahjong_data".
class MockMahjongProgress : public LevelProgressBase, public IMahjongProgress {
public:
    // Loads the stored model, which the other members use without checking it, so it must exist
    // from here on.
    MockMahjongProgress();

    // Returns a copy; to add a tutorial, call MarkTutorialViewed.
    std::vector<TutorialTypes> ViewedTutorials() const override { return _data->ViewedTutorial; }
    bool IsStartedMahjongClosed() const override { return _data->IsStartMahjongClosed; }
    MahjongVersion Version() const override { return _data->Version; }
    std::string Migrations() const override { return _migrations; }
    void AddMigration(const std::string& migration) override;
    bool ContainsMigration(const std::string& migration) const override;
    void UpdateVersion(const std::string& version) override;
    void MarkTutorialViewed(TutorialTypes tutorial) override;
    // Changes the model in memory only; SaveProgress is what stores it.
    void MarkStartedMahjongClosed(bool value) override { _data->IsStartMahjongClosed = value; }
    void ClearProgress() override {}

private:
    // Hands out the map inside the model, so changes made through the reference are part of the
    // next SaveProgress.
    LevelProgressMap& LevelsProgress() override { return _data->LevelsProgress; }
    void SaveProgress() override;

    Ref<MahjongDataModel> _data;
    // Migration names joined by "$". They are not part of the model, so SaveProgress does not
    // write them.
    std::string _migrations;
};

// Has no state of its own: each read goes to the preferences, so separate instances agree on the
// level.
class MockMahjongLevelProgress : public IMahjongLevelProgress {
public:
    int LevelNumber() const override;
    void SetLevelNumber(int levelIndex, bool notify) override;
};

// Keeps the level, group and limitation for as long as the object lives. Attempts and results of
// single levels are not recorded, so GetLevelProgress gives a default record even after MarkDone.
class MockInfinityLevelsProgress : public IInfinityLevelsProgress {
public:
    int LevelProgress() const override { return _levelProgress; }
    void SetLevelProgress(int levelIndex) override { _levelProgress = levelIndex; }
    std::vector<std::string> LevelsLimitation() const override { return _levelsLimitation; }
    void SetLevelsLimitation(std::vector<std::string> levels) override { _levelsLimitation = std::move(levels); }
    int GroupIndex() const override { return _groupIndex; }
    void SetGroupIndex(int index) override { _groupIndex = index; }

    API::LevelProgress GetLevelProgress(int levelIndex) override { return {}; }
    void AddAttempt(int levelIndex) override {}
    void RemoveAttempt(int levelIndex) override {}
    void MarkDone(int levelIndex) override {}
    void MarkSwapped(int levelIndex, const std::string& guid) override {}
    void MarkStarted(int levelIndex, const LevelMeta& levelMeta) override {}
    void ClearProgress() override {}

private:
    int _levelProgress = 0;
    int _groupIndex = 0;
    std::vector<std::string> _levelsLimitation;
};

/// Always one of each.
class MockBoostersProgress : public IBoosterProgress {
public:
    // Reports that nothing was removed, in line with a stock that never changes.
    bool RemoveBoosterCount(BoosterType type, int count, const std::string& source) override { return false; }
    void AddBoosterCount(BoosterType type, int count, const std::string& source) override {}
    void SetBoosterCount(BoosterType type, int count, const std::string& source) override {}
    void AddTutorialBoosters(BoosterType type, int count, const std::string& source) override {}
    // The second value is false and the time span is empty, unlike the internal stock below.
    BoosterStock GetBoostersCount(BoosterType boosterType) const override { return {1, false, {}}; }

    /// The boosters bought inside a level: one of each, free for a day, and nothing is kept.
    BoosterStock GetInternalBoosterCount(BoosterType type) const { return {1, true, TimeSpan::FromDays(1)}; }
    // This and the three getters below share GetInternalBoosterCount, so a change there reaches
    // all four boosters.
    BoosterStock GetGlovesCount() const { return GetInternalBoosterCount(BoosterType::Glove); }
    BoosterStock GetBoomerangsCount() const { return GetInternalBoosterCount(BoosterType::Boomerang); }
    BoosterStock GetShufflesCount() const { return GetInternalBoosterCount(BoosterType::Shuffle); }
    BoosterStock GetBombCount() const { return GetInternalBoosterCount(BoosterType::Bomb); }
    // Answers true for any count, even above the one in stock, and the stock stays at one.
    // RemoveBoosterCount above answers false.
    bool RemoveInternalBoosterCount(BoosterType type, int count) { return true; }
    void AddInternalBoosterCount(BoosterType type, int count) {}
};

class MockMahjongBubbleAdsProgress : public IMahjongBubbleAdsProgress {
public:
    // Gives out the same model that SetTrialUsed writes to, not a fresh one for each call.
    Ref<MahjongBubbleAdsModel> GetProgress() const override { return _model; }
    bool TrialUsed() const override { return _model->TrialUsed; }
    // The notify flag has no effect here; nobody is told of the change.
    void SetTrialUsed(bool trialUsed, bool notify) override { _model->TrialUsed = trialUsed; }
    void ClearData() override {}

private:
    Ref<MahjongBubbleAdsModel> _model = Make<MahjongBubbleAdsModel>();
};

class MockMahjongCoinProgress : public IMahjongCoinProgress {
public:
    // Spending does not lower it: MockBuyRequest accepts a purchase without touching this count.
    int CoinCount() const override { return 10000; }
};

// The player counts as one who has never paid.
class MockPayerCheck : public IPayerCheck {
public:
    bool IsPayer() const override { return false; }
};

class MockCascadeProvider : public Core::Services::ICascadeProvider {
public:
    int GetCascadeLevel() override { return 1; }
};

// One class serves both the audio and the vibration interface. Each switch has its own preference
// key, so turning off music leaves sound, voice and vibration as they were.
class MockSettingProgress : public Core::Services::IAudioProgress, public Core::Services::IVibrationProgress {
public:
    bool MusicState() const override { return IsOn("music_mock"); }
    void SetMusicState(bool on) override { Set("music_mock", on); }
    bool SoundState() const override { return IsOn("sound_mock"); }
    void SetSoundState(bool on) override { Set("sound_mock", on); }
    bool VoiceState() const override { return IsOn("voice_mock"); }
    void SetVoiceState(bool on) override { Set("voice_mock", on); }
    bool VibrationState() const override { return IsOn("vibro_mock"); }
    void SetVibrationState(bool on) override { Set("vibro_mock", on); }

private:
    // Static because the state is in the preferences, not in the object.
    static bool IsOn(std::string_view key);
    static void Set(std::string_view key, bool on);
};

}
