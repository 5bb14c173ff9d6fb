/*
 * Checks the exact text of the events that the analytics service composes. A recorder takes the
 * place of delivery and flattens each event into one line, so a test makes its tracking calls and
 * then compares the whole list, order included. The last test needs no recorder: it checks
 * directly which word stands for each way a level can end.
 */
#include "game/services/analytics/analytics_service.h"
#include "game/services/analytics/norva_utils.h"
#include "platform/platform_installer.h"
#include "puzzle/api/session.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Services {

using namespace Mahjong::API;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Keeps each event as "name|tag|parameter|...".
class RecordedAnalytics final : public IAnalyticsService {
public:
    std::vector<std::string> Events;

private:
    void Deliver(const Platform::AnalyticsEvent& event) override {
        // Text goes in bare and other values as JSON, so the number 7 and the text "7" look alike
        // here. An event without a tag goes straight on to its parameters, and an empty text
        // leaves only its bar, as in "nakama_token|".
        std::string line = event.Name + (event.Tag ? "|#" + *event.Tag : "");
        for (const Json& parameter : event.Parameters)
            line += "|" + (parameter.IsString() ? parameter.AsString() : parameter.Dump());
        Events.push_back(line);
    }
};

class AnalyticsTest : public EngineFixture {
protected:
    // The framework builds a new fixture for each test, so the list of events starts empty.
    Ref<RecordedAnalytics> _analytics = Make<RecordedAnalytics>();
};

}

TEST_F(AnalyticsTest, ALostLevelIsFollowedByItsSpentBoosters) {
    auto result = Make<SessionResult>();
    result->Payload = Make<SessionPayload>();
    result->Payload->MahjongLevel = Make<MahjongLevel>();
    result->Payload->LevelData = {.LevelMeta = {.Name = "L7"}, .HasSwap = true, .LuckyCoefficient = 2};
    result->ResultType = SessionResultType::Exit;
    result->ReturnOnLoss = 1;
    result->BoostersResult = {.GloveSpent = 2, .BombSpent = 1};

    // Three gloves are left and two were spent, so the glove event reports 2 and 5. Bombs are not
    // in the map and count as none left, which gives 1 and 1. Boomerangs and fans, with nothing
    // spent, get no event of their own but still show as 0 in the first one. The chapter without a
    // value is written as null.
    _analytics->TrackLevelFailed("regular", 7, "main", *result, {{"chapter", std::nullopt}}, {{BoosterType::Glove, 3}},
                                 0);
    EXPECT_THAT(_analytics->Events,
                ElementsAre(R"(level_failed|#L7|7|0|{"type":"regular","progress":"main","difficulty":"soft_2",)"
                            R"("totem":0,"fail_type":"leave","chunks":1,"gloves_spent":2,"boomerangs_spent":0,)"
                            R"("fans_spent":0,"bombs_spent":1}|1|{"chapter":null})",
                            R"(booster_used|#glove|2|5|regular|{"chapter":null})",
                            R"(booster_used|#bomb|1|1|regular|{"chapter":null})"));
}

TEST_F(AnalyticsTest, ComposedParametersAreWellFormed) {
    using enum Core::ResourceSystem::ResourceType;
    const Ref<Container> root = Container::CreateRoot();
    Platform::PlatformInstaller::Install(*root, Platform::PlatformSettings::Load());

    // Entries of one type are added up, 50 + 5 = 55 coins, and the zero bombs are left out. The
    // empty map still gives {}.
    _analytics->TrackComebackRewardCollected(3, {{Coins, 50}, {Bombs, 0}, {Coins, 5}}, {});
    // The quote inside the source has to come out escaped, or the parameter would no longer be
    // valid JSON.
    _analytics->TrackAvatarObtain("avatar_001", "Story", "a\"b");
    // Adds nothing to the recorded list: five calls are made and four events expected.
    _analytics->ShowRateUs();
    _analytics->TrackNakamaToken();
    // The time of 0 hours, 1 minute and 5 seconds becomes "00.00:01:05". Only this part of the
    // event is compared.
    _analytics->TrackBundleDownloadingFailed({0, 1, 5}, "Lost", std::nullopt, 9);
    EXPECT_THAT(_analytics->Events,
                ElementsAre(R"(back_reward_collect|3|{"Coins":"55"}|{})",
                            R"(avatar_obtain|avatar_001|{"type": "Story", "source": "a\"b"})", "nakama_token|",
                            HasSubstr(R"("00.00:01:05","error_reason":"Lost","failed_bundle_info":null,)")));
}

TEST(NorvaUtils, HowALevelEndedIsOneWordAndAResultWithoutOneIsRefused) {
    using enum SessionResultType;
    // A null word means that the function must throw for that result. The two functions differ:
    // None has a word only for the session, Failed only for the stage.
    const struct {
        SessionResultType result;
        const char* session;
        const char* stage;
    } cases[] = {{None, "none", nullptr},
                 {Success, "regular", "regular"},
                 {Failed, nullptr, "leave"},
                 {Exit, "leave", "leave"},
                 {Canceled, nullptr, nullptr}};
    for (const auto& [result, session, stage] : cases) {
        // The rows share the same checks, so a failure needs the result's name to tell which row
        // it came from.
        SCOPED_TRACE(ToString(result));
        if (session)
            EXPECT_EQ(NorvaUtils::LeaveSessionReasonToString(result), session);
        else
            EXPECT_THROW(NorvaUtils::LeaveSessionReasonToString(result), std::out_of_range);
        if (stage)
            EXPECT_EQ(NorvaUtils::LeaveStageReasonToString(result), stage);
        else
            EXPECT_THROW(NorvaUtils::LeaveStageReasonToString(result), std::out_of_range);
    }
    EXPECT_EQ(NorvaUtils::FailTypeToString(MahjongExitType::None), "leave");
    EXPECT_EQ(NorvaUtils::FailTypeToString(MahjongExitType::Exit), "leave");
    EXPECT_EQ(NorvaUtils::FailTypeToString(MahjongExitType::Continue), "regular");
    EXPECT_EQ(NorvaUtils::FailTypeToString(MahjongExitType::Retry), "regular");
    // A number cast straight to the type still gives "regular", where the two functions above
    // throw for a result they have no word for.
    EXPECT_EQ(NorvaUtils::FailTypeToString(static_cast<MahjongExitType>(7)), "regular");
}

}
