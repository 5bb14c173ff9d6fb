#pragma once

#include "core/data/decoration_progress_model.h"
#include "core/data/settings_persistent_model.h"
#include "core/services/persistent.h"
#include "game/features/progress_system/health.h"
#include "game/features/progress_system/models/event_models.h"
#include "game/features/progress_system/models/player_models.h"
#include "game/features/progress_system/models/reward_models.h"
#include "game/features/progress_system/models/shop_models.h"
#include "game/features/progress_system/models/story_models.h"
#include "kits/building/progress.h"
#include "kits/tell_again/save_data.h"
#include "puzzle/api/progress_data.h"

#include <span>

namespace Pelagrin::Game::Features::ProgressSystem {

/// The whole save: one field for each record. A record whose field is null keeps its defaults.
/// A new field also needs its row in `ProgressFields`.
struct PlayerProgressModel : virtual Object {
    using BuildingData = Vantrel::Building::BuildingModeProgressData;

    Ref<ProgressSystem::AppPersistentModel> AppPersistentModel;
    Ref<ProgressSystem::AvatarPersistentModel> AvatarPersistentModel;
    ProgressSystem::BackgroundSystemModel BackgroundSystemModel;
    Ref<Mahjong::API::BoosterProgressData> BoostersData = Make<Mahjong::API::BoosterProgressData>();
    Ref<ProgressSystem::ChainOfferModel> ChainOfferModel;
    int CoinsCount = 0;
    Core::Data::DecorationProgressModel DecorationSaveData;
    ProgressSystem::DailyShopRewardModel DailyShopRewardModel;
    int EnergyCount = 0;
    int TicketsCount = 0;
    ProgressSystem::HealthPersistentModel HealthPersistentModel;
    Ref<Mahjong::API::InfinityMahjongData> InfinityMahjongData;
    Ref<Mahjong::API::MahjongDataModel> MahjongData;
    int MahjongLevel = 0;
    std::optional<MegaBoosterMap> MegaBoosterData;
    Ref<ProgressSystem::NoAdsPersistentModel> NoAdsPersistentModel;
    std::vector<std::string> ShownOneTimePopups;
    std::optional<Core::Data::SettingsPersistentModel> SettingsPersistentModel;
    Ref<ProgressSystem::ShopPersistentModel> ShopPersistentModel;
    std::optional<ProgressSystem::ShopCascadeModel> ShopCascadeModel;
    ProgressSystem::SoloBasicEventModel SoloBasicEventModel;
    ProgressSystem::CompetitionEventModel CompetitionEventModel;
    int StarsCount = 0;
    Ref<StarBoxPersistentModel> StarBoxData;
    Ref<ProgressSystem::TutorialPersistentModel> TutorialPersistentModel;
    Ref<ProgressSystem::TicketSaleOfferPersistentModel> TicketSaleOfferPersistentModel;
    Ref<Mahjong::API::MahjongBubbleAdsModel> MahjongBubbleAdsModel;
    ProgressSystem::RewardProgressModel RewardProgressModel;
    ProgressSystem::DailyRewardModel DailyRewardModel;
    Ref<ProgressSystem::EnergyAdsModel> EnergyAdsModel;
    Ref<ProgressSystem::EnergyOfferPersistentModel> EnergyOfferPersistentModel;
    Ref<ProgressSystem::ComebackOfferModel> ComebackOfferModel;
    ProgressSystem::PurchasesModel PurchasesModel;
    std::optional<ProgressSystem::RoadmapPersistentModel> RoadmapPersistentModel;
    std::optional<std::string> ChapterId;
    Ref<BuildingData> QuestProgresses = Make<BuildingData>();
    Vantrel::TellAgain::TellAgainData TellAgainData;
    Ref<ProgressSystem::StorySpecialPersistentModel> StorySpecialPersistentModel;
    std::optional<ProgressSystem::RoadmapPersistentModel> StorySpecialModel;
    std::optional<std::string> SpecialChapterId;
    Ref<BuildingData> SpecialQuestProgresses = Make<BuildingData>();
    Vantrel::TellAgain::TellAgainData StorySpecialTellAgain;

    /// What reading a record's JSON had to mend, by its type: a bare count that no count holds (past the range, or
    /// with a fraction) became the nearest one, and the record reports and saves it with what it mends itself.
    OrderedMap<Core::Data::ProgressType, std::vector<std::string>> Mended;

    /// Null also for a type without a field.
    Core::Services::ProgressValue GetDataOfType(Core::Data::ProgressType progressType) const;
    Json ToJson() const;
};

/// Ties a progress type to its field of the model.
struct ProgressField {
    Core::Data::ProgressType Type;
    /// The member's name in the model's JSON.
    std::string_view Name;
    Core::Services::ProgressValue (*Get)(const PlayerProgressModel& model);
    /// Throws, and leaves the field as it was, when the JSON is not of the field's type. Otherwise the model's `Mended`
    /// notes of the type are those of this reading.
    void (*Read)(PlayerProgressModel& model, const Json& json);
    /// Answers false, and leaves the field as it was, when the value is not of the field's type. Null leaves it too.
    bool (*Take)(PlayerProgressModel& model, const Core::Services::ProgressValue& value);
};

/// In the order the model's JSON has them.
std::span<const ProgressField> ProgressFields();
/// Null for the retired types.
const ProgressField* FindProgressField(Core::Data::ProgressType type);

}
