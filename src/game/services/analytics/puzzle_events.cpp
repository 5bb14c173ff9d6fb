/*
 * Builds the puzzle's analytics events from session payloads, results and stages. Level events go
 * out through SendTagged under the level's ID, with their details as JSON text, while stage events
 * go out through Send with the details as a JSON object. Describe and AddSpentBoosters fill the
 * details that several events share. Completed and failed levels are followed by one more event
 * for each kind of booster spent, so the level event comes first.
 */
#include "game/services/analytics/analytics_service.h"
#include "game/services/analytics/norva_utils.h"
#include "runtime/format.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Services {

using namespace Mahjong::API;

namespace {

// Ties one kind of booster to its counter and its names. `Spent` is a pointer to a member, so one
// loop can read the right counter from any BoostersCounter.
struct BoosterNames {
    BoosterType Type;
    int BoostersCounter::* Spent;
    const char* Tag;
    const char* SpentKey;
};

// A new row adds the booster both to the details of finished levels and stages and to the
// "booster_used" events. The two names are independent: shuffle is tagged "shuffle", but its count
// goes under "fans_spent".
constexpr BoosterNames Boosters[] = {
    {BoosterType::Glove, &BoostersCounter::GloveSpent, "glove", "gloves_spent"},
    {BoosterType::Boomerang, &BoostersCounter::BoomerangSpent, "boomerang", "boomerangs_spent"},
    {BoosterType::Shuffle, &BoostersCounter::ShuffleSpent, "shuffle", "fans_spent"},
    {BoosterType::Bomb, &BoostersCounter::BombSpent, "bomb", "bombs_spent"},
};

std::string Difficulty(const SessionPayload& payload) {
    // The coefficient takes precedence over the swap: 2 gives "soft_2" even if the level has a
    // swap. Only below 1 does HasSwap choose between "hard" and "standard".
    if (payload.LevelData.LuckyCoefficient >= 1)
        return Format("soft_{0}", payload.LevelData.LuckyCoefficient);
    return payload.LevelData.HasSwap ? "hard" : "standard";
}

int StageCount(const SessionPayload& payload) {
    // A level without a list of stages counts as one stage.
    return std::max(1, Count(payload.MahjongLevel->Stages));
}

// The totem is passed as Json so that the caller decides whether it appears as a number or as
// text. The number of chunks is not included, since only level events carry it.
Json Describe(const SessionPayload& payload, const std::string& type, const std::string& progressBranch, Json totem) {
    return Json::Object(
        {{"type", type}, {"progress", progressBranch}, {"difficulty", Difficulty(payload)}, {"totem", totem}});
}

void AddSpentBoosters(Json& details, const BoostersCounter& counter) {
    for (const BoosterNames& booster : Boosters)
        details.Set(booster.SpentKey, counter.*booster.Spent);
}

}

void IAnalyticsService::TrackLevelStarted(Text levelType, int levelNumber, Text progressBranch, Payload data,
                                          int totemState, Context context) {
    const Json details = Json::Object({{"type", levelType},
                                       {"chunks", StageCount(data)},
                                       {"progress", progressBranch},
                                       {"difficulty", Difficulty(data)},
                                       {"totem", totemState}});
    // The three level events fill the same five positions: level number, money, details, losses
    // returned and context. A level that has just started has no result yet, so money and losses
    // are 0.
    SendTagged("level_started", data.LevelID(), {levelNumber, 0, details.Dump(), 0, ToJsonText(context)});
}

// The last two parameters are both scores of type int and easily swapped: the solo score goes to
// "event_score", the competition score to "tournament_points".
void IAnalyticsService::TrackLevelCompleted(Text levelType, int actualLevel, Text progressBranch, Result data,
                                            Context context, const BoosterCounts& boostersData, int totemState,
                                            int soloEventScore, int competitionEvent) {
    Json details = Describe(*data.Payload, levelType, progressBranch, totemState);
    details.Set("chunks", StageCount(*data.Payload));
    AddSpentBoosters(details, data.BoostersResult);
    details.Set("tournament_points", competitionEvent);
    details.Set("energy", data.GetEntity("energy"));
    details.Set("event_score", soloEventScore);
    SendTagged("level_completed", data.Payload->LevelID(),
               {actualLevel, data.GetEntity("money"), details.Dump(), data.ReturnOnLoss, ToJsonText(context)});
    TrackBoostersUsed(data, boostersData, levelType, context);
}

void IAnalyticsService::TrackLevelFailed(Text levelType, int actualLevel, Text progressBranch, Result data,
                                         Context context, const BoosterCounts& boostersData, int totemState) {
    Json details = Describe(*data.Payload, levelType, progressBranch, totemState);
    details.Set("fail_type", NorvaUtils::ResultTypeToFailString(data.ResultType));
    details.Set("chunks", StageCount(*data.Payload));
    AddSpentBoosters(details, data.BoostersResult);
    // The money position holds 0 here, whereas a completed level takes it from the result.
    SendTagged("level_failed", data.Payload->LevelID(),
               {actualLevel, 0, details.Dump(), data.ReturnOnLoss, ToJsonText(context)});
    TrackBoostersUsed(data, boostersData, levelType, context);
}

void IAnalyticsService::TrackChunkStarted(Payload payload, Stage data, Text progressBranch, Text type, int totemState) {
    // The index counts from 0 and is sent counting from 1, so the first stage goes out as 1.
    // Unlike the other two stage events, this one sends the ID and number beside the details.
    Send("chunk_started", {data.StageID, data.StageIndex + 1, Describe(payload, type, progressBranch, totemState)});
}

void IAnalyticsService::TrackChunkCompleted(Payload payload, Stage data, Text progressBranch, Text type,
                                            int totemState) {
    Json details = Describe(payload, type, progressBranch, totemState);
    AddSpentBoosters(details, data.BoostersResult);
    details.Set("fails", data.ReturnOnLoss);
    Send("chunk_completed", {details});
}

void IAnalyticsService::TrackChunkFailed(Payload payload, Stage data, Text progressBranch, Text type, int totemState) {
    // The analytics service expects the totem as text in this one event.
    Json details = Describe(payload, type, progressBranch, std::to_string(totemState));
    details.Set("fail_type", NorvaUtils::ResultTypeToFailString(data.ResultType));
    AddSpentBoosters(details, data.BoostersResult);
    details.Set("fails", data.ReturnOnLoss);
    details.Set("remaining_tiles", data.RemainingTiles);
    Send("chunk_failed", {details});
}

// `held` is the stock passed in by the caller, and each event carries the amount spent and its sum
// with that stock: 2 spent and 3 held send 2 and 5. A booster missing from `held` adds the default
// count.
void IAnalyticsService::TrackBoostersUsed(Result data, const BoosterCounts& held, Text levelType, Context context) {
    for (const BoosterNames& booster : Boosters) {
        // Boosters that were not spent send no event, so a level without boosters adds none.
        if (const int spent = data.BoostersResult.*booster.Spent; spent > 0)
            SendTagged(
                "booster_used", booster.Tag,
                {spent, Saturating::Add(spent, held.GetOrDefault(booster.Type)), levelType, ToJsonText(context)});
    }
}

}
