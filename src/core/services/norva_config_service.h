/*
 * Declares a getter for each remote configuration record, so that features depend on this
 * interface and not on how the documents are fetched or parsed. The record types are only declared
 * here, which keeps their headers out of every file that includes this one. The getters hand out
 * const references, so callers read the shared records without copying or changing them.
 */
#pragma once

#include "runtime/object.h"

namespace Mahjong::API {
// An incomplete type is enough to return a reference. Code that reads a field must include the
// header that defines the record.
struct MahjongConfigContainer;
}

namespace Pelagrin::Core::Data {
// These names must match the definitions exactly. If a record is renamed elsewhere, the old line
// still compiles here as a separate type without a definition, and the error shows only where the
// type is used.
struct AdsConfigContainer;
struct BackgroundSystemConfigContainer;
struct BubbleAdsConfigContainer;
struct ChapterRewardsConfigContainer;
struct ComebackOfferConfigContainer;
struct ComebackRewardConfigContainer;
struct CompetitionEventConfigContainer;
struct DailyRewardConfigContainer;
struct EnergyAdsConfigContainer;
struct EnergyOfferConfigContainer;
struct EventCalendarConfigContainer;
struct FtueConfigContainer;
struct MegaBoostersConfigContainer;
struct MultiplierConfigContainer;
struct NotificationConfigContainer;
struct RoadmapRewardsConfigContainer;
struct ServiceConfigContainer;
struct ShopConfigContainer;
struct SoloBasicEventConfigContainer;
struct StarBoxConfigContainer;
struct StoryConfigContainer;
struct StorySpecialConfigContainer;
struct TicketsRewardsConfigContainer;
}

namespace Pelagrin::Core::Services {

/// The remote documents as records (core/data/remote). They are read once and stay as they are for the whole run.
class INorvaConfigService : public virtual Object {
public:
    virtual const Data::AdsConfigContainer& GetAdsConfig() const = 0;
    virtual const Data::FtueConfigContainer& GetFtueConfig() const = 0;
    virtual const Data::ShopConfigContainer& GetShopConfig() const = 0;
    virtual const Data::StoryConfigContainer& GetStoryConfig() const = 0;
    virtual const Data::StarBoxConfigContainer& GetStarBoxConfig() const = 0;
    virtual const Mahjong::API::MahjongConfigContainer& GetMahjongConfig() const = 0;
    // Gives the record of the energy offer. The energy ads have a record of another type, behind
    // `GetEnergyAdsConfig`.
    virtual const Data::EnergyOfferConfigContainer& GetEnergyConfig() const = 0;
    virtual const Data::ServiceConfigContainer& GetServiceConfig() const = 0;
    virtual const Data::EnergyAdsConfigContainer& GetEnergyAdsConfig() const = 0;
    virtual const Data::BubbleAdsConfigContainer& GetBubbleAdsConfig() const = 0;
    virtual const Data::MultiplierConfigContainer& GetMultiplierConfig() const = 0;
    virtual const Data::DailyRewardConfigContainer& GetDailyRewardConfig() const = 0;
    virtual const Data::MegaBoostersConfigContainer& GetMegaBoostersConfig() const = 0;
    virtual const Data::StorySpecialConfigContainer& GetStorySpecialConfig() const = 0;
    virtual const Data::NotificationConfigContainer& GetNotificationConfig() const = 0;
    virtual const Data::BackgroundSystemConfigContainer& GetBackgroundConfig() const = 0;
    virtual const Data::ComebackOfferConfigContainer& GetComebackOfferConfig() const = 0;
    virtual const Data::RoadmapRewardsConfigContainer& GetRoadmapRewardsConfig() const = 0;
    virtual const Data::ComebackRewardConfigContainer& GetComebackRewardConfig() const = 0;
    virtual const Data::SoloBasicEventConfigContainer& GetSoloBasicEventConfig() const = 0;
    virtual const Data::TicketsRewardsConfigContainer& GetTicketsRewardsConfig() const = 0;
    virtual const Data::CompetitionEventConfigContainer& GetCompetitionEventConfig() const = 0;
    // Has the same return type as `GetRoadmapRewardsConfig`, so the compiler cannot notice when
    // the two are swapped.
    virtual const Data::RoadmapRewardsConfigContainer& GetSpecialRoadmapRewardsConfig() const = 0;
    virtual const Data::EventCalendarConfigContainer& GetEventCalendarConfigContainer() const = 0;
    // This getter and the next share one type as well, so a caller must pick the right story by
    // name.
    virtual const Data::ChapterRewardsConfigContainer& GetRoadmapChapterRewardsConfig() const = 0;
    virtual const Data::ChapterRewardsConfigContainer& GetSpecialRoadmapChapterRewardsConfig() const = 0;

    /// Whether the publisher has switched the debug tools on, as of now.
    virtual bool DebugEnabled() const = 0;
};

}
