#include "core/data/remote/mega_booster_config.h"
#include "core/data/remote/rewards_config.h"
#include "core/data/remote/shop_config.h"
#include "core/data/remote/story_rewards_config.h"
#include "core/network/network_time.h"
#include "core/utilities/localization_key.h"
#include "core/utilities/localization_utility.h"
#include "game/features/server/connection_model.h"
#include "game/services/active_days_service.h"
#include "game/services/analytics/content_serial_numbers.h"
#include "game/services/config/config_services.h"
#include "game/services/cooldown_service.h"
#include "game/services/download/content_download_handler.h"
#include "game/services/network_connection.h"
#include "game/services/quenzel_installer.h"
#include "platform/platform_installer.h"
#include "puzzle/api/remote_config.h"
#include "runtime/files.h"
#include "runtime/preferences.h"
#include "support/engine_fixture.h"

#include <thread>

namespace Pelagrin::Game::Services {

using namespace Core::Services;
using namespace Platform;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

class ServicesTest : public EngineFixture {
protected:
    // The settings are isolated before the installers receive them, so the services are set up
    // with the isolated ones.
    ServicesTest() {
        _settings->Isolate();
        PlatformInstaller::Install(*_root, _settings);
        QuenzelInstaller::Install(*_root);
    }
    // The overlay is global, while its folder belongs to this fixture. The destructor body runs
    // before the members are destroyed, so assets stop looking there before the folder goes.
    ~ServicesTest() override { Assets::SetOverlay({}); }

    void Overlay(const std::string& file, std::string_view text) {
        // Calls add up: each writes one more file into the same folder, and writing the same name
        // again replaces the text.
        Files::WriteText(_overlay.Path() / file, text);
        Assets::SetOverlay(_overlay.Path());
    }

    Files::TemporaryFolder _overlay;
    Ref<PlatformSettings> _settings = PlatformSettings::Load();
    Ref<Container> _root = Container::CreateRoot();
};

class ScriptedHttp final : public IHttp {
public:
    Task<HttpResponse> Send(HttpRequest) override {
        // The task is already finished when it is returned, so a test must set Response before the
        // code under test sends its request.
        ++Requests;
        return FromResult(Response);
    }

    HttpResponse Response;
    int Requests = 0;
};

class ScriptedServer final : public Features::Server::INakamaService {
public:
    Task<Features::Server::ServerAnswer<std::string>> CallRpc(std::string, std::string payload) override {
        Payloads.push_back(payload);
        // Each call starts a new pending task, which stays open until Answers is called. There is
        // one source for all calls, so a test should answer a call before it provokes the next.
        Answer.Reset();
        return Answer.GetTask();
    }
    Task<Features::Server::ServerAnswer<>> UpdateProfile(std::string, std::optional<std::string>) override {
        return FromResult(Features::Server::ServerAnswer<>::Said({}));
    }
    /// Answers the last call: what the server said, or no answer.
    void Answers(std::optional<std::string> payload) {
        using Features::Server::ServerAnswer;
        Answer.TrySet(payload ? ServerAnswer<std::string>::Said(*payload)
                              : ServerAnswer<std::string>::Without(Features::Server::ServerReply::NoAnswer));
    }

    std::vector<std::string> Payloads;
    CompletionSource<Features::Server::ServerAnswer<std::string>> Answer;
};

/// Takes uses for as long as the counter gives them.
int UseAll(int counter) {
    // A new service on each call has no memory of its own, so the uses left must come from what
    // was stored in the preferences.
    auto cooldowns = Make<CooldownService>();
    int uses = 0;
    // The comma makes the data be fetched before each check, so a changed counter or an expired
    // cooldown is taken in first. The cap of 99 ends the loop if the counter never runs out.
    for (; cooldowns->GetOrCreateCooldownData("id", 60, counter), cooldowns->HasCounter("id") && uses < 99; ++uses)
        cooldowns->MarkUsed("id");
    return uses;
}

}

TEST_F(ServicesTest, AnUnusableDocumentIsLoggedByItsKeyAndTheShippedOneStandsIn) {
    Overlay("remote/delivered/ads_config.json", "");
    Overlay("remote/delivered/ftue_config.json", R"({"StartCoins": 7, "HealthRestoreTime": "soon"})");
    Overlay("remote/delivered/story_config.json", "null");
    Overlay("remote/delivered/multiplier_config.json",
            R"({"HardLevel": 7, "NormalLevel": 4, "SuperHardLevel": 9, "Unknown": 1})");

    const Ref<INorvaConfigService> config = _root->Resolve<INorvaConfigService>();
    config->GetAdsConfig();
    // One member of the wrong type spoils the whole document: the readable StartCoins of 7 is
    // dropped too, and the shipped 3000 is used.
    EXPECT_EQ(config->GetFtueConfig().StartCoins, 3000);
    config->GetStoryConfig();
    EXPECT_THAT(TakeErrors(),
                ElementsAre(HasSubstr("ads_config"), HasSubstr("ftue_config"), HasSubstr("story_config")));

    using enum Mahjong::API::LevelDifficulty;
    auto multipliers = _root->Instantiate<MultiplierConfigService>();
    // The names are shifted by one step: easy takes NormalLevel, normal takes HardLevel and heavy
    // takes SuperHardLevel. A bonus level has no member and gets 1. The unknown member does not
    // make the document unusable.
    for (auto [difficulty, expected] : {std::pair{easy, 4}, {normal, 7}, {heavy, 9}, {bonus, 1}})
        EXPECT_EQ(multipliers->CurrentMultiplier(difficulty), expected);
}

TEST_F(ServicesTest, ADocumentThatItsFeatureCannotUseIsRefusedOnceWhenItIsRead) {
    auto shipped = [](const std::string& key) { return Assets::ReadText("remote/" + key + ".json"); };
    std::string twoGroups = shipped("roadmap_rewards_config");
    // The edits below rely on the exact spelling of the shipped text. If it changes, find gives
    // npos and replace throws, so the test fails instead of passing with an unspoilt document.
    twoGroups.replace(twoGroups.find(R"(["signal_radio_hut"])"), 20, R"(["signal_radio_hut", "Lighthouse"])");
    std::string backwards = shipped("comeback_reward_config");
    // The entry before this one has the id 3, so turning 7 into 2 breaks the rising order of ids.
    backwards.replace(backwards.find(R"("id": 7)"), 7, R"("id": 2)");
    const Json calendar = Json::Parse(shipped("daily_reward_config"));
    Json repeated = calendar;
    // Walks the untouched calendar while pushing into the copy, since a list must not grow under
    // its own loop. Every entry ends up in the copy twice.
    for (const Json& entry : calendar.At("DailyRewardConfigs").Items())
        repeated.Set("DailyRewardConfigs", repeated.At("DailyRewardConfigs")).Push(entry);
    std::string unknownSet = shipped("mahjong_config");
    unknownSet.replace(unknownSet.find(R"("VersionKey": "C")"), 17, R"("VersionKey": "Z")");
    const std::string_view noGoals =
        R"({"LoopLevel": 0, "NormalLevelReward": 1, "HardLevelReward": 1, "SuperHardLevelReward": 1, "Goals": []})";
    std::string huge = calendar.Dump(true);
    // Spaces after the opening brace leave the JSON valid, so its size is the only thing wrong
    // with it.
    huge.insert(1, std::string(Core::Data::MaxDocumentBytes, ' '));

    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"roadmap_rewards_config", twoGroups, "the stage \"Lighthouse\" is in two reward groups"},
        {"comeback_reward_config", backwards, "the entry 2 does not follow 3"},
        {"star_box_config", "{}", "no \"StarsBoxConfig\""},
        {"star_box_config",
         "{\"StarsBoxConfig\": " + std::string(noGoals) + ", \"StarsBoxTicketsConfig\": " + std::string(noGoals) + "}",
         "has no goals"},
        {"mega_booster_config", "{}", "no \"IsFeatureEnabled\""},
        {"mega_booster_config",
         R"({"IsFeatureEnabled": true, "MegaBoosterVersion": "A", "ConfigItems": {"Totem": {}}})",
         "has no \"LittleChargeConfig\""},
        {"shop_config", "{}", "no \"StoreConfig\""},
        {"daily_reward_config", "{}", "no \"DailyRewardConfigs\""},
        {"daily_reward_config", R"({"DailyRewardConfigs": [{"Id": 1, "ChestId": "", "AvatarId": "", "Rewards": []}]})",
         "day 2 of the week is missing"},
        {"daily_reward_config", repeated.Dump(), "holds the entry 1 twice"},
        {"daily_reward_config", huge, "over the limit"},
        {"mahjong_config", unknownSet, "\"VersionKey\" is \"Z\", which names no set"},
    };
    for (const auto& [key, text, fault] : cases) {
        SCOPED_TRACE(key + ": " + fault);
        const Files::TemporaryFolder overlay;
        Files::WriteText(overlay.Path() / "remote/delivered" / (key + ".json"), text);
        Assets::SetOverlay(overlay.Path());
        // A container keeps the documents it has read, so each case needs a fresh one to read its
        // own overlay.
        const Ref<Container> root = Container::CreateRoot();
        PlatformInstaller::Install(*root, _settings);
        QuenzelInstaller::Install(*root);
        const Ref<INorvaConfigService> config = root->Resolve<INorvaConfigService>();
        // All the documents under test are read in every case. Only one of them is spoilt, so the
        // shipped values must appear throughout and exactly one error may be logged.
        EXPECT_EQ(config->GetRoadmapRewardsConfig().Data.size(), 6u);
        EXPECT_EQ(config->GetDailyRewardConfig().DailyRewardConfigs.size(),
                  calendar.At("DailyRewardConfigs").Items().size());
        EXPECT_EQ(config->GetStarBoxConfig().StarsBoxConfig.Goals.size(), 4u);
        EXPECT_TRUE(config->GetMegaBoostersConfig().ConfigItems.Contains(Core::ResourceSystem::MegaBoosterType::Totem));
        EXPECT_FALSE(config->GetShopConfig().StoreConfig.FirstCohortItems.InApps.empty());
        EXPECT_EQ(config->GetComebackRewardConfig().rewardConfigs.at(1).id, 7) << "the shipped one";
        EXPECT_EQ(config->GetMahjongConfig().VersionKey, "C");
        // Each document is read when it is first asked for, and reported then, once.
        EXPECT_THAT(TakeErrors(), ElementsAre(AllOf(HasSubstr("\"" + key + "\""), HasSubstr(fault))));
        // Asks a second time: in the case of the shop document this shows that its fault is not
        // logged again.
        config->GetShopConfig();
        EXPECT_THAT(TakeErrors(), IsEmpty());
    }
}

TEST_F(ServicesTest, TheDocumentsThatPlayDependsOnHaveNoMisspeltMembers) {
    auto readStrictly = [](const std::string& key, auto record) {
        // No value is compared here; the test rests on the reader objecting to a member that the
        // record does not have.
        AssetReader(key).Read(record, Assets::ReadJson("remote/" + key + ".json"));
    };
    readStrictly("ftue_config", Core::Data::FtueConfigContainer());
    readStrictly("mahjong_config", Mahjong::API::MahjongConfigContainer());
    readStrictly("background_config", Core::Data::BackgroundSystemConfigContainer());
}

TEST_F(ServicesTest, TicketsInNoRangeGetTheLastReward) {
    Overlay("remote/delivered/tickets_rewards_config.json", R"({"RewardConfig": [
        {"TicketsRange": [0, 10], "ResourceCases": [{"ResourceType": "Coins", "Count": 1}]},
        {"TicketsRange": [10, 20], "ResourceCases": [{"ResourceType": "Coins", "Count": 2}]},
        {"TicketsRange": [], "ResourceCases": [{"ResourceType": "Coins", "Count": 3}]}]})");
    auto rewards = _root->Instantiate<TicketsRewardsConfigService>();
    // The lower bound belongs to a range and the upper one does not: 9 gives 1 and 10 already
    // gives 2. Both 20 and -1 lie outside the ranges and fall to the last entry, whose range is
    // empty.
    for (auto [tickets, expected] : {std::pair{9, 1}, {10, 2}, {20, 3}, {-1, 3}})
        EXPECT_EQ(rewards->ConversionToResources(tickets).at(0).Count, expected) << tickets;

    // One bound alone is no range, and the tickets would fall through it unseen.
    Overlay("remote/delivered/tickets_rewards_config.json", R"({"RewardConfig": [
        {"TicketsRange": [10], "ResourceCases": [{"ResourceType": "Coins", "Count": 1}]},
        {"TicketsRange": [], "ResourceCases": [{"ResourceType": "Coins", "Count": 3}]}]})");
    // The first container has already read the earlier document, so the new text is seen only
    // through another one.
    const Ref<Container> root = Container::CreateRoot();
    PlatformInstaller::Install(*root, _settings);
    QuenzelInstaller::Install(*root);
    EXPECT_EQ(root->Instantiate<TicketsRewardsConfigService>()->ConversionToResources(5).at(0).Count, 100)
        << "the shipped one";
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("holds 1 numbers")));
}

TEST_F(ServicesTest, ACountdownShowsItsTwoLargestUnits) {
    // Smaller units are cut off, not rounded: 5 hours, 3 minutes and 59 seconds stay "05h 03m".
    // Below an hour, minutes are shown even when they are zero. A negative time carries the sign
    // on both units, so -90 seconds become -1 minute and -30 seconds.
    const std::pair<TimeSpan, const char*> cases[] = {
        {{2, 5, 7, 0}, "02d 05h"}, {{5, 3, 59}, "05h 03m"}, {{0, 0, 59}, "00m 59s"}, {{0, 0, -90}, "-01m -30s"}};
    for (const auto& [time, text] : cases)
        EXPECT_EQ(Core::Utilities::LocalizationUtility::GetNormalizedTimer(time, _root->Resolve<ILocalization>()),
                  text);
}

TEST_F(ServicesTest, AnAuthoredKeyGivesItsTextAndAnUnknownOneNone) {
    auto textOf = [this](const char* authored) {
        return FromJsonText<Core::Utilities::LocalizationKey>(authored).Get(*_root->Resolve<ILocalization>());
    };
    EXPECT_EQ(textOf(R"({"m_key": "ui/timer/days"})"), "d");
    // A missing text comes back empty, not as the key itself.
    EXPECT_EQ(textOf(R"({"m_key": "ui/no/such"})"), "");
}

TEST_F(ServicesTest, ACooldownRunsFromTheFirstUse) {
    auto cooldowns = Make<CooldownService>();
    cooldowns->GetOrCreateCooldownData("id", 60, 3);
    // The record is stored as soon as it is created, before any use, with a start date of 0. Saved
    // games depend on these member names.
    EXPECT_EQ(Preferences::GetString("id"), R"({"CooldownStartedDate":{"data":0},"ElapsedMinutes":0,"LeftCounter":3,)"
                                            R"("DefaultCooldownTimerMinutes":60,"DefaultCounter":3})");
    cooldowns->MarkUsed("id");
    Clock::Advance(TimeSpan::FromMinutes(59));
    // One of three uses was taken 59 minutes ago, so two are left.
    EXPECT_EQ(UseAll(3), 2);
    Clock::Advance(TimeSpan::FromMinutes(1));
    // It is now 60 minutes since the first use, and the counter is full again. Had the two later
    // uses restarted the cooldown, it would still have 59 minutes to run.
    EXPECT_EQ(UseAll(3), 3);
}

TEST_F(ServicesTest, ACooldownSurvivesAChangeOfItsCounter) {
    // While the old cooldown lasts, the smaller counter holds: 3 to 1 and 1 to 3 both leave one
    // use. An old counter of 0 does not hold back the new one. After 60 minutes the new counter
    // applies in full.
    for (auto [before, after, usesNow] : {std::tuple{3, 1, 1}, {1, 3, 1}, {0, 2, 2}}) {
        Preferences::DeleteAll();
        Make<CooldownService>()->GetOrCreateCooldownData("id", 60, before);
        EXPECT_EQ(UseAll(after), usesNow) << before << " to " << after;
        Clock::Advance(TimeSpan::FromMinutes(60));
        EXPECT_EQ(UseAll(after), after) << before << " to " << after;
    }
}

TEST_F(ServicesTest, TheNetworkIsProbedOnlyWhenItHasAnAddressAndIsReachable) {
    auto http = Make<ScriptedHttp>();
    _root->Unbind<IHttp>();
    _root->BindInstance(http);
    EXPECT_TRUE(NetworkConnection::CheckNetworkAvailable().Result());
    // Without a probe address the network counts as available, and no request is made.
    EXPECT_EQ(http->Requests, 0);

    _settings->ProbeAddress = _settings->TimeAddress = "https://example.com";
    http->Response.Status = 204;
    // Then the game's server is asked, and nothing answers on its port.
    auto nowhere = Make<Platform::Nakama::ServerSettings>();
    nowhere->Scheme = "http";
    nowhere->Host = "127.0.0.1";
    nowhere->Port = 1;
    nowhere->ServerKey = "key";
    Features::Server::ConnectionModel::Client = Make<Platform::Nakama::Client>(*nowhere);
    const Task<bool> refused = NetworkConnection::CheckNetworkAvailable();
    // The refusal comes from a real socket, so the loop sleeps for real time besides moving the
    // game's own. The limit of 400 rounds keeps a silent connection from hanging the test.
    for (int frame = 0; frame < 400 && !refused.IsDone(); ++frame) {
        Wait(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(refused.Result());
    // The client is static and would otherwise be asked again by the next check and by later
    // tests.
    Features::Server::ConnectionModel::Client = nullptr;
    http->Response = {.Status = 200, .Headers = {{"date", "Tue, 15 Nov 1994 08:12:31 GMT"}}};
    EXPECT_TRUE(NetworkConnection::CheckNetworkAvailable().Result());
    // The time is taken from the date header of the answer and stays in GMT.
    EXPECT_EQ(Core::Network::NetworkTime::GetInternetTime(false).Result(), DateTime(1994, 11, 15, 8, 12, 31));

    _settings->Reachability = NetworkReachability::NotReachable;
    const Task<bool> offline = NetworkConnection::CheckNetworkAvailable();
    // When offline, the check holds back its "no" for about a second: it is still pending at 0.9
    // and done by 1.1.
    Wait(0.9);
    EXPECT_FALSE(offline.IsDone());
    Wait(0.2);
    EXPECT_FALSE(offline.Result());
}

TEST_F(ServicesTest, EveryActiveDayIsReportedOnce) {
    auto server = Make<ScriptedServer>();
    _root->BindInstance(server);
    auto days = _root->Instantiate<ActiveDaysService>();
    auto openNextDay = [&] {
        Clock::Advance(TimeSpan::FromDays(1));
        days->TryStoreActiveDay();
    };
    Preferences::SetString(ActiveDaysService::ACTIVE_DAYS_STORAGE_KEY, "damaged");

    // Unreadable storage is logged and treated as empty, so counting starts again with this day.
    openNextDay();
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("active days cannot be read")));
    server->Answers(std::nullopt);
    // The first day got no answer, so it is sent again together with the second, as 2. The next
    // day opens while that call is pending and sends nothing. Once "ok" has settled the two, the
    // following call sends the remaining day as 1, and the last call finds nothing left to send.
    openNextDay();
    openNextDay();
    server->Answers("ok");
    days->TryStoreActiveDay();
    server->Answers("ok");
    days->TryStoreActiveDay();
    EXPECT_THAT(server->Payloads, ElementsAre(R"({"activeDays":1})", R"({"activeDays":2})", R"({"activeDays":1})"));
}

TEST_F(ServicesTest, AKeyWhoseSizeIsUnknownIsListedAndItsDownloadFails) {
    Overlay("catalogs/story.catalog.json", "damaged");
    // The same key given twice is listed once.
    EXPECT_EQ(ContentDownloadHandler::CheckEmptyKeys({"chapter", "chapter"}).Result().size(), 1u);
    const DownloadResult result = Make<ContentDownloadHandler>()->DownloadDependenciesAssets({"chapter"}).Result();
    EXPECT_EQ(result.Status, OperationStatus::Failed);
    EXPECT_TRUE(result.Error);
}

TEST_F(ServicesTest, StoryContentIsNumberedInRoadmapOrder) {
    StoryData::RoadmapAsset = FromJsonText<Ref<Core::Data::RoadmapAsset>>(R"({"Roadmap": {"Chapters": [
        {"Id": "c1", "Stages": [{"Id": "a", "Type": "Building"}, {"Id": "film", "Type": "Cinematic"}]},
        {"Id": "c2", "Stages": [{"Id": "x", "Type": "Building", "IgnoreProgress": true}, {"Id": "b", "Type": "Building"}]}]}})");
    StoryData::MapperAsset = FromJsonText<Ref<Core::Data::MapperAsset>>(R"({"MapperData": {"QuestData": [
        {"Id": "b", "BlockSequence": [{"Chains": [{"Repairs": [{"Id": "r1"}, {"Id": "r3"}]}]}]},
        {"Id": "a", "BlockSequence": [{"Chains": [{"Repairs": [{"Id": "r1"}, {"Id": "r2"}]}]}]}]}})");
    StoryProviderInstaller::Install(*_root);
    auto numbers = _root->Instantiate<ContentSerialNumberDefault>();
    // The numbers are worked out when the object is created, so they must outlast the story data
    // they came from.
    StoryData::Clear();

    using Numbers = ContentSerialNumbers::Numbers;
    // Repairs are counted along the roadmap, so stage a comes before b although the quest data
    // lists b first. The second r1 uses up the number 3 but keeps its first one, which leaves 4
    // for r3.
    EXPECT_EQ(numbers->Repairs, (Numbers{{"r1", 1}, {"r2", 2}, {"r3", 4}}));
    // Neither the film nor the stage with IgnoreProgress takes a number, so b is 2.
    EXPECT_EQ(numbers->NumeratedStages, (Numbers{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(numbers->Cinematics, (Numbers{{"film", 1}}));
    EXPECT_EQ(numbers->GetChapterSerialString("c2"), "Chapter 2");
    EXPECT_EQ(numbers->GetChapterSerialString("c3"), std::nullopt);
}

}
