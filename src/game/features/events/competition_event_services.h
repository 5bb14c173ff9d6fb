/*
 * Declares the services that run a competition against simulated rivals: one serves the settings,
 * one keeps the rivals, one answers which competition runs and who stands where, and one scores
 * won levels. They share the stored progress through injection, and none has a field of its own
 * for the state of a competition. Injection goes one way: the config service takes the rivals'
 * service, and the event and score services take the config service. The rules for points,
 * resistance, order and names sit apart in small types, and those that depend on time get it as an
 * argument.
 */
#pragma once

#include "core/services/ftue_config_service.h"
#include "core/services/norva_config_service.h"
#include "game/features/events/competition_event_service.h"
#include "game/features/events/competition_kinds.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/event_progress.h"
#include "game/features/story/story_special.h"
#include "puzzle/api/game_services.h"
#include "puzzle/api/multiplier_config_service.h"
#include "puzzle/api/progress.h"
#include "runtime/container.h"
#include "runtime/inject.h"

namespace Pelagrin::Game::Features::Events {

// One row of the leaderboard. The profile is fixed at construction, while the place, cups, last
// cup's time and bundle come later, so a row is complete only after its setters have run.
class CompetitionMember final : public Core::Services::ICompetitionMember {
public:
    explicit CompetitionMember(Ref<Core::Services::IProfile> profile) : _profile(std::move(profile)) {}

    Ref<Core::Services::IProfile> Profile() const override { return _profile; }
    int Place() const override { return _place; }
    void SetPlace(int place) override { _place = place; }
    int CupsCount() const override { return _cupsCount; }
    void SetCupsCount(int count) override { _cupsCount = count; }
    DateTime LastAddedCupDateTime() const override { return _lastAddedCup; }
    void SetLastAddedCupDateTime(DateTime time) override { _lastAddedCup = time; }
    // Returns a reference to the member's own bundle, so a later SetResourceBundle changes what an
    // earlier caller sees through it. Copy the bundle to keep the old one.
    const Core::ResourceSystem::ResourceBundle& ResourceBundle() const override { return _bundle; }
    void SetResourceBundle(Core::ResourceSystem::ResourceBundle bundle) override { _bundle = std::move(bundle); }

private:
    Ref<Core::Services::IProfile> _profile;
    // 0 stands for not placed yet, since ScrollSorter counts from 1.
    int _place = 0;
    int _cupsCount = 0;
    DateTime _lastAddedCup;
    Core::ResourceSystem::ResourceBundle _bundle;
};

/// The behaviour of one simulated rival over its saved data.
struct BotRules {
    // The functions here that take a BotData get it by reference and hold nothing between calls,
    // so whatever must last has to be written into it.
    static void SetupStartedPoints(ProgressSystem::BotData& bot, int maximumStartPoints, DateTime now);
    static void UpdateProgress(ProgressSystem::BotData& bot, int minimumTimePoints, int maximumTimePoints,
                               const std::vector<float>& resistanceForSession, DateTime sessionStart,
                               DateTime currentTime, DateTime endSession);
    /// Counts the points whose moments have come: the score, and the moment of the last one counted now.
    static std::pair<int, DateTime> ProgressStatus(ProgressSystem::BotData& bot, DateTime currentTime);
    static float NotInvolvedResistance(float resistance);
    static void GenerateIncrementalPoints(ProgressSystem::BotData& bot, int minimum, int maximum, DateTime startTime,
                                          DateTime endTime, float playerResistance);
};

struct ResistanceCalculate {
    /// One factor for each hour from the start up to and with `totalHours`.
    static std::vector<float> CalculateAllResistanceForSession(DateTime startChampionshipSession, int totalHours,
                                                               DateTime playerWinTimeline, float oddsForWinning,
                                                               int pointsCount);
};

// The vector comes by value, so the caller's order stays as it was. The Refs still point to the
// same members, so places written here show on the caller's objects too.
struct ScrollSorter {
    /// Most points first, then the earlier last point; the player leads every tie. Numbers the places from 1.
    static std::vector<Ref<Core::Services::ICompetitionMember>>
    Sort(std::vector<Ref<Core::Services::ICompetitionMember>> members);
};

/// Rival names: from a list, now and then with digits or a sobriquet.
class NameGenerator {
public:
    static constexpr std::string_view NamesPath = "events/competitions/names.json";
    static constexpr std::string_view SobriquetPath = "events/competitions/sobriquets.json";

    NameGenerator();
    NameGenerator(std::vector<std::string> names, std::vector<std::string> sobriquets)
        : _namesList(std::move(names)), _sobriquets(std::move(sobriquets)) {}

    std::string GetName() const;
    /// A name that none of `taken` has, drawn again as often as it takes; a short list gets digits.
    std::string GetDistinctName(const std::vector<std::string>& taken) const;
    static std::string AddNumbers(std::string randomName, int numbersCount);

private:
    // GetName and GetDistinctName are const, so drawing a name doesn't use it up and the same one
    // can come again. That is why GetDistinctName has to be told which names are taken.
    std::vector<std::string> _namesList;
    std::vector<std::string> _sobriquets;
};

// Gets the BotConfig as an argument instead of injecting the config service. The config service
// already injects this one, so an injection back would tie the two in a circle.
class CompetitionEventBotsService final : public ICompetitionEventBotsService {
public:
    void BotsCheck(const Core::Data::BotConfig& config) override;
    bool NeedHardBotsConfig(int afterLevel) const override;
    void BotsInitialize(Ref<ProgressSystem::CompetitionEventLeaderboardData> data,
                        const Core::Data::BotConfig& config) override;
    // The caller passes the time, so one pass can measure all rivals against the same moment.
    void BotsUpdate(DateTime currentTime, ProgressSystem::CompetitionEventLeaderboardData& data,
                    const Core::Data::BotConfig& config) override;

private:
    Inject<Player::IAvatarService> _avatarService;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
};

class CompetitionEventConfigService final : public ICompetitionEventConfigService, public IInitializable {
public:
    /// Says which kinds the settings leave out.
    void Initialize() override;
    bool HasSettings(Core::Data::EventId kind) const override;
    const Core::Data::BotConfig& BotConfig() const override;
    const Core::Data::CompetitionPrepareConfig& GetPrepareConfig() const override;
    const Core::Data::LeaderboardCompetitionConfig& GetLeaderboardConfig() const override;
    // The level gate comes from the FTUE settings, while the switch below comes from the
    // competitions' own container, so the two are changed in different places.
    int UnlockAfterLevel() const override { return _ftueConfigService->ShowCompetitionEventAfterLevel(); }
    bool IsEnabledFeature() const override { return Config().IsFeatureEnabled; }
    bool IsFeatureAvailable() const override;
    const std::vector<Core::ResourceSystem::ResourceBundle>& ResourceBundles() const override;

private:
    // Asks the config service again on each call and keeps no copy, so new settings count from the
    // next call on.
    const Core::Data::CompetitionEventConfigContainer& Config() const {
        return _configService->GetCompetitionEventConfig();
    }
    const Core::Data::CompetitionConfig& Tracked() const;

    Inject<CompetitionKinds> _kinds;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<Core::Services::INorvaConfigService> _configService;
    Inject<Mahjong::API::IMahjongLevelProgress> _mahjongLevelProgress;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
    Inject<Story::IStorySpecialConfigService> _storySpecialConfigService;
    Inject<ICompetitionEventBotsService> _competitionEventBotsService;
};

class CompetitionEventService final : public ICompetitionEventService {
public:
    bool CanGiveStartReward() override;
    void UpdateLeaderboardData() override;
    // The pair has no names, so its order matters: the competition button draws the final result
    // when the second value is true.
    std::pair<bool, bool> GetEventAvailable() override;
    Core::Data::EventResponse GetAvailableEvent() override;
    Core::Data::EventResponse TrackedEvent() override;
    void KeepTrackedEnd() override;
    // Not every caller wants the list: the competition button calls this at its start, drops the
    // result and then reads the place from the stored progress.
    std::vector<Ref<Core::Services::ICompetitionMember>> GetLeaderboardMembers() override;
    void RunUpdateTimer(std::shared_ptr<DisposableGroup> group, DateTime startDate, DateTime endDate) override;

private:
    /// The first competition, in the order of the kinds, that runs and has its settings.
    Core::Data::EventResponse FirstRunning();
    /// The tracked competition while it runs, and whether the player's points hold it where the calendar of the zone
    /// of the moment does not place it, or sooner ends it.
    std::pair<Core::Data::EventResponse, bool> Tracked();

    Inject<CompetitionKinds> _kinds;

    Inject<Player::IProfileService> _profileService;
    Inject<ProgressSystem::ICompetitionEventProgress> _progress;
    Inject<Mahjong::API::IMahjongLevelProgress> _mahjongProgress;
    Inject<Core::Services::IEventCalendarService> _eventCalendarService;
    Inject<ICompetitionEventConfigService> _configService;
    Inject<ICompetitionEventBotsService> _competitionEventBotsService;
};

class CompetitionEventScoreService final : public Mahjong::API::ICompetitionEventScoreService {
public:
    // Goes through Score, so both entries share one rule. The kind is read at the moment of the
    // call, so a level scores for the competition stored when its result arrives, not the one
    // stored when the level began.
    int GetScore(const Mahjong::API::SessionResult& result) override { return Score(StoredKind(), result); }
    int Score(Core::Data::EventId kind, const Mahjong::API::SessionResult& result) override;
    // Can be None; the competition button tests the same stored value for that before it draws.
    Core::Data::EventId StoredKind() const override { return _competitionEventProgress->GetEventType(); }
    std::string InfoBlockOf(Core::Data::EventId kind) const override;

private:
    Inject<CompetitionKinds> _kinds;
    Inject<Mahjong::API::IMultiplierConfigService> _multiplierConfigService;
    Inject<ProgressSystem::ICompetitionEventProgress> _competitionEventProgress;
    Inject<ICompetitionEventConfigService> _competitionEventConfigService;
};

struct CompetitionEventServicesInstaller {
    static void Install(Container& container);
};

}
