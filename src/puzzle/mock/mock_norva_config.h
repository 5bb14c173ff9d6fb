/*
 * Answers the remote config interface from memory, without fetching anything. Construction
 * prepares all the records, so a getter can be called at once and in any order. The records sit
 * behind a pointer to a type defined in the source file, which keeps the config headers out of
 * this one.
 */
#pragma once

#include "core/services/norva_config_service.h"

/// The remote documents as the stand-alone puzzle knows them: two, with fixed values, and every other one empty.
namespace Mahjong::Mock {

class MockNorvaConfigService final : public Core::Services::INorvaConfigService {
public:
    // Creates the records and fills the two that have fixed values.
    MockNorvaConfigService();
    // Must be defined where Records is complete, so it cannot be defaulted in this header.
    ~MockNorvaConfigService() override;

    // The getters return references to records the service owns, so callers must not keep them
    // after it is destroyed. An unfilled document comes back as a default record, not as an error.
    const Core::Data::AdsConfigContainer& GetAdsConfig() const override;
    const Core::Data::FtueConfigContainer& GetFtueConfig() const override;
    const Core::Data::ShopConfigContainer& GetShopConfig() const override;
    const Core::Data::StoryConfigContainer& GetStoryConfig() const override;
    const Core::Data::StarBoxConfigContainer& GetStarBoxConfig() const override;
    const API::MahjongConfigContainer& GetMahjongConfig() const override;
    const Core::Data::EnergyOfferConfigContainer& GetEnergyConfig() const override;
    const Core::Data::ServiceConfigContainer& GetServiceConfig() const override;
    const Core::Data::EnergyAdsConfigContainer& GetEnergyAdsConfig() const override;
    const Core::Data::BubbleAdsConfigContainer& GetBubbleAdsConfig() const override;
    const Core::Data::MultiplierConfigContainer& GetMultiplierConfig() const override;
    const Core::Data::DailyRewardConfigContainer& GetDailyRewardConfig() const override;
    const Core::Data::MegaBoostersConfigContainer& GetMegaBoostersConfig() const override;
    const Core::Data::StorySpecialConfigContainer& GetStorySpecialConfig() const override;
    const Core::Data::NotificationConfigContainer& GetNotificationConfig() const override;
    const Core::Data::BackgroundSystemConfigContainer& GetBackgroundConfig() const override;
    const Core::Data::ComebackOfferConfigContainer& GetComebackOfferConfig() const override;
    const Core::Data::RoadmapRewardsConfigContainer& GetRoadmapRewardsConfig() const override;
    const Core::Data::ComebackRewardConfigContainer& GetComebackRewardConfig() const override;
    const Core::Data::SoloBasicEventConfigContainer& GetSoloBasicEventConfig() const override;
    const Core::Data::TicketsRewardsConfigContainer& GetTicketsRewardsConfig() const override;
    const Core::Data::CompetitionEventConfigContainer& GetCompetitionEventConfig() const override;
    const Core::Data::RoadmapRewardsConfigContainer& GetSpecialRoadmapRewardsConfig() const override;
    const Core::Data::EventCalendarConfigContainer& GetEventCalendarConfigContainer() const override;
    const Core::Data::ChapterRewardsConfigContainer& GetRoadmapChapterRewardsConfig() const override;
    const Core::Data::ChapterRewardsConfigContainer& GetSpecialRoadmapChapterRewardsConfig() const override;
    // Fixed to false, whatever the records hold.
    bool DebugEnabled() const override { return false; }

private:
    // Only declared here; adding a document changes this type in the source file without changing
    // the size of the class.
    struct Records;
    // Sole owner of the records, which also makes the service impossible to copy.
    std::unique_ptr<Records> _records;
};

}
