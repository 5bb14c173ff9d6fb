/*
 * Turns what happens in the story, the shop, the events, the logins and the downloads into named
 * analytics events and hands them to Deliver. The methods fix an event's name and the order of its
 * parameters, and Send or SendTagged builds the event from them. Parameters carry no names, only
 * positions, so the order and the fixed zeros are part of the format and must stay as they are.
 * Values with several parts are packed into one parameter as JSON text, and where a method takes a
 * Context, its JSON text comes last.
 */
#include "game/services/analytics/analytics_service.h"

#include "core/data/remote/event_calendar_config.h"
#include "core/data/remote/shop_config.h"
#include "core/data/remote/story_rewards_config.h"
#include "game/services/analytics/norva_utils.h"
#include "platform/platform_installer.h"
#include "runtime/format.h"
#include "runtime/saturating.h"

#include <algorithm>

namespace Pelagrin::Game::Services {

using Core::ResourceSystem::ResourceCase;
using Core::ResourceSystem::ResourceType;

namespace {

// Goes through RewardsToJsonText, so rewards of the same type are added up and amounts of zero or
// less drop out.
std::string RoadmapRewardsText(IAnalyticsService::RoadmapRewards rewards) {
    std::vector<ResourceCase> cases;
    for (const Core::Data::StoryRoadmapRewardData& reward : rewards)
        cases.push_back({reward.RewardType, reward.Amount});
    return RewardsToJsonText(cases);
}

// Only coins carry their amount. A free coins reward with index 2 and amount 50 gives number 2,
// type soft_currency, amount 50 and source free; a reward of any other type goes out as
// unlimited_lives with amount 0.
std::string ShopRewardText(const Core::Data::DailyShopRewardConfigData& reward) {
    const bool isCoins = reward.rewardType == ResourceType::Coins;
    const bool isFree = reward.claimType == Core::Data::DailyShopRewardClaimType::Free;
    const Json details = Json::Object({{"number", reward.index},
                                       {"type", isCoins ? "soft_currency" : "unlimited_lives"},
                                       {"amount", isCoins ? reward.rewardAmount : 0},
                                       {"source", isFree ? "free" : "rewarded"}});
    return details.Dump();
}

// The available memory is an estimate: the device's total less what is allocated, with the
// allocated bytes cut to whole millions. A total of 4000 with 1,500,900,000 bytes allocated gives
// 4000 - 1500 = 2500.
Json DeviceFigures() {
    const auto device = Platform::Get<Platform::IDevice>();
    const int megabytes = device->Info().MemoryMegabytes;
    return Json::Object({{"connection_type", NorvaUtils::GetConnectionType()},
                         {"available_ram", megabytes - device->AllocatedBytes() / 1'000'000},
                         {"ram", megabytes}});
}

// Adds the elapsed time to device figures read at the moment of the call. Completed and failed
// downloads both start from this object, so they share these keys.
Json DownloadFigures(TimeSpan time) {
    Json figures = DeviceFigures();
    figures.Set("total_time_after_start", time.ToString("dd.hh:mm:ss"));
    return figures;
}

}

// Adds up the rewards by type and writes the totals as strings. Coins of 100 and 50 become one
// entry with the text 150; a count of 0 or below is left out, so a list of nothing else gives an
// object without entries. The saturating sum stops at the limit of its type instead of wrapping
// around.
std::string RewardsToJsonText(const std::vector<ResourceCase>& rewards) {
    OrderedMap<ResourceType, int64_t> totals;
    for (const ResourceCase& reward : rewards) {
        if (reward.Count > 0)
            totals[reward.ResourceType] = Saturating::Add(totals[reward.ResourceType], reward.Count);
    }
    Json json = Json::Object();
    for (const auto& [type, total] : totals)
        json.Set(ToString(type), std::to_string(total));
    return json.Dump();
}

void IAnalyticsService::TrackChapterUnlocked(Text chapterId, Context context) {
    Send("chapter_unlocked", {chapterId, ToJsonText(context)});
}

// The id may be absent, so it goes through ToJson as an optional; it takes up the first position
// either way, and the context stays second.
void IAnalyticsService::TrackChapterFinished(const std::optional<std::string>& chapterId, Context context) {
    Send("chapter_finished", {ToJson(chapterId), ToJsonText(context)});
}

void IAnalyticsService::TrackQuestUnlocked(Text questId, Context context) {
    Send("quest_unlocked", {questId, ToJsonText(context)});
}

void IAnalyticsService::TrackQuestFinished(Text questId, Context context) {
    Send("quest_finished", {questId, ToJsonText(context)});
}

// The fixed 0 stands where TrackRepairFinished puts the stars spent. It keeps the number, the
// repair's id and the context in the same positions in both events.
void IAnalyticsService::TrackRepairUnlocked(int number, Text repairId, Context context) {
    Send("repair_unlocked", {0, number, repairId, ToJsonText(context)});
}

void IAnalyticsService::TrackRepairFinished(int starsSpent, int number, Text repairId, Context context) {
    Send("repair_finished", {starsSpent, number, repairId, ToJsonText(context)});
}

void IAnalyticsService::TrackContentStarted(int contentSerialNumber, ContentType contentType, Text contentName,
                                            Context context) {
    SendTagged("view_content", "", {contentSerialNumber, ToJson(contentType), contentName, ToJsonText(context)});
}

// The time comes second here, so the content type and name sit one position later than in
// view_content.
void IAnalyticsService::TrackSkipContent(int contentSerialNumber, int timeFromStart, ContentType contentType,
                                         Text contentName, Context context) {
    SendTagged("skip_content", "",
               {contentSerialNumber, timeFromStart, ToJson(contentType), contentName, ToJsonText(context)});
}

// Sends no content type, unlike skip_content, so the name directly follows the time.
void IAnalyticsService::TrackRewindContent(int contentSerialNumber, int timeFromStart, Text contentName,
                                           Context context) {
    Send("rewind_content", {contentSerialNumber, timeFromStart, contentName, ToJsonText(context)});
}

void IAnalyticsService::TrackRoadmapOpened(int stageCompletedRepairs, int completedStageQuests, Text chapterId,
                                           Context context) {
    SendTagged("roadmap", "", {stageCompletedRepairs, completedStageQuests, chapterId, ToJsonText(context)});
}

// Has the same parameter layout as TrackRoadmapRewardClaimed, with the rewards as JSON text in
// third place. A change to one layout needs the same change in the other if the two events are to
// stay comparable.
void IAnalyticsService::TrackRoadmapRewardAvailable(int stageCompletedRepairs, int completedStageQuests,
                                                    RoadmapRewards rewards, Context context) {
    SendTagged("reward_available", "",
               {stageCompletedRepairs, completedStageQuests, RoadmapRewardsText(rewards), ToJsonText(context)});
}

void IAnalyticsService::TrackRoadmapRewardClaimed(int stageCompletedRepairs, int completedStageQuests,
                                                  RoadmapRewards rewards, Context context) {
    SendTagged("reward_claimed", "",
               {stageCompletedRepairs, completedStageQuests, RoadmapRewardsText(rewards), ToJsonText(context)});
}

// Income and outcome share the layout of amount, total and place, and the event name alone tells
// the direction.
void IAnalyticsService::TrackSoftIncome(const Core::Data::CurrencyData& data, Context context) {
    Send("soft_income", {data.Amount, data.Total, data.Place, ToJsonText(context)});
}

void IAnalyticsService::TrackSoftOutcome(const Core::Data::CurrencyData& data, Context context) {
    Send("soft_outcome", {data.Amount, data.Total, data.Place, ToJsonText(context)});
}

void IAnalyticsService::TrackHeartsZero(Context context) {
    Send("hearts_zero", {"", ToJsonText(context)});
}

// The restore type is sent as text from NorvaUtils, not through ToJson as the enums of the shop
// events are.
void IAnalyticsService::TrackHeartsReplenish(int restoredCount, Core::Data::HeartsRestoreType type, Context context) {
    Send("hearts_replenish", {restoredCount, NorvaUtils::HeartsRestoreTypeToString(type), ToJsonText(context)});
}

// The level type and the source are packed into one JSON object, so together they take a single
// position. The booster's name travels as the tag and not among the parameters.
void IAnalyticsService::TrackBoosterAdded(Text boosterName, int receivedItemsCount, int boostersBeforeCount,
                                          Text levelType, Text source, Context context) {
    const Json origin = Json::Object({{"type", levelType}, {"source", source}});
    SendTagged("booster_get", boosterName,
               {receivedItemsCount, boostersBeforeCount, origin.Dump(), ToJsonText(context)});
}

void IAnalyticsService::TrackRewardedOffer(Text place, Context context) {
    Send("rewarded_offer", {place, ToJsonText(context)});
}

// A null purchase throws before anything is built or sent, so the caller has to have the purchase
// data by then.
void IAnalyticsService::TrackPurchase(const Json& purchase) {
    if (purchase.IsNull())
        throw std::invalid_argument("Purchase args is null");
    // The platform becomes part of the event name, in lower case: a platform named Android gives
    // iap_android.
    std::string name = "iap_" + Platform::Get<Platform::IDevice>()->Info().PlatformName;
    // Taking the letter as unsigned char matters, because std::tolower is undefined for negative
    // values other than EOF, which a plain char can hold.
    std::ranges::transform(name, name.begin(), [](unsigned char letter) { return std::tolower(letter); });
    Send(name, {purchase});
}

void IAnalyticsService::TrackShopOpened(AnalyticsOpenType openType, Text source, Context context) {
    Send("shop", {ToJson(openType), source, ToJsonText(context)});
}

// The fixed 0 stands where TrackPurchasingResult puts the purchase's result, so the discount, the
// source and the context have the same positions in the attempt and in its result.
void IAnalyticsService::TrackPurchasingAttempt(Text productId, AnalyticsOpenType openType, Text source,
                                               int withDiscount, Context context) {
    SendTagged("iap_attempt", productId, {ToJson(openType), 0, withDiscount, source, ToJsonText(context)});
}

void IAnalyticsService::TrackPurchasingResult(Text productId, AnalyticsOpenType openType,
                                              AnalyticsPurchaseResult purchaseResult, Text source, int withDiscount,
                                              Context context) {
    SendTagged("iap_result", productId,
               {ToJson(openType), ToJson(purchaseResult), withDiscount, source, ToJsonText(context)});
}

void IAnalyticsService::TrackOffers(Text offers, Context context) {
    Send("offers", {offers, ToJsonText(context)});
}

void IAnalyticsService::TrackOfferAvailable(int madeAvailableNow, Text productId, Context context) {
    Send("offer_available", {madeAvailableNow, productId, ToJsonText(context)});
}

// The fixed 0 puts the product's id in third place here, while the other events about a single
// offer have it in second.
void IAnalyticsService::TrackOfferShown(AnalyticsOpenType openType, Text productId, Context context) {
    Send("offer_shown", {ToJson(openType), 0, productId, ToJsonText(context)});
}

// The fixed 0 keeps the product's id in second place, as in offer_available and offer_unavailable.
void IAnalyticsService::TrackOfferClosed(Text productId, Context context) {
    Send("offer_closed", {0, productId, ToJsonText(context)});
}

void IAnalyticsService::TrackOfferUnavailable(OfferUnavailableReason reason, Text productId, Context context) {
    Send("offer_unavailable", {ToJson(reason), productId, ToJsonText(context)});
}

void IAnalyticsService::TrackNoAdsOfferOpened() {
    Send("noads_button");
}

void IAnalyticsService::TrackDailyRewardUnlocked() {
    Send("daily_shop_reward_unlocked");
}

void IAnalyticsService::TrackDailyRewardAvailable(int availableNumber,
                                                  const Core::Data::DailyShopRewardConfigData& reward,
                                                  Context context) {
    Send("daily_shop_reward_available", {availableNumber, ShopRewardText(reward), ToJsonText(context)});
}

// The seconds since the unlock come before the reward, which therefore sits in third place here
// and in second place in daily_shop_reward_available.
void IAnalyticsService::TrackDailyRewardClaimed(int availableNumber, int secondsFromUnlock,
                                                const Core::Data::DailyShopRewardConfigData& reward, Context context) {
    Send("daily_shop_reward_claimed",
         {availableNumber, secondsFromUnlock, ShopRewardText(reward), ToJsonText(context)});
}

void IAnalyticsService::TrackDailyRewardOpened(int monthlyIndex, int weeklyIndex, AnalyticsOpenType openType,
                                               Context context) {
    SendTagged("daily_reward_banner", "", {monthlyIndex, weeklyIndex, ToString(openType), ToJsonText(context)});
}

void IAnalyticsService::TrackDailyRewardCollected(int rewardType, int activeDay, Text rewards, Context context) {
    SendTagged("daily_reward_collect", "", {rewardType, activeDay, rewards, ToJsonText(context)});
}

// Takes the reward list itself and converts it here, so repeated types are merged; methods that
// take rewards as Text send them just as the caller wrote them.
void IAnalyticsService::TrackComebackRewardCollected(int leftDays,
                                                     const std::vector<Core::ResourceSystem::ResourceCase>& rewards,
                                                     Context context) {
    Send("back_reward_collect", {leftDays, RewardsToJsonText(rewards), ToJsonText(context)});
}

// The serial number is sent one higher than it was passed, so 0 goes out as 1. TrackStarBoxClaimed
// adds the same 1, which lets the two events of one box carry the same number.
void IAnalyticsService::TrackStarBoxSpawned(int serialNumber, int starBoxType, int starsCount, Text rewards,
                                            Context context) {
    SendTagged("starbox_spawned", "", {serialNumber + 1, starBoxType, starsCount, rewards, ToJsonText(context)});
}

void IAnalyticsService::TrackStarBoxClaimed(int serialNumber, int starBoxType, int starsCount, Text rewards,
                                            Context context) {
    SendTagged("starbox_claimed", "", {serialNumber + 1, starBoxType, starsCount, rewards, ToJsonText(context)});
}

void IAnalyticsService::TrackBackgroundChanged(int backgroundIndex, Text rewards, Context context) {
    Send("back_change", {backgroundIndex + 1, rewards, ToJsonText(context)});
}

// The background's index is raised by one, as in back_change, but the puzzle's index is sent as
// passed: background 0 with piece 0 goes out as 1 and 0.
void IAnalyticsService::TrackPuzzleClaimed(int backgroundIndex, int puzzleIndex, Text rewards, Context context) {
    Send("puzzle_piece", {backgroundIndex + 1, puzzleIndex, rewards, ToJsonText(context)});
}

// The two fixed zeros keep the event type in third place, where solo_event_end and
// solo_event_completed have it too.
void IAnalyticsService::TrackSoloEventStarted(Text tag, Core::Data::EventId eventType, Context context) {
    SendTagged("solo_event_start", tag, {0, 0, ToString(eventType), ToJsonText(context)});
}

void IAnalyticsService::TrackSoloEventEnded(Text tag, Core::Data::EventId eventType, Context context) {
    SendTagged("solo_event_end", tag, {0, 0, ToString(eventType), ToJsonText(context)});
}

// The number of stages takes the second position, which is a fixed 0 in the start and end events.
void IAnalyticsService::TrackSoloEventCompleted(Text tag, Core::Data::EventId eventType, int stagesCount,
                                                Context context) {
    SendTagged("solo_event_completed", tag, {0, stagesCount, ToString(eventType), ToJsonText(context)});
}

void IAnalyticsService::TrackSoloEventStageCompleted(Text tag, int stageCompletedIndex, Text rewards, Context context) {
    SendTagged("stage_completed", tag, {0, stageCompletedIndex, rewards, ToJsonText(context)});
}

void IAnalyticsService::TrackCompetitionStarted(int competitionSerialNumber, Text competitionId, Context context) {
    Send("competition_start", {competitionSerialNumber, competitionId, ToJsonText(context)});
}

void IAnalyticsService::TrackCompetitionActivated(int competitionSerialNumber, Text competitionId, Context context) {
    Send("competition_active", {competitionSerialNumber, competitionId, ToJsonText(context)});
}

void IAnalyticsService::TrackCompetitionEnded(int competitionSerialNumber, int place, Text competitionId,
                                              Context context) {
    Send("competition_end", {competitionSerialNumber, place, competitionId, ToJsonText(context)});
}

// Unlike the other competition events, this one carries the competition's id as the tag, which
// leaves the parameters to the serial number, the place and the rewards.
void IAnalyticsService::TrackCompetitionReward(Text competitionId, int competitionSerialNumber, int place, Text rewards,
                                               Context context) {
    SendTagged("competition_reward", competitionId, {competitionSerialNumber, place, rewards, ToJsonText(context)});
}

// The context of the totem events is already text and is sent unchanged. Passing it through
// ToJsonText would quote it a second time.
void IAnalyticsService::TrackTotemCollected(Text context) {
    Send("totem_collected", {context});
}

void IAnalyticsService::TrackTotemActivated(Text context) {
    Send("totem_activated", {context});
}

void IAnalyticsService::TrackTotemDeactivated(Text context) {
    Send("totem_deactivated", {context});
}

// The doubled braces stand for literal ones in the format string. ToJsonText puts the quotes
// around both values and escapes them, so a quotation mark inside a source does not break the
// JSON.
void IAnalyticsService::TrackAvatarObtain(Text avatarId, Text avatarLocationType, Text avatarLocationSource) {
    const std::string origin =
        Format(R"({{"type": {0}, "source": {1}}})", ToJsonText(avatarLocationType), ToJsonText(avatarLocationSource));
    Send("avatar_obtain", {avatarId, origin});
}

void IAnalyticsService::TrackApplicationLoaded() {
    Send("application_loaded");
}

// Calls Deliver directly because Send and SendTagged have no way to set IsSecret. With that mark
// AnalyticsDebugLog leaves the parameters out of the log.
void IAnalyticsService::TrackNakamaToken() {
    Deliver({.Name = "nakama_token", .Parameters = {""}, .IsSecret = true});
}

void IAnalyticsService::TrackNewDeviceLogin(Text oldDeviceData, Context context) {
    Send("pull_progress", {oldDeviceData, ToJsonText(context)});
}

// Apple gives apple_login and any other value google_login. The Nakama id is the tag, and the
// social id follows two fixed zeros, in the same layout as the logout event.
void IAnalyticsService::TrackSocialLogin(LoginServiceName serviceName, Text nakamaId, Text socialId, Context context) {
    SendTagged(serviceName == LoginServiceName::Apple ? "apple_login" : "google_login", nakamaId,
               {0, 0, socialId, ToJsonText(context)});
}

// Tests for Google first: Google gives google_logout and any other value apple_logout.
void IAnalyticsService::TrackSocialLogout(LoginServiceName serviceName, Text nakamaId, Text socialId, Context context) {
    SendTagged(serviceName == LoginServiceName::Google ? "google_logout" : "apple_logout", nakamaId,
               {0, 0, socialId, ToJsonText(context)});
}

void IAnalyticsService::SendPrioritizeResult(Text json) {
    Send("prioritize_result", {json, ""});
}

// Sends the device figures alone, since no time has passed yet; the two events that can follow add
// the elapsed time to the same figures.
void IAnalyticsService::TrackBundleDownloadingStarted() {
    Send("level_bundle_loading_started", {DeviceFigures().Dump()});
}

void IAnalyticsService::TrackBundleDownloadingCompleted(TimeSpan totalTimeAfterStart, int64_t bundleSize) {
    Json details = DownloadFigures(totalTimeAfterStart);
    details.Set("total_bundle_size", bundleSize);
    Send("level_bundle_loading_completed", {details.Dump()});
}

// The reason and the bundle's description are optional and go through ToJson, so both keys are set
// even when a value is absent.
void IAnalyticsService::TrackBundleDownloadingFailed(TimeSpan totalTimeAfterStart,
                                                     const std::optional<std::string>& errorReason,
                                                     const std::optional<std::string>& failedBundleInfo,
                                                     int64_t failedBundleSize) {
    Json details = DownloadFigures(totalTimeAfterStart);
    details.Set("error_reason", ToJson(errorReason));
    details.Set("failed_bundle_info", ToJson(failedBundleInfo));
    details.Set("failed_bundle_size", failedBundleSize);
    Send("level_bundle_loading_failed", {details.Dump()});
}

// Leaves the event's Tag without a value and IsSecret at its default. Both arguments are taken by
// value and moved on, so the parameter list is not copied again.
void IAnalyticsService::Send(std::string name, std::vector<Json> parameters) {
    Deliver({.Name = std::move(name), .Parameters = std::move(parameters)});
}

// Differs from Send in that Tag holds a value, which is what AnalyticsDebugLog tests to decide
// whether to print a tag line. Moving an event from one to the other therefore changes its form.
void IAnalyticsService::SendTagged(std::string name, std::string tag, std::vector<Json> parameters) {
    Deliver({.Name = std::move(name), .Tag = std::move(tag), .Parameters = std::move(parameters)});
}

}
