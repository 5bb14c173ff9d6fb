/*
 * Decides whether the special story is open to the player, from the configured entries, the
 * chapters already done and the clock. `Initialize()` takes a copy of the configuration and drops
 * the entries that cannot run. `IsAvailable()` is the centre: it picks an entry, works out its
 * window in the current month and stores both. `IsRunning()`, `IsOfferAvailable()` and the date
 * getters read those stored values, so they are only as fresh as the last `IsAvailable()` call
 * that got that far.
 */
#include "game/features/story/special/special_config_service.h"

#include "core/logging/log.h"
#include "core/network/network_time.h"
#include "core/services/event_calendar_service.h"
#include "core/services/norva_config_service.h"
#include "core/services/story_provider.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/records/roadmap_records.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/shop/shop_service.h"
#include "game/installers/installer_registry.h"
#include "runtime/format.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::Story {

using Core::Data::StorySpecialMapData;
using Core::Data::StoryType;

namespace {

DateTime Now() {
    return Core::Network::NetworkTime::GetLocalTime();
}

bool HasChapter(const Core::Data::Roadmap* roadmap, const std::string& chapterId) {
    // A null roadmap has no chapters, so without a special roadmap each entry fails this check and
    // is left out.
    return roadmap &&
           std::ranges::any_of(roadmap->Chapters, [&](const auto& chapter) { return chapter->Id == chapterId; });
}

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::ranges::find(ids, id) != ids.end();
}

/// Why the entry makes no window, or nothing.
std::optional<std::string> FaultOf(const StorySpecialMapData& entry, const Core::Data::Roadmap* specialRoadmap) {
    // The first check that fails gives the reason; an entry with several faults is logged with
    // one.
    if (entry.Duration <= 0)
        return Format("its window lasts {0} hours", entry.Duration);
    // 28 days is the length of the shortest month: 672 hours pass, 673 do not.
    if (entry.Duration > 28 * 24)
        return Format("its window of {0} hours reaches past the month", entry.Duration);
    if (entry.StartTime < TimeSpan::Zero())
        return Format("it starts at {0}, before midnight", entry.StartTime.ToString());
    if (!HasChapter(specialRoadmap, entry.SpecialChapterId))
        return Format("the special story has no chapter \"{0}\"", entry.SpecialChapterId);
    return std::nullopt;
}

}

// The same entry gives a new window each month, since only the year and month of `now` go in. If
// the day comes out as the 10th, a start time of 09:30 and a duration of 48 give the 10th 09:30 to
// the 12th 09:30.
SpecialWindow WindowOf(const StorySpecialMapData& entry, DateTime now) {
    const int day = Core::Services::EventCalendarExtensions::GetFirstDayOfWeek(now, entry.Week, entry.Day);
    const TimeSpan time = TimeSpan::FromHours(entry.StartTime.Hours()) +
                          TimeSpan::FromMinutes(entry.StartTime.Minutes()) +
                          TimeSpan::FromSeconds(entry.StartTime.Seconds());
    const DateTime start = DateTime(now.Year(), now.Month(), day) + time;
    return {start, start + TimeSpan::FromHours(static_cast<double>(entry.Duration))};
}

void StorySpecialConfigService::Initialize() {
    _config = _configService->GetStorySpecialConfig();
    // Works on the copy taken just above, so it has to come after it; the configuration service's
    // own data is not touched.
    LeaveOutFaultyEntries();
    ReportPlacesBeyondTheSpecialStory();
    _ticketSaleProgress->OnTicketsChanged.Subscribe(this, &StorySpecialConfigService::RaiseOfferChange);
}

void StorySpecialConfigService::Dispose() {
    _ticketSaleProgress->OnTicketsChanged.Unsubscribe(this);
}

void StorySpecialConfigService::LeaveOutFaultyEntries() {
    if (!_config.IsFeatureEnabled)
        return;
    const Ref<Core::Data::Roadmap> specialRoadmap = _storyProvider->Roadmap(StoryType::Special);
    // The remaining entries keep their order, which matters: `ChooseEntry()` prefers the last
    // match and `IsEventEnded()` looks at the first entry.
    std::erase_if(_config.MapData, [&](const StorySpecialMapData& entry) {
        const std::optional<std::string> fault = FaultOf(entry, specialRoadmap.Get());
        if (fault)
            Log::Story::Error("[StorySpecialConfig] The special chapter \"{0}\" is left out: {1}.",
                              entry.SpecialChapterId, *fault);
        return fault.has_value();
    });
    if (_config.MapData.empty()) {
        Log::Story::Error("[StorySpecialConfig] The special story is on but has no chapter to run; it stays off.");
        // With the flag off, `IsAvailable()` returns before it looks for an entry.
        _config.IsFeatureEnabled = false;
    }
}

void StorySpecialConfigService::ReportPlacesBeyondTheSpecialStory() {
    const Ref<Core::Data::Roadmap> roadmap = _storyProvider->Roadmap(StoryType::Special);
    // Formatting the key with an empty id leaves its prefix, and what follows the prefix in a
    // saved key is the stage id. This holds as long as the id stands at the end of the key.
    const std::string prefix = Format(ProgressSystem::StorySpecialRoadmapProgress::STAGE_STATUS_KEY, "");
    for (const std::string& key : Preferences::Keys()) {
        if (!key.starts_with(prefix) || Preferences::GetInt(key) != static_cast<int>(Core::Data::StageStatus::Active))
            continue;
        const std::string stageId = key.substr(prefix.size());
        const auto stages = roadmap ? roadmap->Stages() : std::vector<Ref<Core::Data::Stage>>();
        if (std::ranges::none_of(stages, [&](const auto& stage) { return stage->Id == stageId; }))
            Log::Story::Error(
                "[StorySpecialConfig] The save places the player at \"{0}\", which the special story does "
                "not have; the special story starts from its first stage.",
                stageId);
    }
}

std::optional<StorySpecialMapData> StorySpecialConfigService::ChooseEntry() {
    const std::vector<std::string> specialDone = _specialRoadmap->CompetedChapters();
    const std::vector<std::string> defaultDone = _defaultRoadmap->CompetedChapters();
    // A save may carry the flag while the avatar is still closed: that chapter's reward is due, and its entry stays.
    const bool converted =
        _specialRoadmap->IsAvatarClaimedAndConversed() && _avatarService->GetAvatarIsOpen(SpecialAvatarId);
    std::optional<StorySpecialMapData> chosen;
    for (const StorySpecialMapData& entry : _config.MapData) {
        if (converted && Contains(specialDone, entry.SpecialChapterId))
            continue;
        // No break, so a later entry replaces an earlier one. With default chapters 1 and 2 done
        // and entries for 1, 2 and 3, the entry for 2 is chosen; once its special chapter is done
        // and converted, the choice falls back to 1, if that one is still open.
        if (Contains(defaultDone, entry.ChapterId))
            chosen = entry;
    }
    return chosen;
}

bool StorySpecialConfigService::IsAvailable() {
    if (!_config.IsFeatureEnabled)
        return false;
    const DateTime now = Now();
    if (now < _config.StartDate)
        return false;
    // The returns above leave the entry and the dates of an earlier call in place. If nothing is
    // chosen here, the entry becomes empty but the dates stay.
    _currentData = ChooseEntry();
    if (!_currentData)
        return false;
    const SpecialWindow window = WindowOf(*_currentData, now);
    _startEventData = window.Start;
    _endEventData = window.End;
    const bool inside = window.Contains(now);
    // Being inside a window clears the mark left by an earlier run; otherwise this run would
    // vanish the moment its window ends, before the player could close it.
    if (inside)
        _specialProgress->SetIsEventClosed(false);
    if (IsStoryCompleted())
        return false;
    // After the end the story stays available until the popup records the closing through
    // `SetIsEventClosed(true)`.
    if (now > window.End)
        return !_specialProgress->IsEventClosed();
    return inside;
}

bool StorySpecialConfigService::IsRunning() {
    // The order matters: `IsAvailable()` refreshes the two dates that the window is then built
    // from.
    return IsAvailable() && SpecialWindow{_startEventData, _endEventData}.Contains(Now());
}

bool StorySpecialConfigService::IsEventEnded() {
    // `front()` on an empty list is undefined, so a configuration without entries counts as not
    // ended.
    if (_config.MapData.empty())
        return false;
    return Now() > WindowOf(_config.MapData.front(), Now()).End;
}

bool StorySpecialConfigService::IsOfferAvailable() {
    if (Now() > _endEventData)
        return false;
    // One deal with stock left is enough: bought 2 of 3 keeps the offer open, and it closes when
    // each deal has reached its limit.
    for (const Core::Data::OffersBaseData& deal : _shopService->TicketSaleData()) {
        if (_ticketSaleProgress->GetDealBoughtCount(deal.DealId) < deal.OfferMaxStock)
            return true;
    }
    return false;
}

bool StorySpecialConfigService::IsStoryCompleted() {
    // Both are needed: with the avatar open and one ticket left the story does not count as
    // completed.
    return _avatarService->GetAvatarIsOpen(SpecialAvatarId) && _tickets->GetTickets() < 1;
}

TimeSpan StorySpecialConfigService::PopupAutoRaisingLeftHours() const {
    return TimeSpan::FromHours(_configService->GetStorySpecialConfig().AutoPopupRaisingTime);
}

TimeSpan StorySpecialConfigService::PopupAutoRaisingFrequencyHours() const {
    return TimeSpan::FromHours(_configService->GetStorySpecialConfig().AutoPopupRaisingFrequency);
}

void StorySpecialConfigService::RaiseOfferChange() {
    // Without a listener the walk through the deals is spared.
    if (OnTicketsOfferAvailableChange.HasSubscribers())
        OnTicketsOfferAvailableChange.Invoke(IsOfferAvailable());
}

REGISTER_RULE(LocalServices, StorySpecialConfigService);

}
