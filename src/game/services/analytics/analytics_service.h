/*
 * Gives the game one typed call per analytics event and leaves a derived class a single job,
 * handing over the finished event. The Track methods are not virtual, so an implementation can
 * change how an event travels but not its name or its parameters. Most calls take the player's
 * standing as an AnalyticsContext argument, so the caller gathers it, normally through
 * IContextAnalytics, at the moment the event happens. RewardsToJsonText prepares the reward text
 * that several of the calls expect.
 */
#pragma once

#include "core/data/currency_data.h"
#include "core/resource_system/resource_case.h"
#include "game/services/analytics/analytics_types.h"
#include "platform/quenzel_analytics.h"
#include "runtime/date_time.h"

namespace Mahjong::API {
// These types are used here just by reference, so a declaration is enough. A caller that builds or
// reads one includes its definition itself.
class SessionPayload;
class SessionResult;
class StageResult;
}

namespace Pelagrin::Core::Data {
// The stated underlying type lets the enum be passed by value without its definition. It has to
// match the definition, or the two declarations conflict.
enum class EventId : int32_t;
struct DailyShopRewardConfigData;
struct StoryRoadmapRewardData;
}

namespace Pelagrin::Game::Services {

/// Every analytics event of the game. The names and the order of parameters are a format that the analytics service
/// relies on, so they are fixed here; an implementation only delivers the events.
class IAnalyticsService : public virtual Object {
public:
    using Text = const std::string&;
    using Context = const AnalyticsContext&;
    using Payload = const Mahjong::API::SessionPayload&;
    using Result = const Mahjong::API::SessionResult&;
    using Stage = const Mahjong::API::StageResult&;
    using RoadmapRewards = const std::vector<Core::Data::StoryRoadmapRewardData>&;

    // The puzzle. A level's end is followed by one event for each kind of booster that was spent.
    void TrackLevelStarted(Text levelType, int levelNumber, Text progressBranch, Payload data, int totemState,
                           Context context);
    // Context comes before the booster counts here, not last as in most calls. The three closing
    // numbers are all int, so a swapped pair still compiles: totem state, solo score, competition
    // event.
    void TrackLevelCompleted(Text levelType, int actualLevel, Text progressBranch, Result data, Context context,
                             const BoosterCounts& boostersData, int totemState, int soloEventScore,
                             int competitionEvent);
    // Follows TrackLevelCompleted up to totemState, without the solo event score and competition
    // event.
    void TrackLevelFailed(Text levelType, int actualLevel, Text progressBranch, Result data, Context context,
                          const BoosterCounts& boostersData, int totemState);
    // The three chunk calls share one signature and take no context. The branch comes before the
    // type, the reverse of the level calls, and both are text, so the compiler cannot catch a
    // mix-up.
    void TrackChunkStarted(Payload payload, Stage data, Text progressBranch, Text type, int totemState);
    void TrackChunkCompleted(Payload payload, Stage data, Text progressBranch, Text type, int totemState);
    void TrackChunkFailed(Payload payload, Stage data, Text progressBranch, Text type, int totemState);

    // The story.
    void TrackChapterUnlocked(Text chapterId, Context context);
    // The id may be absent here, while TrackChapterUnlocked requires one.
    void TrackChapterFinished(const std::optional<std::string>& chapterId, Context context);
    void TrackQuestUnlocked(Text questId, Context context);
    void TrackQuestFinished(Text questId, Context context);
    void TrackRepairUnlocked(int number, Text repairId, Context context);
    // Stars come first, then the repair's number: 3, 12 means three stars spent on repair 12.
    // TrackRepairUnlocked starts with the number instead.
    void TrackRepairFinished(int starsSpent, int number, Text repairId, Context context);
    // The two content types correspond to the two lookups of ContentSerialNumberProvider, which
    // gives 0 for an id it has not numbered.
    void TrackContentStarted(int contentSerialNumber, ContentType contentType, Text contentName, Context context);
    void TrackSkipContent(int contentSerialNumber, int timeFromStart, ContentType contentType, Text contentName,
                          Context context);
    void TrackRewindContent(int contentSerialNumber, int timeFromStart, Text contentName, Context context);
    void TrackRoadmapOpened(int stageCompletedRepairs, int completedStageQuests, Text chapterId, Context context);
    void TrackRoadmapRewardAvailable(int stageCompletedRepairs, int completedStageQuests, RoadmapRewards rewards,
                                     Context context);
    void TrackRoadmapRewardClaimed(int stageCompletedRepairs, int completedStageQuests, RoadmapRewards rewards,
                                   Context context);

    // Resources.
    void TrackSoftIncome(const Core::Data::CurrencyData& data, Context context);
    // Income and outcome take the same data type, so the direction of the change lies in which
    // method is called.
    void TrackSoftOutcome(const Core::Data::CurrencyData& data, Context context);
    void TrackHeartsZero(Context context);
    void TrackHeartsReplenish(int restoredCount, Core::Data::HeartsRestoreType type, Context context);
    // Received comes before held: gaining 3 on top of 2 is passed as 3, 2.
    void TrackBoosterAdded(Text boosterName, int receivedItemsCount, int boostersBeforeCount, Text levelType,
                           Text source, Context context);
    void TrackRewardedOffer(Text place, Context context);

    // The shop and its offers.
    /// Throws when the store gave no record of the purchase.
    void TrackPurchase(const Json& purchase);
    void TrackShopOpened(AnalyticsOpenType openType, Text source, Context context);
    void TrackPurchasingAttempt(Text productId, AnalyticsOpenType openType, Text source, int withDiscount,
                                Context context);
    // Repeats the arguments of TrackPurchasingAttempt with the result inserted third, so an
    // attempt and its outcome can be matched by product, open type and source.
    void TrackPurchasingResult(Text productId, AnalyticsOpenType openType, AnalyticsPurchaseResult purchaseResult,
                               Text source, int withDiscount, Context context);
    void TrackOffers(Text offers, Context context);
    void TrackOfferAvailable(int madeAvailableNow, Text productId, Context context);
    void TrackOfferShown(AnalyticsOpenType openType, Text productId, Context context);
    void TrackOfferClosed(Text productId, Context context);
    // The reasons start at 1, so a zero-initialised value names none of them; choose one
    // explicitly.
    void TrackOfferUnavailable(OfferUnavailableReason reason, Text productId, Context context);
    void TrackNoAdsOfferOpened();
    void TrackDailyRewardUnlocked();
    void TrackDailyRewardAvailable(int availableNumber, const Core::Data::DailyShopRewardConfigData& reward,
                                   Context context);
    void TrackDailyRewardClaimed(int availableNumber, int secondsFromUnlock,
                                 const Core::Data::DailyShopRewardConfigData& reward, Context context);

    // Rewards, live events and collections. Rewards that come as text are JSON objects.
    void TrackDailyRewardOpened(int monthlyIndex, int weeklyIndex, AnalyticsOpenType openType, Context context);
    void TrackDailyRewardCollected(int rewardType, int activeDay, Text rewards, Context context);
    // Takes resource cases, the same type RewardsToJsonText accepts. The neighbouring calls want
    // the JSON text ready-made, so their callers convert first.
    void TrackComebackRewardCollected(int leftDays, const std::vector<Core::ResourceSystem::ResourceCase>& rewards,
                                      Context context);
    void TrackStarBoxSpawned(int serialNumber, int starBoxType, int starsCount, Text rewards, Context context);
    void TrackStarBoxClaimed(int serialNumber, int starBoxType, int starsCount, Text rewards, Context context);
    void TrackBackgroundChanged(int backgroundIndex, Text rewards, Context context);
    void TrackPuzzleClaimed(int backgroundIndex, int puzzleIndex, Text rewards, Context context);
    void TrackSoloEventStarted(Text tag, Core::Data::EventId eventType, Context context);
    void TrackSoloEventEnded(Text tag, Core::Data::EventId eventType, Context context);
    void TrackSoloEventCompleted(Text tag, Core::Data::EventId eventType, int stagesCount, Context context);
    void TrackSoloEventStageCompleted(Text tag, int stageCompletedIndex, Text rewards, Context context);
    /// The rate-us popup was offered. The analytics service takes no event for it, so nothing is sent.
    void ShowRateUs() {}
    void TrackCompetitionStarted(int competitionSerialNumber, Text competitionId, Context context);
    void TrackCompetitionActivated(int competitionSerialNumber, Text competitionId, Context context);
    void TrackCompetitionEnded(int competitionSerialNumber, int place, Text competitionId, Context context);
    // The id leads here, but the numbers keep the order of TrackCompetitionEnded: 7, 2 is
    // competition 7, second place. Both are int, so a swap would compile.
    void TrackCompetitionReward(Text competitionId, int competitionSerialNumber, int place, Text rewards,
                                Context context);
    // In the totem calls, context is a plain text and not the AnalyticsContext map used elsewhere.
    void TrackTotemCollected(Text context);
    void TrackTotemActivated(Text context);
    void TrackTotemDeactivated(Text context);
    void TrackAvatarObtain(Text avatarId, Text avatarLocationType, Text avatarLocationSource);

    // The application, the account and downloads.
    void TrackApplicationLoaded();
    /// Reports that the server session was renewed. Its token is a credential and stays on the device.
    void TrackNakamaToken();
    void TrackNewDeviceLogin(Text oldDeviceData, Context context);
    // Both ids are text and the Nakama one comes first, in login and logout alike.
    void TrackSocialLogin(LoginServiceName serviceName, Text nakamaId, Text socialId, Context context);
    void TrackSocialLogout(LoginServiceName serviceName, Text nakamaId, Text socialId, Context context);
    void SendPrioritizeResult(Text json);
    void TrackBundleDownloadingStarted();
    void TrackBundleDownloadingCompleted(TimeSpan totalTimeAfterStart, int64_t bundleSize);
    // Reason and bundle are each optional, so a failure can be reported when either is unknown.
    // The size is 64-bit because one above 2147483647 would not fit an int.
    void TrackBundleDownloadingFailed(TimeSpan totalTimeAfterStart, const std::optional<std::string>& errorReason,
                                      const std::optional<std::string>& failedBundleInfo, int64_t failedBundleSize);

protected:
    // The one step an implementation supplies. It is protected, so outside code cannot send an
    // event that bypasses the Track methods. The event is only lent by reference: an
    // implementation that queues it should keep a copy.
    virtual void Deliver(const Platform::AnalyticsEvent& event) = 0;

private:
    // Parameters are a plain list without names, so a value is known by its position alone.
    // Inserting one in the middle shifts the meaning of those after it.
    void Send(std::string name, std::vector<Json> parameters = {});
    void SendTagged(std::string name, std::string tag, std::vector<Json> parameters);
    // Needs both the session result and the booster counts, which among the public calls only
    // TrackLevelCompleted and TrackLevelFailed receive.
    void TrackBoostersUsed(Result data, const BoosterCounts& held, Text levelType, Context context);
};

/// Rewards as events carry them: {"Coins":"50"}. Amounts of one type add up, and empty rewards are left out.
std::string RewardsToJsonText(const std::vector<Core::ResourceSystem::ResourceCase>& rewards);

}
