#pragma once

#include "core/data/remote/mega_booster_config.h"
#include "core/resource_system/resource_type.h"
#include "engine/render/sprite.h"
#include "game/features/progress_system/models/reward_models.h"
#include "runtime/date_time.h"
#include "runtime/event.h"
#include "runtime/fields.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Components {
class StoryRoadmapRewardIcon;
}

namespace Pelagrin::Game::Features::ProgressSystem {
class IEnergyProgress;
}

/// The mega booster: a totem put together from parts that the story pays, then kept active by winning levels in a
/// row. While it is active the next level has one more slot.
namespace Pelagrin::Game::Features::MegaBoosters {

using Core::Data::MegaBoosterVersion;
using Core::ResourceSystem::MegaBoosterType;

/// The controllers hold the booster's whole record, so that a record put in its place by a load keeps them valid.
class MegaBoosterRecordController : public virtual Object {
public:
    Event<> OnStatusChanged;

    explicit MegaBoosterRecordController(Ref<ProgressSystem::MegaBoosterData> data) : _data(std::move(data)) {}

    Ref<ProgressSystem::MegaBoosterData> _data;
};

/// The parts found so far. They open in order and never close again.
class MegaBoosterPartsController final : public MegaBoosterRecordController {
public:
    using MegaBoosterRecordController::MegaBoosterRecordController;

    /// Every part is open; so is a totem without parts.
    bool IsOpen() const;
    /// Opens the first closed part (the first one when all are open) and answers its index.
    int OpenAndGetPartId(bool needIntroduceNewPart);
    std::optional<int> PreviousOpenPartId() const { return _data->PuzzleData.LastAvailablePart; }
    bool NeedIntroduceNewPart() const { return _data->PuzzleData.NeedIntroduceNewPart; }
    bool IsNotifyClaimed() const { return _data->PuzzleData.IsNotifyClaimed; }
    void MarkAsIntroduced();
    void SetNotifyClaimed();
    /// The record's own list, in part order.
    const std::vector<bool>& GetPartsStatus() const { return _data->PuzzleData.AvailablePartsData; }
    int OpenPartsCount() const;
};

/// The levels won in a row. Once they reach the target the totem is active; one more win past it is still counted,
/// so that the win which filled the bar shows as a streak.
class MegaBoosterStreakController final : public MegaBoosterRecordController {
public:
    MegaBoosterStreakController(Core::Data::StreakConfig config, Ref<ProgressSystem::MegaBoosterData> data);

    /// Raised by a quiet change, which leaves `CachedCanActive` as it was.
    Event<> OnStatusChangeQuite;
    /// `CanActivate` as of the last loud change: what the puzzle and the button go by.
    bool CachedCanActive = false;

    bool CanActivate() const;
    bool IsStreak() const;
    void GetProgress(int& currentProgress, int& targetProgress) const;
    void ResetStreak(bool quite);
    void AddStreak(bool quite);
    bool GetActivationShownStatus() const { return _data->StreakData.ActivationShowedAtCurrentStreak; }
    void MarkActivationShownForCurrentStreak();

private:
    void OnStatusUpdate(bool quite);

    Core::Data::StreakConfig _config;
};

/// The activation window of version A: open while its expiry is not in the past.
class MegaBoosterChargerController final : public MegaBoosterRecordController {
public:
    using MegaBoosterRecordController::MegaBoosterRecordController;

    bool IsActivated() const;
    DateTime GetActivationExpirationDate() const { return _data->ChargerData.ActivationExpirationDate; }
    /// Time adds up while the window is open; a lapsed window opens anew from now.
    void AddActivationTime(TimeSpan span);
};

/// A free charge that reloads.
class LittleChargeController final : public MegaBoosterRecordController {
public:
    LittleChargeController(Core::Data::LittleChargeConfig config, Ref<ProgressSystem::MegaBoosterData> data,
                           Ref<MegaBoosterPartsController> parts, Ref<MegaBoosterChargerController> charger);

    bool CanActivate() const;
    bool TryActivate();
    DateTime GetExpirationTime() const { return _data->LittleChargerData.ExpirationChargeDate; }

private:
    Core::Data::LittleChargeConfig _config;
    Ref<MegaBoosterPartsController> _parts;
    Ref<MegaBoosterChargerController> _charger;
};

/// A stored charge, or else one paid in energy.
class BigChargeController final : public MegaBoosterRecordController {
public:
    BigChargeController(Core::Data::BigChargeConfig config, Ref<ProgressSystem::MegaBoosterData> data,
                        Ref<MegaBoosterPartsController> parts, Ref<MegaBoosterChargerController> charger,
                        Ref<ProgressSystem::IEnergyProgress> energy);

    bool CanActivate() const;
    bool TryActivate();
    int ActivationCostInEnergyPoints() const { return _config.ActivationCostInEnergyPoints; }

private:
    Core::Data::BigChargeConfig _config;
    Ref<MegaBoosterPartsController> _parts;
    Ref<MegaBoosterChargerController> _charger;
    Ref<ProgressSystem::IEnergyProgress> _energy;
};

/// Which introductions the player has seen. Every write saves and raises the event, also one that changes nothing.
class MegaBoosterTutorialController final : public MegaBoosterRecordController {
public:
    using MegaBoosterRecordController::MegaBoosterRecordController;

    bool CollectingInfoPanelWasShown() const { return _data->TutorialData.CollectingInfoPanelWasShown; }
    bool StreakInfoPanelWasShown() const { return _data->TutorialData.StreakInfoPanelWasShown; }
    bool HintFirstPartOfBoosterWasShown() const { return _data->TutorialData.HintFirstPartOfBoosterWasShown; }
    void SetCollectingInfoPanelWasShown(bool shown);
    void SetStreakInfoPanelWasShown(bool shown);
    void SetHintFirstPartOfBoosterWasShown(bool shown);

private:
    void Changed(bool& field, bool value);
};

/// The controllers of each configured mega booster. Each getter answers none for a type that is not configured.
class IMegaBoosterService : public virtual Object {
public:
    Event<> OnVersionChanged;

    /// Off also while the totem is not configured.
    virtual bool IsFeatureEnabled() = 0;
    /// The level from which the player sees the mega booster.
    virtual int GetUnlockAfterLevel() const = 0;
    virtual MegaBoosterVersion GetVersion() const = 0;
    virtual void SetupVersion(MegaBoosterVersion version) = 0;
    virtual Ref<MegaBoosterPartsController> GetMegaBoosterPartsController(MegaBoosterType) = 0;
    virtual Ref<MegaBoosterChargerController> GetMegaBoosterChargerController(MegaBoosterType) = 0;
    virtual Ref<MegaBoosterStreakController> GetMegaBoosterStreakController(MegaBoosterType) = 0;
    virtual Ref<LittleChargeController> GetLittleChargeController(MegaBoosterType) = 0;
    virtual Ref<BigChargeController> GetBigChargeController(MegaBoosterType) = 0;
    virtual Ref<MegaBoosterTutorialController> GetMegaBoosterTutorialController(MegaBoosterType) = 0;
};

/// The pictures of one mega booster's parts, one a part in part order.
struct MegaBoosterPartsConfig {
    MegaBoosterType MegaBoosterType{};
    std::vector<Sprite> PartsIcons;

    FIELDS(MegaBoosterType, PartsIcons);
};

class MegaBoosterConfigAsset final : public Object {
public:
    static constexpr const char* AssetPath = "mega_booster/parts";

    std::vector<MegaBoosters::MegaBoosterPartsConfig> MegaBoosterPartsConfig;

    const MegaBoosters::MegaBoosterPartsConfig* Find(MegaBoosterType type) const;
    /// The picture of the totem's part that was opened last; none while no part is open.
    Sprite PreviousOpenPartIcon(IMegaBoosterService& service) const;

    FIELDS(MegaBoosterPartsConfig);
};

/// Makes the icon of a totem part that flies out of a reward and into the totem's popup.
class IMegaBoosterIconGenerator : public virtual Object {
public:
    virtual Handle<Components::StoryRoadmapRewardIcon> GetCurrentIcon() = 0;
    virtual Handle<Components::StoryRoadmapRewardIcon> SpawnedIcon() = 0;
    virtual Task<> HideShine() = 0;
    virtual void MoveToScreenCenter() = 0;
};

ENUM(MegaBoosterPopupIntroductionType, None = 0, ShowPuzzleProgress = 1, ShowCollectingInfoPanel = 2,
     HintFirstPartOfBooster = 3, ShowStreakInfoPanel = 4, ShowActivationAnimation = 5);

/// Decides which of the totem's popups to open.
class MegaBoosterPopupRule : public virtual Object {
public:
    Event<> OnActivationAnimationStart;

    /// Opens at most one popup and does not wait for it.
    virtual void StartFlowAsMainScreenButton() = 0;
    /// Reveals the part that a reward has just opened; ends when the popup has closed.
    virtual Task<> StartFlowAsPuzzleReward() = 0;
    /// Shows the activation when the streak has just activated the totem.
    virtual Task<> TryStartTotemActivationFlow() = 0;
};

struct MegaBoosterInstaller {
    static void Install(Container& container);
};

}
