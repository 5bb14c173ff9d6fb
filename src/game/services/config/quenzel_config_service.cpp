#include "game/services/config/quenzel_config_service.h"

#include "core/data/remote/ads_config.h"
#include "core/data/remote/competition_events_config.h"
#include "core/data/remote/document_rules.h"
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
#include "core/logging/log.h"
#include "platform/quenzel_config.h"
#include "puzzle/api/remote_config.h"
#include "runtime/format.h"

namespace Pelagrin::Game::Services {

namespace {

using namespace Core::Data;

template <class T>
T ParseDocument(const std::optional<std::string>& text) {
    if (!text)
        throw JsonError("it is missing");
    if (text->size() > MaxDocumentBytes)
        throw JsonError(Format("it is {0} bytes long, over the limit of {1}", text->size(), MaxDocumentBytes));
    const Json document = Json::Parse(*text);
    if (!document.IsObject())
        throw JsonError("it is not an object");
    T record = FromJson<T>(document);
    CheckDocument(document, record);
    return record;
}

/// Becomes the record that it is assigned to.
struct Document {
    const Platform::IQuenzelConfig& Sdk;
    std::string_view Key;

    template <HasFields T>
    operator T() const {
        try {
            return ParseDocument<T>(Sdk.GetDocument(Key));
        } catch (const std::exception& error) {
            Log::Game::Error("The remote document \"{0}\" is unusable, so the shipped one stands in: {1}", Key, error);
            return ParseDocument<T>(Sdk.GetShippedDocument(Key));
        }
    }
};

class QuenzelConfigService final : public Core::Services::INorvaConfigService {
public:
    const AdsConfigContainer& GetAdsConfig() const override { return _ads; }
    const FtueConfigContainer& GetFtueConfig() const override { return _ftue; }
    const ShopConfigContainer& GetShopConfig() const override { return _shop; }
    const StoryConfigContainer& GetStoryConfig() const override { return _story; }
    const Mahjong::API::MahjongConfigContainer& GetMahjongConfig() const override { return _mahjong; }
    const ServiceConfigContainer& GetServiceConfig() const override { return _service; }
    const StarBoxConfigContainer& GetStarBoxConfig() const override { return _starBox; }
    const EnergyAdsConfigContainer& GetEnergyAdsConfig() const override { return _energyAds; }
    const BubbleAdsConfigContainer& GetBubbleAdsConfig() const override { return _bubbleAds; }
    const MultiplierConfigContainer& GetMultiplierConfig() const override { return _multiplier; }
    const DailyRewardConfigContainer& GetDailyRewardConfig() const override { return _dailyReward; }
    const NotificationConfigContainer& GetNotificationConfig() const override { return _notification; }
    const BackgroundSystemConfigContainer& GetBackgroundConfig() const override { return _background; }
    const MegaBoostersConfigContainer& GetMegaBoostersConfig() const override { return _megaBoosters; }
    const StorySpecialConfigContainer& GetStorySpecialConfig() const override { return _storySpecial; }
    const EventCalendarConfigContainer& GetEventCalendarConfigContainer() const override { return _eventCalendar; }
    const SoloBasicEventConfigContainer& GetSoloBasicEventConfig() const override { return _soloBasicEvent; }
    const RoadmapRewardsConfigContainer& GetRoadmapRewardsConfig() const override { return _roadmapRewards; }
    const ComebackRewardConfigContainer& GetComebackRewardConfig() const override { return _comebackReward; }
    const TicketsRewardsConfigContainer& GetTicketsRewardsConfig() const override { return _ticketsRewards; }
    const EnergyOfferConfigContainer& GetEnergyConfig() const override { return _energy; }
    const ChapterRewardsConfigContainer& GetRoadmapChapterRewardsConfig() const override {
        return _roadmapChapterRewards;
    }
    const RoadmapRewardsConfigContainer& GetSpecialRoadmapRewardsConfig() const override {
        return _specialRoadmapRewards;
    }
    const ChapterRewardsConfigContainer& GetSpecialRoadmapChapterRewardsConfig() const override {
        return _specialRoadmapChapterRewards;
    }
    const CompetitionEventConfigContainer& GetCompetitionEventConfig() const override { return _competitionEvent; }
    const ComebackOfferConfigContainer& GetComebackOfferConfig() const override { return _comebackOffer; }
    bool DebugEnabled() const override { return _sdk->Debugger() != 0; }

private:
    Document Read(std::string_view key) const { return {*_sdk, key}; }

    Inject<Platform::IQuenzelConfig> _sdk;
    const AdsConfigContainer _ads = Read("ads_config");
    const FtueConfigContainer _ftue = Read("ftue_config");
    const ShopConfigContainer _shop = Read("shop_config");
    const StoryConfigContainer _story = Read("story_config");
    const Mahjong::API::MahjongConfigContainer _mahjong = Read("mahjong_config");
    const ServiceConfigContainer _service = Read("service_config");
    const StarBoxConfigContainer _starBox = Read("star_box_config");
    const EnergyAdsConfigContainer _energyAds = Read("energy_ads_config");
    const BubbleAdsConfigContainer _bubbleAds = Read("bubble_ads_config");
    const MultiplierConfigContainer _multiplier = Read("multiplier_config");
    const DailyRewardConfigContainer _dailyReward = Read("daily_reward_config");
    const NotificationConfigContainer _notification = Read("notification_config");
    const BackgroundSystemConfigContainer _background = Read("background_config");
    const MegaBoostersConfigContainer _megaBoosters = Read("mega_booster_config");
    const StorySpecialConfigContainer _storySpecial = Read("story_special_config");
    const EventCalendarConfigContainer _eventCalendar = Read("event_calendar_data");
    const SoloBasicEventConfigContainer _soloBasicEvent = Read("solo_events_config");
    const RoadmapRewardsConfigContainer _roadmapRewards = Read("roadmap_rewards_config");
    const ComebackRewardConfigContainer _comebackReward = Read("comeback_reward_config");
    const TicketsRewardsConfigContainer _ticketsRewards = Read("tickets_rewards_config");
    const EnergyOfferConfigContainer _energy = Read("energy_offer_config");
    const ChapterRewardsConfigContainer _roadmapChapterRewards = Read("roadmap_chapter_rewards_config");
    const RoadmapRewardsConfigContainer _specialRoadmapRewards = Read("special_roadmap_rewards_config");
    const ChapterRewardsConfigContainer _specialRoadmapChapterRewards = Read("special_roadmap_chapter_rewards_config");
    const CompetitionEventConfigContainer _competitionEvent = Read("competition_events_config");
    const ComebackOfferConfigContainer _comebackOffer = Read("comeback_offer_config");
};

}

void InstallQuenzelConfigService(Container& container) {
    container.Bind<QuenzelConfigService>();
}

}
