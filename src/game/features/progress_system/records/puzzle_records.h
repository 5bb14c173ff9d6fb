/*
 * Declares the puzzle's records over the interfaces of its API: boosters, the level number, two
 * branches of levels and the ads button. The two branches share `LevelsRecord`, which opens their
 * map of levels to `LevelProgressBase` and routes its saves to `ProgressRecord`. Several getters
 * hand out the live model or map; a change made through them reaches the store when the record is
 * next saved. Loads come in through `SetData`, then `Take` and `MendCounts`.
 */
#pragma once

#include "game/features/progress_system/records/progress_record.h"
#include "puzzle/api/progress.h"

namespace Pelagrin::Game::Features::ProgressSystem {

// The stocks of four boosters in one shared model. Public calls take a type, and `ShelfOf` turns
// it into the fields to work on.
class BoosterProgress final : public SharedRecord<Mahjong::API::BoosterProgressData>,
                              public Mahjong::API::IBoosterProgress {
public:
    using BoosterType = Mahjong::API::BoosterType;

    // These keys name the booster to listeners of `OnBoosterAdded`; the stocks themselves are
    // found by type.
    static constexpr auto GLOVE_KEY = "glove";
    static constexpr auto BOOMERANG_KEY = "boomerang";
    static constexpr auto SHUFFLE_KEY = "shuffle";
    static constexpr auto BOMB_KEY = "bomb";

    BoosterProgress() : SharedRecord(Core::Data::ProgressType::Booster) {}

    /// Changing it saves nothing.
    Mahjong::API::BoosterProgressData& BoosterProgressData() const { return *_model; }

    bool RemoveBoosterCount(BoosterType type, int count, const std::string& source) override;
    void AddBoosterCount(BoosterType type, int count, const std::string& source) override;
    void SetBoosterCount(BoosterType type, int count, const std::string& source) override;
    void AddTutorialBoosters(BoosterType type, int count, const std::string& source) override;
    Mahjong::API::BoosterStock GetBoostersCount(BoosterType boosterType) const override;

private:
    // One booster's key with references to its stock and tutorial flag in the model. Use it at
    // once and don't keep it: after a load the references would belong to the old model.
    struct Shelf {
        const char* Key;
        Mahjong::API::ResourceContainer& Stock;
        bool& IsTutorialShown;
    };

    Shelf ShelfOf(BoosterType boosterType) const;
    // `newCount` is what gets stored, `reportedCount` what the event tells; they differ when
    // boosters are added to a stock that isn't empty.
    void Restock(BoosterType type, int newCount, int reportedCount, const std::string& source);
    void Take(const ProgressValue& data, bool notify) override;
};

// The model is a single int, 0 until a level is loaded or set.
class MahjongLevelProgress final : public ValueRecord<int>, public Mahjong::API::IMahjongLevelProgress {
public:
    MahjongLevelProgress() : ValueRecord(Core::Data::ProgressType::MahjongLevel) {}

    int LevelNumber() const override { return _model; }
    void SetLevelNumber(int levelIndex, bool notify) override;

private:
    void Take(const ProgressValue& data, bool notify) override {
        int level = data.As<int>();
        // Comes before `SetLevelNumber`, whose silent clamp would otherwise hide the damage and
        // leave nothing to log or save.
        Mend(level, "the level", 0, HighestLevelIndex);
        SetLevelNumber(level, notify);
    }
};

/// The record of a branch of levels, whose model has a map `LevelsProgress`.
template <class Model>
class LevelsRecord : public SharedRecord<Model>, public Mahjong::API::LevelProgressBase {
public:
    using SharedRecord<Model>::SharedRecord;

    // Replaces the model with a new one and saves it, whereas the inherited `ClearData` changes
    // memory alone. `this->` is needed because the base depends on `Model`.
    void ClearProgress() override { this->ClearAndSave(); }

protected:
    // The live map, not a copy: whoever edits it must call `SaveProgress` afterwards.
    Mahjong::API::LevelProgressMap& LevelsProgress() override { return this->_model->LevelsProgress; }
    // Gives `LevelProgressBase` its way to save. It also hides the base's version with a flag,
    // which derived classes must call as `ProgressRecord::SaveProgress`.
    void SaveProgress() override { ProgressRecord::SaveProgress(); }
    void ReportFailure(const ProgressValue& data, const std::exception&) override { ReportUnloadableMahjongData(data); }
};

// Adds tutorials, migrations and the version to the branch's levels. The getters return copies, so
// changes have to go through the setters.
class MahjongProgress final : public LevelsRecord<Mahjong::API::MahjongDataModel>,
                              public Mahjong::API::IMahjongProgress {
public:
    MahjongProgress() : LevelsRecord(Core::Data::ProgressType::MahjongData) {}

    std::vector<Mahjong::API::TutorialTypes> ViewedTutorials() const override { return _model->ViewedTutorial; }
    bool IsStartedMahjongClosed() const override { return _model->IsStartMahjongClosed; }
    Mahjong::API::MahjongVersion Version() const override { return _model->Version; }
    std::string Migrations() const override { return _model->Migrations; }
    void AddMigration(const std::string& migration) override;
    bool ContainsMigration(const std::string& migration) const override;
    void UpdateVersion(const std::string& version) override;
    void MarkTutorialViewed(Mahjong::API::TutorialTypes tutorial) override;
    void MarkStartedMahjongClosed(bool value) override { SetAndSave(_model->IsStartMahjongClosed, value); }
};

class InfinityMahjongLevelsProgress final : public LevelsRecord<Mahjong::API::InfinityMahjongData>,
                                            public Mahjong::API::IInfinityLevelsProgress {
public:
    InfinityMahjongLevelsProgress() : LevelsRecord(Core::Data::ProgressType::InfinityLevels) {}

    int LevelProgress() const override;
    // Stores the index unclamped; `LevelProgress` limits what is read, and `MendCounts` repairs
    // what a save brings.
    void SetLevelProgress(int levelIndex) override { SetAndSave(_model->LevelProgress, levelIndex); }
    std::vector<std::string> LevelsLimitation() const override { return _model->LevelsLimitation; }
    void SetLevelsLimitation(std::vector<std::string> levels) override { SetAndSave(_model->LevelsLimitation, levels); }
    int GroupIndex() const override { return _model->GroupIndex; }
    void SetGroupIndex(int index) override { SetAndSave(_model->GroupIndex, index); }

private:
    void MendCounts() override {
        // Loaded data can leave the model null, and then there is nothing to mend.
        if (!_model)
            return;
        Mend(_model->LevelProgress, "the endless level", 0, HighestLevelIndex);
        // Has no upper limit here, so just a negative group is mended, to 0.
        Mend(_model->GroupIndex, "the endless group");
    }
};

class MahjongButtonAdsProgress final : public SharedRecord<Mahjong::API::MahjongBubbleAdsModel>,
                                       public Mahjong::API::IMahjongBubbleAdsProgress {
public:
    MahjongButtonAdsProgress() : SharedRecord(Core::Data::ProgressType::MahjongBubbleAds) {}

    // Shares the live model: a change made through it is seen by `TrialUsed` at once but isn't
    // saved by itself.
    Ref<Mahjong::API::MahjongBubbleAdsModel> GetProgress() const override { return _model; }
    bool TrialUsed() const override { return _model->TrialUsed; }
    void SetTrialUsed(bool trialUsed, bool notify) override;
    // Puts a new model in memory without reporting it.
    void ClearData() override { SharedRecord::ClearData(); }
};

}
