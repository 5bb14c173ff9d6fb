/*
 * Decides which competition runs, simulates its rivals and ranks them with the player. The state
 * shared by these services is the leaderboard record in the player's progress. After a win,
 * `UpdateLeaderboardData` creates or repairs the rivals, then `GetLeaderboardMembers` plans their
 * points hour by hour, pays out those whose moment has come, sorts everybody, saves the record and
 * announces the player's place. Planning and paying are separate steps, so a rival's score grows
 * with the clock and not with the calls.
 */
#include "game/features/events/competition_event_services.h"

#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "engine/assets/assets.h"
#include "game/features/events/competition_event_hooks.h"
#include "game/features/events/competition_event_signals.h"
#include "runtime/math.h"
#include "runtime/random.h"
#include "runtime/saturating.h"
#include "runtime/streams.h"

#include "game/installers/installer_registry.h"
#include <algorithm>
#include <cmath>

namespace Pelagrin::Game::Features::Events {

using namespace Core::Data;
using Core::Network::NetworkTime;
using Core::Services::ICompetitionMember;
using ProgressSystem::BotData;
using ProgressSystem::CompetitionEventLeaderboardData;

namespace {

// The upper bound is excluded: `Draw(1, 3)` gives 1 or 2.
int Draw(int min, int maxExclusive) {
    return Random::Shared().Range(min, maxExclusive);
}

// Drops the started hour: 2 h 50 min gives 2.
int TruncatedHours(TimeSpan span) {
    return TruncateToInt(span.TotalHours());
}

}

void BotRules::SetupStartedPoints(BotData& bot, int maximumStartPoints, DateTime now) {
    // Rivals of the other types start without points.
    if (bot.BotsInvolveType != BotsInvolveType::Involved)
        return;
    const int count = Draw(0, maximumStartPoints);
    for (int point = 0; point < count; ++point) {
        ++bot.BotScore;
        bot.IncrementalTimePoints.push_back({now});
    }
}

// Plans a rival's points for the hours not planned yet, the running one included. In a session of
// 48 hours, a first call after 2.5 hours plans hours 0, 1 and 2 and stores 3; a second call after
// 2.9 hours adds nothing, and one after 3.1 hours plans hour 3. Points may therefore lie in the
// future, where `ProgressStatus` leaves them until they are due. The bound `total - 1` keeps the
// last planned hour inside the session.
void BotRules::UpdateProgress(BotData& bot, int minimumTimePoints, int maximumTimePoints,
                              const std::vector<float>& resistanceForSession, DateTime sessionStart,
                              DateTime currentTime, DateTime endSession) {
    const double total = (endSession - sessionStart).TotalHours();
    const int elapsed = TruncatedHours(currentTime - sessionStart);
    if (total < bot.LastHourWasCalculate)
        return;
    for (int hour = bot.LastHourWasCalculate; hour < elapsed + 1 && hour <= total - 1; ++hour) {
        float factor = 1;
        // The factor is that of the hour before, so a win of the player speeds the rivals up in
        // the next hour: hour 5 reads index 4. Hours 0 and 1 both read index 0, and hours past the
        // list take its last factor.
        if (!resistanceForSession.empty())
            factor = resistanceForSession[std::min<size_t>(std::max(0, hour - 1), resistanceForSession.size() - 1)];
        switch (bot.BotsInvolveType) {
        case BotsInvolveType::Involved:
            break;
        case BotsInvolveType::NotInvolved:
            factor = NotInvolvedResistance(factor);
            break;
        case BotsInvolveType::Leaved:
            // A factor of zero makes the count below zero points, yet the hour still counts as
            // planned.
            factor = 0;
            break;
        }
        GenerateIncrementalPoints(bot, minimumTimePoints, maximumTimePoints, sessionStart.AddHours(hour),
                                  sessionStart.AddHours(hour + 1), factor);
    }
    // A clock set back must not hand out the same hours twice.
    bot.LastHourWasCalculate = std::max(bot.LastHourWasCalculate, elapsed + 1);
}

// Moves the due moments from the plan into the score and returns the score with the moment of a
// point just paid. When nothing was due, that moment is the default one.
std::pair<int, DateTime> BotRules::ProgressStatus(BotData& bot, DateTime currentTime) {
    DateTime last;
    auto& moments = bot.IncrementalTimePoints;
    // The counting inside the predicate relies on `remove_if` applying it exactly once to each
    // element.
    const auto due = std::ranges::remove_if(moments, [&](const SerializableDateTime& moment) {
        if (moment.Data > currentTime)
            return false;
        bot.BotScore = std::min(Saturating::Add(bot.BotScore, 1), CompetitionEventLeaderboardData::MostPoints);
        last = moment.Data;
        return true;
    });
    // Without this the paid moments would stay in the list and be paid again at the next call.
    moments.erase(due.begin(), due.end());
    return {bot.BotScore, last};
}

// Slows a rival down at random. A factor of 1 draws from 0 to 99 and so gives 0.5 every time; a
// factor of 3 draws from 0 to 299 and gives 0.5, 1 or 2 with equal chance. The division is of
// integers, which makes the steps whole.
float BotRules::NotInvolvedResistance(float resistance) {
    const int draw = Draw(0, TruncateToInt(double{resistance} * 100));
    return draw < 100 ? 0.5F : static_cast<float>(draw / 100);
}

void BotRules::GenerateIncrementalPoints(BotData& bot, int minimum, int maximum, DateTime startTime, DateTime endTime,
                                         float playerResistance) {
    // The player's points speed the rival up without end; its hour holds no more than a rival can win in one.
    const int count = std::min(TruncateToInt(static_cast<float>(Draw(minimum, maximum)) * playerResistance),
                               CompetitionEventLeaderboardData::MostPointsAnHour + 1);
    // For a slot of one hour this is 60, and the draw below ends at 59, so a point stays inside
    // its own hour. Within the hour the moments are in no order.
    const int minutes = TruncateToInt((endTime - startTime).TotalMinutes());
    // Starting at 1 adds one point fewer than `count`: a draw of 4 with a factor of 2 gives 8,
    // hence 7 points. That is why the cap above carries one extra. A count of 0 or 1 adds none.
    for (int point = 1; point < count; ++point)
        bot.IncrementalTimePoints.push_back({startTime.AddMinutes(Draw(0, minutes))});
}

// One factor for each hour from 0 to `totalHours`, both included, so the list holds at least one
// even for a negative total. An hour counts as scored when the player's last saved progress falls
// in it: with odds of 0.1 and 20 points its factor is 3, while the others stay at 1.
std::vector<float> ResistanceCalculate::CalculateAllResistanceForSession(DateTime startChampionshipSession,
                                                                         int totalHours, DateTime playerWinTimeline,
                                                                         float oddsForWinning, int pointsCount) {
    std::vector<float> factors;
    for (int hour = 0; hour <= std::max(0, totalHours); ++hour) {
        const DateTime from = startChampionshipSession.AddHours(hour);
        // Both ends are included, so progress saved exactly two hours after the start lifts hour 1
        // and hour 2.
        const bool scored = from <= playerWinTimeline && playerWinTimeline <= from.AddHours(1);
        factors.push_back(scored ? 1 + oddsForWinning * static_cast<float>(pointsCount) : 1.0F);
    }
    return factors;
}

// Ranks by cups, highest first. Among equal cups the local player leads, and the rest go by the
// time of their last cup, earliest first. It works on groups of equal cups: collect, order inside,
// order the groups, then number the members through.
std::vector<Ref<ICompetitionMember>> ScrollSorter::Sort(std::vector<Ref<ICompetitionMember>> members) {
    std::vector<std::pair<int, std::vector<Ref<ICompetitionMember>>>> groups;
    while (!members.empty()) {
        // Copied, because the member it comes from is erased by the predicate's pass below.
        const int cups = members.front()->CupsCount();
        auto& group = groups.emplace_back(cups, std::vector<Ref<ICompetitionMember>>{}).second;
        std::erase_if(members, [&](const Ref<ICompetitionMember>& member) {
            if (member->CupsCount() != cups)
                return false;
            group.push_back(member);
            return true;
        });
    }
    for (auto& [cups, group] : groups) {
        // The comparison looks reversed, but the inner loop starts at 0 and not at `i + 1`; over
        // the full range this exchange ends with the earliest first. Shortening the inner loop
        // would turn the order round. The same holds for the groups below, which end with the most
        // cups first.
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = 0; j < group.size(); ++j)
                if (group[i]->LastAddedCupDateTime() < group[j]->LastAddedCupDateTime())
                    std::swap(group[i], group[j]);
        // The player goes to the front of the group whatever the time of the last cup, and the
        // member that stood there takes the player's old slot.
        const auto player = std::ranges::find_if(
            group, [](const auto& member) { return member->Profile() && member->Profile()->IsLocalPlayerProfile(); });
        if (player != group.end())
            std::iter_swap(group.begin(), player);
    }
    for (size_t i = 0; i < groups.size(); ++i)
        for (size_t j = 0; j < groups.size(); ++j)
            if (groups[j].first < groups[i].first)
                std::swap(groups[i], groups[j]);

    std::vector<Ref<ICompetitionMember>> sorted;
    for (auto& [cups, group] : groups)
        for (auto& member : group) {
            // Places start at 1 and are not shared: cups of 9, 7 and 7 give places 1, 2 and 3.
            member->SetPlace(static_cast<int>(sorted.size()) + 1);
            sorted.push_back(member);
        }
    return sorted;
}

// Reads and parses both lists at each construction, so one generator should serve a whole batch of
// names, as in `BotsInitialize`.
NameGenerator::NameGenerator()
    : NameGenerator(FromJsonText<std::vector<std::string>>(Assets::ReadText(NamesPath)),
                    FromJsonText<std::vector<std::string>>(Assets::ReadText(SobriquetPath))) {}

// Half of the names stay plain. Of the others, a name longer than 7 gets one digit, one of 4 to 7
// gets one to three digits, and a shorter one gets a sobriquet in front.
std::string NameGenerator::GetName() const {
    std::string name = Random::Shared().Pick(_namesList);
    if (Draw(1, 3) == 1)
        return name;
    if (name.size() > 3)
        return AddNumbers(name, name.size() > 7 ? 1 : Draw(1, 4));
    return Random::Shared().Pick(_sobriquets) + name;
}

// The first name counts as one of the 64 draws. If all of them are taken, digits are added until
// the name is free; this ends, since the name grows with each round and the list does not.
std::string NameGenerator::GetDistinctName(const std::vector<std::string>& taken) const {
    constexpr int Draws = 64;
    const auto isFree = [&](const std::string& name) { return std::ranges::find(taken, name) == taken.end(); };
    std::string name = GetName();
    for (int draw = 1; draw < Draws && !isFree(name); ++draw)
        name = GetName();
    while (!isFree(name))
        name = AddNumbers(name, 1);
    return name;
}

// Puts the number in front, inside or at the end, with equal chance.
std::string NameGenerator::AddNumbers(std::string randomName, int numbersCount) {
    const int mode = Draw(1, 4);
    // The smallest number with that many digits, which rules out leading zeros: three digits give
    // 100, and the draw then runs from 100 to 999.
    int low = 1;
    for (int digit = 1; digit < numbersCount; ++digit)
        low *= 10;
    const std::string number = std::to_string(Draw(low, low * 10));
    if (mode == 1)
        return number + randomName;
    if (mode == 3)
        return randomName + number;
    // Each digit finds its own place between the first and the last character, so the digits may
    // end up apart and in another order. This needs a name of at least two characters.
    for (const char digit : number)
        randomName.insert(static_cast<size_t>(Draw(1, static_cast<int>(randomName.size()))), 1, digit);
    return randomName;
}

void CompetitionEventBotsService::BotsCheck(const BotConfig& config) {
    const auto data = _competitionEventProgress->GetLeaderboardData();
    // One rival without a profile is enough to replace them all, with the scores they had. An
    // empty list passes the test and stays empty; `UpdateLeaderboardData` fills that one.
    if (std::ranges::any_of(data->BotMembers, [](const auto& bot) { return !bot.data.Profile; })) {
        Log::Feature::Warn("Bots are destroyed. I create new ones.");
        BotsInitialize(data, config);
    }
}

bool CompetitionEventBotsService::NeedHardBotsConfig(int afterLevel) const {
    // Reaching the number is enough: with `afterLevel` 5 the fifth win within the window already
    // asks for the hard settings.
    return _competitionEventProgress->GetCompletedLevelsForUpdateBots() >= afterLevel;
}

// Replaces the rivals with one for each entry of `InvolveTypes`, then saves the record. The
// player's points and the session dates in `data` are left as they are, so the caller sets them
// first.
void CompetitionEventBotsService::BotsInitialize(Ref<CompetitionEventLeaderboardData> data, const BotConfig& config) {
    const NameGenerator names;
    const auto avatars = _avatarService->GetAllAvailableAvatars();
    const DateTime now = NetworkTime::GetLocalTime();
    data->BotMembers.clear();
    std::vector<std::string> taken;
    for (const BotsInvolveType type : config.InvolveTypes) {
        auto profile = Make<Player::Profile>();
        // The name is drawn against the list before it joins it, so no two rivals of a batch share
        // one.
        profile->SetNickname(taken.emplace_back(names.GetDistinctName(taken)));
        if (!avatars.empty())
            profile->SetAvatarID(Random::Shared().Pick(avatars).AvatarMeta.id);
        auto& bot = data->BotMembers.emplace_back().data;
        bot.Profile = profile;
        bot.BotsInvolveType = type;
        BotRules::SetupStartedPoints(bot, config.StartingMahjongLevelForGenerateSelfBranch, now);
    }
    _competitionEventProgress->SetLeaderboardData(data);
}

void CompetitionEventBotsService::BotsUpdate(DateTime currentTime, CompetitionEventLeaderboardData& data,
                                             const BotConfig& config) {
    // After the end nothing more is planned; points planned earlier are still paid by
    // `ProgressStatus`.
    if (NetworkTime::GetLocalTime() >= data.EndChampionshipSessionDate.Data)
        return;
    Log::Feature::Info("Update bots for leaderboard");
    const DateTime start = data.StartChampionshipSessionDate.Data;
    // The player's own total feeds the factors, so the more points the player has, the faster the
    // rivals gain after a win.
    const auto factors = ResistanceCalculate::CalculateAllResistanceForSession(
        start, TruncatedHours(currentTime - start), data.LastSavedProgressTime.Data, config.OddsForWinning,
        data.PointsCount);
    for (auto& bot : data.BotMembers)
        BotRules::UpdateProgress(bot.data, config.MinimumTimePoints, config.MaximumTimePoints, factors, start,
                                 currentTime, data.EndChampionshipSessionDate.Data);
}

void CompetitionEventConfigService::Initialize() {
    if (!IsEnabledFeature())
        return;
    // A kind without settings is merely reported here; it is `HasSettings` that keeps it from
    // running.
    for (const CompetitionKind& kind : _kinds->Kinds)
        if (!Config().Find(kind.ConfigContainer))
            Log::Event::Warn("Competition {0} does not run: the settings hold no {1}", kind.EventType,
                             kind.ConfigContainer);
}

bool CompetitionEventConfigService::HasSettings(EventId kind) const {
    const CompetitionKind* record = _kinds->Find(kind);
    return record && Config().Find(record->ConfigContainer);
}

// The settings behind the getters below, looked up anew at each call because the tracked kind can
// change. Check that a competition is tracked before calling any of them.
const CompetitionConfig& CompetitionEventConfigService::Tracked() const {
    if (const CompetitionKind* kind = _kinds->Find(_competitionEventProgress->GetEventType()))
        if (const CompetitionConfig* config = Config().Find(kind->ConfigContainer))
            return *config;
    Log::Event::Error("Event not available");
    throw std::logic_error("No competition is tracked");
}

const BotConfig& CompetitionEventConfigService::BotConfig() const {
    const auto& leaderboard = Tracked().LeaderboardCompetitionConfig;
    // Chosen at each call, so the rivals can turn harder, or easier again, in the middle of a
    // competition as the count of wins changes.
    return _competitionEventBotsService->NeedHardBotsConfig(leaderboard.LevelToUpdateBotConfig)
               ? leaderboard.HardBotConfig
               : leaderboard.EasyBotConfig;
}

const CompetitionPrepareConfig& CompetitionEventConfigService::GetPrepareConfig() const {
    return Tracked().CompetitionPrepareConfig;
}

const LeaderboardCompetitionConfig& CompetitionEventConfigService::GetLeaderboardConfig() const {
    return Tracked().LeaderboardCompetitionConfig;
}

bool CompetitionEventConfigService::IsFeatureAvailable() const {
    return IsEnabledFeature() && _mahjongLevelProgress->LevelNumber() >= UnlockAfterLevel();
}

const std::vector<Core::ResourceSystem::ResourceBundle>& CompetitionEventConfigService::ResourceBundles() const {
    const auto& rewards = GetLeaderboardConfig().RewardConfig;
    // While the special story runs, the prizes are the bundles with tickets.
    return _storySpecialConfigService->IsRunning() ? rewards.ResourceTicketsBundles : rewards.ResourceBundles;
}

EventResponse CompetitionEventService::FirstRunning() {
    // The order of the list is the priority: of two kinds running at once the earlier one is
    // returned.
    for (const CompetitionKind& kind : _kinds->Kinds) {
        // A kind without settings must not be chosen, since the settings getters throw once it is
        // tracked.
        if (!_configService->HasSettings(kind.EventType))
            continue;
        if (EventResponse response = _eventCalendarService->CheckAvailableCompetitionEvent(kind.EventType);
            response.Available)
            return response;
    }
    return {};
}

EventResponse CompetitionEventService::TrackedEvent() {
    return Tracked().first;
}

// The tracked competition, and whether the player's points hold it beyond what the calendar says.
// The pair is empty when nothing is tracked or the kind has no settings.
std::pair<EventResponse, bool> CompetitionEventService::Tracked() {
    const EventId kind = _progress->GetEventType();
    if (kind == EventId::None || !_configService->HasSettings(kind))
        return {};
    EventResponse here = _eventCalendarService->CheckAvailableCompetitionEvent(kind);
    // The calendar may already report a later occurrence of the same kind; its id differs, and it
    // must not pass for the tracked one.
    if (!here.Available || here.EventID != _progress->GetEventId())
        here = {};
    // The calendar places an occurrence on the days of the zone, so that after a move of zone it may place it later,
    // sooner or not now; the points won go on counting for it until the latest end it had where the player stood.
    const auto board = _progress->GetLeaderboardData();
    const DateTime heldTo = board->EndChampionshipSessionDate.Data;
    // With a saved end of 20:00 and some points won, a calendar end of 22:00 is used as it is,
    // while one of 18:00, or none, holds the competition until 20:00. Without points, or from
    // 20:00 on, the calendar alone decides.
    if (board->PointsCount <= 0 || NetworkTime::GetLocalTime() >= heldTo || (here.Available && here.EndDate >= heldTo))
        return {here, false};
    return {{.Available = true,
             .EventID = _progress->GetEventId(),
             .EventType = kind,
             .StartDate = here.Available ? here.StartDate : board->StartChampionshipSessionDate.Data,
             .EndDate = heldTo},
            true};
}

void CompetitionEventService::KeepTrackedEnd() {
    const auto [tracked, held] = Tracked();
    const auto board = _progress->GetLeaderboardData();
    // The saved end moves only later. A held competition is left out because its end is the saved
    // one already.
    if (!tracked.Available || held || board->PointsCount <= 0 ||
        tracked.EndDate <= board->EndChampionshipSessionDate.Data)
        return;
    board->EndChampionshipSessionDate = {tracked.EndDate.WithKind(DateTimeKind::Local)};
    _progress->SetLeaderboardData(board);
}

EventResponse CompetitionEventService::GetAvailableEvent() {
    // Of the competitions that run here the first kind wins; one that the player's points hold goes on before them.
    if (auto [tracked, held] = Tracked(); held)
        return tracked;
    EventResponse response = FirstRunning();
    if (!response.Available)
        Log::Event::Error("Nothing events available");
    return response;
}

// A result waits when the tracked competition no longer runs and the player had reached the goal.
// With a goal of 10, 12 points give `{false, true}` even if another competition runs, so the
// result comes first; 8 points have no result to show, and the answer is whether another one runs.
std::pair<bool, bool> CompetitionEventService::GetEventAvailable() {
    if (!_configService->IsEnabledFeature() || _mahjongProgress->LevelNumber() < _configService->UnlockAfterLevel())
        return {false, false};
    const EventResponse current = GetAvailableEvent();
    if (_progress->GetEventType() == EventId::None)
        return {current.Available, false};
    if (_progress->GetEventId() == current.EventID)
        return {true, false};
    if (_progress->GetLeaderboardData()->PointsCount < _configService->GetPrepareConfig().GoalCount)
        return {current.Available, false};
    return {false, true};
}

bool CompetitionEventService::CanGiveStartReward() {
    // The test for a tracked kind stands before the goal is read, as reading the goal throws when
    // nothing is tracked.
    return _configService->IsFeatureAvailable() && _progress->GetEventType() != EventId::None &&
           !_progress->IsPrepareRewardClaimed() &&
           _progress->GetLeaderboardData()->PointsCount >= _configService->GetPrepareConfig().GoalCount;
}

void CompetitionEventService::UpdateLeaderboardData() {
    const auto data = _progress->GetLeaderboardData();
    const DateTime now = NetworkTime::GetLocalTime();
    const EventResponse running = TrackedEvent();
    // With no running competition the session ends at once, and `BotsUpdate` then plans no points
    // for the new rivals.
    const DateTime end = running.Available ? running.EndDate : now;
    if (!data->BotMembers.empty()) {
        _competitionEventBotsService->BotsCheck(_configService->BotConfig());
    } else {
        // A board without rivals starts afresh: only the player's points are carried over, and
        // `BotsInitialize` saves it.
        auto fresh = Make<CompetitionEventLeaderboardData>();
        fresh->PointsCount = data->PointsCount;
        fresh->LastSavedProgressTime = {now};
        fresh->StartChampionshipSessionDate = {now};
        // The calendar's dates are the wall clock of the zone; kept as the moment, as a move of zone finds it.
        fresh->EndChampionshipSessionDate = {end.WithKind(DateTimeKind::Local)};
        _competitionEventBotsService->BotsInitialize(fresh, _configService->BotConfig());
    }
    // Called for its effects: it moves the rivals on, saves the places and announces the player's.
    GetLeaderboardMembers();
}

// More than a getter: each call pays the rivals' due points, saves the record and shifts the
// player's saved places.
std::vector<Ref<ICompetitionMember>> CompetitionEventService::GetLeaderboardMembers() {
    const DateTime now = NetworkTime::GetLocalTime();
    // While a result waits, the rivals are neither repaired nor given new points.
    if (!GetEventAvailable().second) {
        _competitionEventBotsService->BotsCheck(_configService->BotConfig());
        _competitionEventBotsService->BotsUpdate(now, *_progress->GetLeaderboardData(), _configService->BotConfig());
    }
    const auto data = _progress->GetLeaderboardData();
    std::vector<Ref<ICompetitionMember>> members;
    for (auto& bot : data->BotMembers) {
        auto member = Make<CompetitionMember>(bot.data.Profile);
        // Needs the saved rival itself and not a copy, since it changes the score and the plan.
        const auto [score, last] = BotRules::ProgressStatus(bot.data, now);
        member->SetCupsCount(score);
        member->SetLastAddedCupDateTime(last);
        members.push_back(member);
    }
    auto player = Make<CompetitionMember>(_profileService->GetProfile());
    player->SetCupsCount(data->PointsCount);
    player->SetLastAddedCupDateTime(data->LastSavedProgressTime.Data);
    members.push_back(player);
    members = ScrollSorter::Sort(std::move(members));
    // The rivals' counted points are saved with the places.
    _progress->SetLeaderboardData(data);
    for (const auto& member : members) {
        if (member->Profile() && member->Profile()->IsLocalPlayerProfile()) {
            // Listeners get the new place while the progress still holds the old one. The old
            // place is kept before it is overwritten: a move from 5 to 3 leaves 5 as previous and
            // 3 as current, and another call without a move makes both 3.
            OnChangeLeaderboardPosition.Invoke(member->Place());
            _progress->SetPreviousLeaderboardPosition(_progress->GetLeaderboardPosition());
            _progress->SetLeaderboardPosition(member->Place());
            break;
        }
    }
    return members;
}

void CompetitionEventService::RunUpdateTimer(std::shared_ptr<DisposableGroup> group, DateTime startDate,
                                             DateTime endDate) {
    // The tick holds the group and the group holds the timer, so the group must be disposed to let
    // go of them: by the end of the countdown, or earlier by whoever owns it.
    const auto tick = [this, group, startDate, endDate] {
        const auto [isOver, left] = CountdownAt(startDate, endDate, NetworkTime::GetUtcTime());
        OnTimerUpdated.Invoke(isOver, left);
        if (isOver)
            group->Dispose();
    };
    // The first tick comes inside this call, so an ended countdown is added to a group already disposed.
    group->Add(Interval(0.2F, {this, tick}, FirstTick::AtOnce, TimeKind::Real));
}

// Zero for an unknown kind, for one that is not tracked and while the feature is unavailable. A
// kind with an entity key scores what the session counted under that key; the others score the
// current multiplier, by the level's difficulty when the session has a payload.
int CompetitionEventScoreService::Score(EventId kind, const Mahjong::API::SessionResult& result) {
    const CompetitionKind* record = _kinds->Find(kind);
    if (!record || !_competitionEventConfigService->IsFeatureAvailable() ||
        _competitionEventProgress->GetEventType() != kind)
        return 0;
    if (!record->EntityKey.empty())
        return result.GetEntity(record->EntityKey);
    return result.Payload ? _multiplierConfigService->CurrentMultiplier(result.Payload->LevelDifficulty())
                          : _multiplierConfigService->CurrentMultiplier();
}

std::string CompetitionEventScoreService::InfoBlockOf(EventId kind) const {
    const CompetitionKind* record = _kinds->Find(kind);
    // An unknown kind gives an empty name.
    return record ? record->InfoBlock : std::string();
}

void CompetitionEventServicesInstaller::Install(Container& container) {
    using namespace CompetitionEventSignals;
    InstallSignalSync<EventClosed>(container);
    InstallSignalSync<ClaimClicked>(container);
    InstallSignalSync<AddPointDebug>(container);
    InstallSignalSync<CloseEventDebug>(container);
    InstallSignalSync<EventManualClosed>(container);
    InstallSignalSync<LeaderboardStageDebug>(container);
    InstallSignalSync<EventResourceFlyCompleted>(container);
    InstallSignalAsync<CompetitionEnded>(container);
    InstallSignalAsync<LeaderboardOpened>(container);
    InstallSignalAsync<CompetitionReward>(container);
    InstallSignalAsync<CompetitionStarted>(container);
    InstallSignalAsync<CompetitionActivated>(container);
    // A kind runs only with a record in this asset and settings in the configuration;
    // `HasSettings` asks for both.
    InstallRegistry(container, Assets::LoadConfig(CompetitionKinds::AssetPath));
    InstallService<CompetitionEventService>(container);
    InstallService<CompetitionEventBotsService>(container);
    InstallService<CompetitionEventScoreService>(container);
    InstallService<CompetitionEventConfigService>(container);
    InstallService<CompetitionEventScoreRule>(container);
    InstallService<CompetitionEventBotsUpdaterRule>(container);
}

REGISTER_INSTALLER(Features, CompetitionEventServicesInstaller, SoloBasicEventInstaller);

}
