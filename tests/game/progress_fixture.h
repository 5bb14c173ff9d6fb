/*
 * Runs the player's progress in a container for tests, with simple objects for the remote
 * documents, the analytics and the special story. Start plays a launch of the game: it disposes
 * the container of the launch before, installs and initializes a new one, and takes the saves
 * through loading, first setup, migration and story in a fixed order. Preferences, documents and
 * recorded events outlive the container, so a second Start within a test is a restart over the
 * same saves.
 */
#pragma once

#include "core/data/remote/competition_events_config.h"
#include "core/data/remote/event_calendar_config.h"
#include "core/data/remote/rewards_config.h"
#include "core/data/remote/shop_config.h"
#include "core/data/remote/story_config.h"
#include "core/data/remote/story_rewards_config.h"
#include "core/data/story_assets_config.h"
#include "core/services/ftue_config_service.h"
#include "core/services/norva_config_service.h"
#include "core/services/story_provider.h"
#include "engine/assets/assets.h"
#include "game/features/player/avatar_service_config.h"
#include "game/features/player/player_installer.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/progress_system/migration_installer.h"
#include "game/features/progress_system/migrations/migration_controller.h"
#include "game/features/progress_system/player_progress.h"
#include "game/features/progress_system/player_progress_installer.h"
#include "game/features/progress_system/progress_service.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/server/account.h"
#include "game/features/story/story_installer.h"
#include "game/features/story/story_special.h"
#include "game/services/analytics/analytics_service.h"
#include "platform/platform_installer.h"
#include "runtime/game_clock.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Features::ProgressSystem {

using namespace Core::Data;

/// The documents that the player's progress reads, for a test to fill.
struct ProgressDocuments final : Core::Services::INorvaConfigService, Core::Services::IFtueConfigService {
    // Tests count on these numbers: a heart takes 30 minutes, and a new player has 500 coins.
    FtueConfigContainer Ftue{.HealthRestoreTime = 30, .StartCoins = 500};
    ShopConfigContainer Shop;
    StoryConfigContainer Story;
    RoadmapRewardsConfigContainer StageRewards;
    ChapterRewardsConfigContainer ChapterRewards;
    EventCalendarConfigContainer Calendar;
    CompetitionEventConfigContainer Competitions;
    StarBoxConfigContainer StarBox;

    const FtueConfigContainer& Record() const override { return Ftue; }
    const FtueConfigContainer& GetFtueConfig() const override { return Ftue; }
    const ShopConfigContainer& GetShopConfig() const override { return Shop; }
    const StoryConfigContainer& GetStoryConfig() const override { return Story; }
    const RoadmapRewardsConfigContainer& GetRoadmapRewardsConfig() const override { return StageRewards; }
    // The special roadmap reads the same rewards as the default one, so a test that fills
    // StageRewards or ChapterRewards sets them for both.
    const RoadmapRewardsConfigContainer& GetSpecialRoadmapRewardsConfig() const override { return StageRewards; }
    const ChapterRewardsConfigContainer& GetRoadmapChapterRewardsConfig() const override { return ChapterRewards; }
    const ChapterRewardsConfigContainer& GetSpecialRoadmapChapterRewardsConfig() const override {
        return ChapterRewards;
    }
    const EventCalendarConfigContainer& GetEventCalendarConfigContainer() const override { return Calendar; }
    const CompetitionEventConfigContainer& GetCompetitionEventConfig() const override { return Competitions; }
    const StarBoxConfigContainer& GetStarBoxConfig() const override { return StarBox; }
    bool DebugEnabled() const override { return false; }

// Defines a getter that throws with its own name, so a test that reaches a document not filled
// here says which one. The return type is taken from the interface by decltype, so a use needs
// only the name, and the closing static_assert(true) takes the semicolon after it.
#define UNREAD(Getter)                                                                                                 \
    decltype(std::declval<INorvaConfigService&>().Getter()) Getter() const override {                                  \
        throw std::logic_error(#Getter " is not expected here");                                                       \
    }                                                                                                                  \
    static_assert(true)
    UNREAD(GetAdsConfig);
    UNREAD(GetMahjongConfig);
    UNREAD(GetEnergyConfig);
    UNREAD(GetServiceConfig);
    UNREAD(GetEnergyAdsConfig);
    UNREAD(GetBubbleAdsConfig);
    UNREAD(GetMultiplierConfig);
    UNREAD(GetDailyRewardConfig);
    UNREAD(GetMegaBoostersConfig);
    UNREAD(GetStorySpecialConfig);
    UNREAD(GetNotificationConfig);
    UNREAD(GetBackgroundConfig);
    UNREAD(GetComebackOfferConfig);
    UNREAD(GetComebackRewardConfig);
    UNREAD(GetSoloBasicEventConfig);
    UNREAD(GetTicketsRewardsConfig);
#undef UNREAD
};

/// No special story runs.
class NoSpecialStory final : public Story::IStorySpecialConfigService {
public:
    bool IsAvailable() override { return false; }
    bool IsRunning() override { return false; }
    bool IsEventEnded() override { return false; }
    bool IsOfferAvailable() override { return false; }
    bool IsStoryCompleted() override { return false; }
    TimeSpan PopupAutoRaisingLeftHours() const override { return {}; }
    TimeSpan PopupAutoRaisingFrequencyHours() const override { return {}; }
    const Core::Data::StorySpecialConfigContainer& Config() const override { return _config; }
    DateTime StartEventData() const override { return {}; }
    DateTime EndEventData() const override { return {}; }
    const std::optional<Core::Data::StorySpecialMapData>& CurrentData() const override { return _current; }

private:
    // Config and CurrentData return references, so the empty values behind them have to live as
    // long as the object.
    Core::Data::StorySpecialConfigContainer _config;
    std::optional<Core::Data::StorySpecialMapData> _current;
};

struct RecordedAnalytics final : Services::IAnalyticsService, Services::IContextAnalytics {
    std::vector<Platform::AnalyticsEvent> Events;

    // Events stay in the order of their delivery. Start does not clear them, so the list also
    // holds those of earlier launches in the same test.
    void Deliver(const Platform::AnalyticsEvent& event) override { Events.push_back(event); }
    Services::AnalyticsContext GetProgressContext(bool, std::optional<std::string>) const override { return {}; }
    Services::BoosterCounts GetBoostersCount() const override { return {}; }
};

/// The player's progress in a container of its own, over the shipped avatars and stories.
class ProgressFixture : public EngineFixture {
protected:
    ProgressFixture() {
        using Core::Services::StoryData;
        Clock::UseVirtual(DateTime(2030, 5, 6, 9), TimeSpan::FromHours(2));
        // The assets go into static members, which have to be set before Start installs the story.
        // The list needs two entries at least: the first serves as the default story and the
        // second as the special one.
        const auto stories = Assets::Load<StoryAssetsConfig>("story/story_assets")->StoryAssets;
        StoryData::MapperAsset = stories[0].MapperAsset;
        StoryData::RoadmapAsset = stories[0].RoadmapAsset;
        StoryData::SpecialMapperAsset = stories[1].MapperAsset;
        StoryData::SpecialRoadmapAsset = stories[1].RoadmapAsset;
    }
    // The members are static and would otherwise carry over into the next test of the process.
    ~ProgressFixture() override { Core::Services::StoryData::Clear(); }

    /// Drops everything but the preferences, and goes through the saves as the game's start does.
    void Start() {
        // There is none at the first call. Later the old container goes first, so that two
        // launches never work on the same preferences side by side.
        if (_container)
            _container->Dispose();
        // Work put off to the frame's end gets its turn here, before the new container reads the
        // saves.
        Loop::RunFrame();
        GameClock::Resume();
        Install();
        _container->Initialize();

        // Asked before the forced save below and kept, so that the save can't change the answer.
        // Setup belongs to the first launch alone: a restart must leave the player's resources as
        // they were saved.
        const bool isFirstLaunch = Get<IProgressService>()->IsFirstLaunch();
        Get<IHealthProgress>()->ForceLoadHealth(true);
        Get<IHealthProgress>()->ForceSaveHealth(true);
        if (isFirstLaunch)
            Get<Player::IPlayerResourcesService>()->Setup();
        // The version is set before the migration starts, and only when it differs from the saved
        // one.
        if (Get<IAppProgress>()->CurrentVersion() != _version)
            Get<IAppProgress>()->SetVersion(_version);
        // Taking the result finishes the migration here, so the roadmap and the avatars below
        // start from migrated data.
        Get<MigrationController>()->StartMigration().Result();
        Get<IStoryDefaultRoadmapProgress>()->InitializeProgress();
        Get<Player::IAvatarService>()->StartMigration();
    }

    template <class T>
    Ref<T> Get() const {
        // Resolves from the present container. A Ref taken before a Start belongs to the container
        // that was disposed, so a test has to ask again after each restart.
        return _container->Resolve<T>();
    }

    // A test may change it between two calls of Start to launch as another version.
    std::string _version = "1.0.0";
    Ref<ProgressDocuments> _documents = Make<ProgressDocuments>();
    Ref<RecordedAnalytics> _analytics = Make<RecordedAnalytics>();
    Ref<Container> _container;

private:
    void Install() {
        _container = Container::CreateRoot();
        const auto settings = Platform::PlatformSettings::Load();
        // Isolated before the platform's installer receives the settings, since the installer
        // works with what they hold by then.
        settings->Isolate();
        settings->AppVersion = _version;
        Platform::PlatformInstaller::Install(*_container, settings);
        // The same two objects are bound into each new container, so what a test filled in or
        // recorded stays across a restart.
        _container->BindInstance(_documents);
        _container->BindInstance(_analytics);
        _container->BindInstance(Assets::Load<Player::AvatarServiceConfig>(Player::AvatarServiceConfig::AssetPath));
        Player::PlayerInstaller::Install(*_container);
        _container->Bind<Server::NakamaService>();
        MigrationInstaller::Install(*_container);
        Core::Services::StoryProviderInstaller::Install(*_container);
        PlayerProgressInstaller::Install(*_container);
        Story::StoryInstaller::Install(*_container);
        _container->Bind<NoSpecialStory>();
        // Comes last, so that a derived fixture can build on the bindings above, and still before
        // Initialize, so that its own bindings are initialized with the rest.
        InstallMore(*_container);
    }

protected:
    /// For a fixture of a feature that builds on the progress.
    virtual void InstallMore(Container&) {}
};

}
