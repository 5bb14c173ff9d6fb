/*
 * Holds one record for each remote document and hands out references to them. The constructor
 * creates the whole set with default values, then replaces the FTUE and Mahjong records with fixed
 * ones. After that nothing here changes a record, so each getter gives the same content for the
 * life of the service. To give another document content, assign its record in the constructor,
 * since the getters do no work of their own.
 */
#include "puzzle/mock/mock_norva_config.h"

#include "core/data/remote/ads_config.h"
#include "core/data/remote/competition_events_config.h"
#include "core/data/remote/event_calendar_config.h"
#include "core/data/remote/ftue_config.h"
#include "core/data/remote/mega_booster_config.h"
#include "core/data/remote/offers_config.h"
#include "core/data/remote/rewards_config.h"
#include "core/data/remote/service_config.h"
#include "core/data/remote/shop_config.h"
#include "core/data/remote/solo_events_config.h"
#include "core/data/remote/story_config.h"
#include "core/data/remote/story_rewards_config.h"
#include "puzzle/api/remote_config.h"

namespace Mahjong::Mock {

// Defined here and only declared in the header, so the many config headers are needed by this file
// alone. A new document needs a member here, a getter, and its include above.
struct MockNorvaConfigService::Records {
    Core::Data::AdsConfigContainer ads;
    Core::Data::FtueConfigContainer ftue;
    // Left at its default, as is each record except ftue and mahjong.
    Core::Data::ShopConfigContainer shop;
    Core::Data::StoryConfigContainer story;
    Core::Data::StarBoxConfigContainer starBox;
    Mahjong::API::MahjongConfigContainer mahjong;
    Core::Data::EnergyOfferConfigContainer energy;
    Core::Data::ServiceConfigContainer service;
    Core::Data::EnergyAdsConfigContainer energyAds;
    Core::Data::BubbleAdsConfigContainer bubbleAds;
    Core::Data::MultiplierConfigContainer multiplier;
    Core::Data::DailyRewardConfigContainer dailyReward;
    Core::Data::MegaBoostersConfigContainer megaBoosters;
    Core::Data::StorySpecialConfigContainer storySpecial;
    Core::Data::NotificationConfigContainer notification;
    Core::Data::BackgroundSystemConfigContainer background;
    Core::Data::ComebackOfferConfigContainer comebackOffer;
    // The roadmap and the special roadmap share a type but have separate members, so filling one
    // leaves the other empty. The two chapter rewards members below work the same way.
    Core::Data::RoadmapRewardsConfigContainer roadmapRewards;
    Core::Data::ComebackRewardConfigContainer comebackReward;
    Core::Data::SoloBasicEventConfigContainer soloBasicEvent;
    Core::Data::TicketsRewardsConfigContainer ticketsRewards;
    Core::Data::CompetitionEventConfigContainer competitionEvent;
    Core::Data::RoadmapRewardsConfigContainer specialRoadmapRewards;
    Core::Data::EventCalendarConfigContainer eventCalendar;
    Core::Data::ChapterRewardsConfigContainer roadmapChapterRewards;
    Core::Data::ChapterRewardsConfigContainer specialRoadmapChapterRewards;
};

namespace {

// Builds the record with named initialisers, which C++ requires in the order the struct declares
// its fields. A field not named here keeps its default initialiser, or is value-initialised if it
// has none.
Core::Data::FtueConfigContainer FtueRecord() {
    return {.StartBomb = 3,
            .StartGlove = 3,
            .StartShuffle = 3,
            .StartBoomerang = 3,
            .CountEnergyLevel = 10,
            .CountCoinsStandardLevel = 10,
            .CountCoinsSuperHardLevel = 10,
            .CountCoinsHardLevel = 10,
            .CountCoinsMoneyLevelTriplet = 10,
            .CountLossMoneyLevel = 150,
            .ShowAdsWinScreenAfterLevel = 5,
            .StartSlotHelperAfterLevel = 5,
            .EndSlotHelperAfterLevel = 11,
            .ShowTotemAfterLevel = 14,
            .MahjongFirstLossCost = 2700,
            .MahjongSecondLossCost = 3600,
            .MahjongThirdLossCost = 4500,
            .MahjongFourthLossCost = 5400};
}

// Starts from a default record and sets two fields, leaving the rest as the type defines them.
API::MahjongConfigContainer MahjongRecord() {
    API::MahjongConfigContainer record;
    record.VersionKey = "C";
    // These values are matched by position, so reordering the fields of the bubble ads struct
    // would change their meaning without necessarily failing to compile.
    record.BubbleAdsConfig = {false, 15, 3, 10, 0, 1};
    return record;
}

}

// The empty parentheses of make_unique value-initialise the set, so plain numbers without an
// initialiser start at zero and not at random values. The two assignments must follow, as they
// write into that set.
MockNorvaConfigService::MockNorvaConfigService() : _records(std::make_unique<Records>()) {
    _records->ftue = FtueRecord();
    _records->mahjong = MahjongRecord();
}

// Defaulted here and not in the header because unique_ptr needs the complete Records type to
// delete it.
MockNorvaConfigService::~MockNorvaConfigService() = default;

// Like the getters below, it returns a reference into the owned set. The reference is valid only
// while the service lives; a caller that needs the data longer must copy it.
const Core::Data::AdsConfigContainer& MockNorvaConfigService::GetAdsConfig() const {
    return _records->ads;
}

// One of the two filled records, with the values from FtueRecord.
const Core::Data::FtueConfigContainer& MockNorvaConfigService::GetFtueConfig() const {
    return _records->ftue;
}

const Core::Data::ShopConfigContainer& MockNorvaConfigService::GetShopConfig() const {
    return _records->shop;
}

const Core::Data::StoryConfigContainer& MockNorvaConfigService::GetStoryConfig() const {
    return _records->story;
}

const Core::Data::StarBoxConfigContainer& MockNorvaConfigService::GetStarBoxConfig() const {
    return _records->starBox;
}

// The other filled record: VersionKey is "C" and the bubble ads settings are set inside it.
const Mahjong::API::MahjongConfigContainer& MockNorvaConfigService::GetMahjongConfig() const {
    return _records->mahjong;
}

// Returns the energy offer record; the energy ads have their own getter below.
const Core::Data::EnergyOfferConfigContainer& MockNorvaConfigService::GetEnergyConfig() const {
    return _records->energy;
}

const Core::Data::ServiceConfigContainer& MockNorvaConfigService::GetServiceConfig() const {
    return _records->service;
}

const Core::Data::EnergyAdsConfigContainer& MockNorvaConfigService::GetEnergyAdsConfig() const {
    return _records->energyAds;
}

// This separate document stays at its defaults. The bubble ads values set in MahjongRecord are
// reached through GetMahjongConfig and do not show up here.
const Core::Data::BubbleAdsConfigContainer& MockNorvaConfigService::GetBubbleAdsConfig() const {
    return _records->bubbleAds;
}

const Core::Data::MultiplierConfigContainer& MockNorvaConfigService::GetMultiplierConfig() const {
    return _records->multiplier;
}

const Core::Data::DailyRewardConfigContainer& MockNorvaConfigService::GetDailyRewardConfig() const {
    return _records->dailyReward;
}

const Core::Data::MegaBoostersConfigContainer& MockNorvaConfigService::GetMegaBoostersConfig() const {
    return _records->megaBoosters;
}

const Core::Data::StorySpecialConfigContainer& MockNorvaConfigService::GetStorySpecialConfig() const {
    return _records->storySpecial;
}

const Core::Data::NotificationConfigContainer& MockNorvaConfigService::GetNotificationConfig() const {
    return _records->notification;
}

const Core::Data::BackgroundSystemConfigContainer& MockNorvaConfigService::GetBackgroundConfig() const {
    return _records->background;
}

const Core::Data::ComebackOfferConfigContainer& MockNorvaConfigService::GetComebackOfferConfig() const {
    return _records->comebackOffer;
}

// Separate from the special roadmap's record, although both getters return the same type.
const Core::Data::RoadmapRewardsConfigContainer& MockNorvaConfigService::GetRoadmapRewardsConfig() const {
    return _records->roadmapRewards;
}

const Core::Data::ComebackRewardConfigContainer& MockNorvaConfigService::GetComebackRewardConfig() const {
    return _records->comebackReward;
}

const Core::Data::SoloBasicEventConfigContainer& MockNorvaConfigService::GetSoloBasicEventConfig() const {
    return _records->soloBasicEvent;
}

const Core::Data::TicketsRewardsConfigContainer& MockNorvaConfigService::GetTicketsRewardsConfig() const {
    return _records->ticketsRewards;
}

const Core::Data::CompetitionEventConfigContainer& MockNorvaConfigService::GetCompetitionEventConfig() const {
    return _records->competitionEvent;
}

const Core::Data::RoadmapRewardsConfigContainer& MockNorvaConfigService::GetSpecialRoadmapRewardsConfig() const {
    return _records->specialRoadmapRewards;
}

const Core::Data::EventCalendarConfigContainer& MockNorvaConfigService::GetEventCalendarConfigContainer() const {
    return _records->eventCalendar;
}

const Core::Data::ChapterRewardsConfigContainer& MockNorvaConfigService::GetRoadmapChapterRewardsConfig() const {
    return _records->roadmapChapterRewards;
}

// Returns its own member, not the one behind GetRoadmapChapterRewardsConfig, so the two can be
// given different content.
const Core::Data::ChapterRewardsConfigContainer& MockNorvaConfigService::GetSpecialRoadmapChapterRewardsConfig() const {
    return _records->specialRoadmapChapterRewards;
}

}
