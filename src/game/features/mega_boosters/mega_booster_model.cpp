/*
 * Builds the mega boosters from remote settings, local assets and saved records, and hands out
 * their controllers. Building happens once, at the first request or at Initialize, whichever comes
 * first; after it every controller change leads to a save. The migration rule and the analytics
 * tracker work through the service's getters, so they do not depend on being initialized after it.
 * The observer at the end turns the charger's passing time into events.
 */
#include "game/features/mega_boosters/mega_booster_model.h"

#include "core/data/remote/ads_config.h"
#include "core/data/remote/story_rewards_config.h"
#include "core/data/roadmap.h"
#include "core/logging/log.h"
#include "core/services/ftue_config_service.h"
#include "core/services/norva_config_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/reward_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/services/analytics/analytics_service.h"
#include "game/services/analytics/analytics_types.h"
#include "runtime/loop.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Features::MegaBoosters {

using ProgressSystem::MegaBoosterData;

// Returns the first row of the type, or null. The pointer goes into the asset's own list, so it
// holds only as long as that list is not changed.
const MegaBoosters::MegaBoosterPartsConfig* MegaBoosterConfigAsset::Find(MegaBoosterType type) const {
    for (const auto& row : MegaBoosterPartsConfig)
        if (row.MegaBoosterType == type)
            return &row;
    return nullptr;
}

Sprite MegaBoosterConfigAsset::PreviousOpenPartIcon(IMegaBoosterService& service) const {
    const Ref<MegaBoosterPartsController> parts = service.GetMegaBoosterPartsController(MegaBoosterType::Totem);
    const MegaBoosters::MegaBoosterPartsConfig* row = Find(MegaBoosterType::Totem);
    if (!parts || !row || !parts->PreviousOpenPartId())
        return {};
    const int index = *parts->PreviousOpenPartId();
    // The index comes from the save and the icons from the asset, which may differ in length; an
    // index outside the icons gives an empty sprite.
    return index >= 0 && index < static_cast<int>(row->PartsIcons.size()) ? row->PartsIcons[static_cast<size_t>(index)]
                                                                          : Sprite();
}

void MegaBoosterService::Initialize() {
    EnsureBuilt();
}

// Those who initialize before the service may already ask for its controllers.
void MegaBoosterService::EnsureBuilt() {
    // The flag is set before the work, so a listener of the version event below that asks for a
    // controller does not start a second build.
    if (std::exchange(_built, true))
        return;
    const Core::Data::MegaBoostersConfigContainer& remote = _config->GetMegaBoostersConfig();
    auto& saved = _progress->Data();
    for (MegaBoosterType type : EnumValues<MegaBoosterType>()) {
        const Core::Data::MegaBoosterConfig* config = remote.ConfigItems.Find(type);
        // A type without remote settings gets no controllers, and its getters return null. Its
        // saved record, if there is one, stays untouched.
        if (!config)
            continue;
        // An existing record is used as it stands. A null entry in the save is treated like a
        // missing one, and is replaced below.
        if (const Ref<MegaBoosterData>* data = saved.Find(type); data && *data) {
            Build(type, *config, *data);
            continue;
        }
        const MegaBoosters::MegaBoosterPartsConfig* row = _asset->Find(type);
        if (!row)
            continue;
        if (row->PartsIcons.empty())
            Log::Feature::Warn("The mega booster {0} has no parts", ToString(type));
        auto data = Make<MegaBoosterData>();
        // A new record has one closed part for each icon, so the number of icons decides how many
        // parts must be collected.
        data->PuzzleData.AvailablePartsData.assign(row->PartsIcons.size(), false);
        // The starting charges let the first big activations go without energy, since
        // BigChargeController spends stored charges first.
        data->BigChargerData.ChargersCount = 3;
        saved[type] = data;
        Build(type, *config, data);
    }
    SetupVersion(MegaBoosterVersion::B);
    // Writes out the records made above, which no controller event has saved yet.
    Save();
}

// Hands the same record to all six controllers, and the same parts and charger to both charge
// controllers. That sharing makes a part opened through one controller count at once for the
// charges.
void MegaBoosterService::Build(MegaBoosterType type, const Core::Data::MegaBoosterConfig& config,
                               Ref<MegaBoosterData> data) {
    Controllers controllers;
    controllers.Parts = New<MegaBoosterPartsController>(data);
    controllers.Streak = New<MegaBoosterStreakController>(config.StreakConfig, data);
    controllers.Charger = New<MegaBoosterChargerController>(data);
    controllers.LittleCharge =
        New<LittleChargeController>(config.LittleChargeConfig, data, controllers.Parts, controllers.Charger);
    controllers.BigCharge =
        New<BigChargeController>(config.BigChargeConfig, data, controllers.Parts, controllers.Charger,
                                 Ref<ProgressSystem::IEnergyProgress>(_energy));
    controllers.Tutorial = New<MegaBoosterTutorialController>(data);
    for (MegaBoosterRecordController* controller : std::initializer_list<MegaBoosterRecordController*>{
             controllers.Parts.Get(), controllers.Streak.Get(), controllers.Charger.Get(),
             controllers.LittleCharge.Get(), controllers.BigCharge.Get(), controllers.Tutorial.Get()})
        controller->OnStatusChanged.Subscribe(this, &MegaBoosterService::Save);
    // Quiet streak changes are hidden from the ordinary listeners, but they must still reach the
    // save.
    controllers.Streak->OnStatusChangeQuite.Subscribe(this, &MegaBoosterService::Save);
    _controllers[type] = std::move(controllers);
}

// Needs both the remote switch and a built totem. This may be asked often, so the missing totem is
// logged only the first time.
bool MegaBoosterService::IsFeatureEnabled() {
    if (!_config->GetMegaBoostersConfig().IsFeatureEnabled)
        return false;
    if (Find(MegaBoosterType::Totem))
        return true;
    if (!std::exchange(_reportedMissingTotem, true))
        Log::Feature::Warn("The mega booster is on, but the totem is not configured");
    return false;
}

int MegaBoosterService::GetUnlockAfterLevel() const {
    // While energy advertisements are on, the booster unlocks with the story instead of at the
    // totem's own level.
    return _config->GetEnergyAdsConfig().IsFeatureEnabled ? _ftue->ShowStoryAfterLevel() : _ftue->ShowTotemAfterLevel();
}

void MegaBoosterService::SetupVersion(MegaBoosterVersion version) {
    _version = version;
    OnVersionChanged.Invoke();
}

// Each getter comes through here, which is why they work even before Initialize has run.
const MegaBoosterService::Controllers* MegaBoosterService::Find(MegaBoosterType type) {
    EnsureBuilt();
    return _controllers.Find(type);
}

Ref<MegaBoosterPartsController> MegaBoosterService::GetMegaBoosterPartsController(MegaBoosterType type) {
    return Get(type, &Controllers::Parts);
}

Ref<MegaBoosterChargerController> MegaBoosterService::GetMegaBoosterChargerController(MegaBoosterType type) {
    return Get(type, &Controllers::Charger);
}

Ref<MegaBoosterStreakController> MegaBoosterService::GetMegaBoosterStreakController(MegaBoosterType type) {
    return Get(type, &Controllers::Streak);
}

Ref<LittleChargeController> MegaBoosterService::GetLittleChargeController(MegaBoosterType type) {
    return Get(type, &Controllers::LittleCharge);
}

Ref<BigChargeController> MegaBoosterService::GetBigChargeController(MegaBoosterType type) {
    return Get(type, &Controllers::BigCharge);
}

Ref<MegaBoosterTutorialController> MegaBoosterService::GetMegaBoosterTutorialController(MegaBoosterType type) {
    return Get(type, &Controllers::Tutorial);
}

void MegaBoosterService::Save() {
    _progress->Save();
}

// Compares the parts that the passed stages should have paid with those already open, and opens
// the difference. Running it again changes nothing once the two agree, so it needs no mark in the
// save.
void MegaBoosterMigrationRule::Initialize() {
    const Ref<MegaBoosterPartsController> parts = _service->GetMegaBoosterPartsController(MegaBoosterType::Totem);
    const Ref<Core::Data::Stage> active = _roadmap->GetActiveStage();
    const Ref<Core::Data::Roadmap> roadmap = _roadmap->GetRoadmap();
    if (!parts || !active || !roadmap)
        return;
    const std::vector<Ref<Core::Data::Stage>> stages = roadmap->Stages();
    // On the first stage no stage has been passed yet, so nothing can be owed.
    if (stages.empty() || stages.front()->Id == active->Id)
        return;
    // Gives -1 for an id that the roadmap lacks. If that is the active stage, no position is lower
    // and nothing counts as earned.
    auto positionOf = [&stages](const std::string& id) {
        for (size_t index = 0; index < stages.size(); ++index)
            if (stages[index]->Id == id)
                return static_cast<int>(index);
        return -1;
    };
    const int activePosition = positionOf(active->Id);
    // Rewards are counted once for each passed stage of a group: a group with one mega booster
    // reward and two stages behind the active one adds 2.
    int earned = 0;
    for (const Core::Data::StoryRoadmapRewardsData& group : _config->GetRoadmapRewardsConfig().Data)
        for (const std::string& stageId : group.StageIds)
            if (positionOf(stageId) < activePosition)
                for (const Core::Data::StoryRoadmapRewardData& reward : group.Rewards)
                    earned += reward.RewardType == Core::ResourceSystem::ResourceType::MegaBooster ? 1 : 0;
    // With 3 earned and 1 open, two more are opened. The loop also stops when all parts are open,
    // however many are owed. Passing false keeps these parts from being introduced as new.
    for (int owed = earned - parts->OpenPartsCount(); owed > 0 && !parts->IsOpen(); --owed)
        parts->OpenAndGetPartId(false);
}

void MegaBoosterAnalyticsTracker::Initialize() {
    _parts = _service->GetMegaBoosterPartsController(MegaBoosterType::Totem);
    _streak = _service->GetMegaBoosterStreakController(MegaBoosterType::Totem);
    // Without a configured totem both are null and nothing is subscribed, so the handlers need no
    // null checks of their own.
    if (_parts)
        _parts->OnStatusChanged.Subscribe(this, &MegaBoosterAnalyticsTracker::TrackTotemCollected);
    if (_streak) {
        _streak->OnStatusChanged.Subscribe(this, &MegaBoosterAnalyticsTracker::TrackActivationStatus);
        // Takes over the state from the save, so that a totem already active at start-up is still
        // reported when it turns off.
        _totemActivated = _streak->CanActivate();
    }
}

std::string MegaBoosterAnalyticsTracker::Context() const {
    return ToJsonText(_context->GetProgressContext());
}

void MegaBoosterAnalyticsTracker::TrackTotemCollected() {
    if (_parts->IsOpen())
        _analytics->TrackTotemCollected(Context());
}

void MegaBoosterAnalyticsTracker::TrackActivationStatus() {
    if (_streak->CanActivate()) {
        _totemActivated = true;
        // The exchange reports a deactivation only after an active state, and only once; further
        // changes of a streak that is short of its target report nothing.
        _analytics->TrackTotemActivated(Context());
    } else if (std::exchange(_totemActivated, false)) {
        _analytics->TrackTotemDeactivated(Context());
    }
}

MegaBoosterChargerObserver::MegaBoosterChargerObserver(Ref<MegaBoosterChargerController> charger)
    : _charger(std::move(charger)) {}

// Reads the state afresh on each round, so each wait is for the opposite of the current one.
// Extending a running window raises no event, as the state does not flip. The condition uses this
// observer, which must therefore live until the wait has ended.
Task<> MegaBoosterChargerObserver::Watch(CancellationToken token) {
    while (!token.IsCancelled()) {
        const bool was = _charger->IsActivated();
        co_await WaitUntil([this, was] { return _charger->IsActivated() != was; }, token);
        OnActivationStatusChanged.Invoke();
    }
}

}
