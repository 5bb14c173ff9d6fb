/*
 * Keeps a stored map of the days on which the main screen was shown and reports to the server how
 * many of them it has not confirmed. Showing the screen first notes today, if it is new, and then
 * sends the number of unconfirmed days unless a report is still running. Days turn to true only
 * after the server has answered, so the days of a failed report are counted again in a later one.
 */
#include "game/services/active_days_service.h"

#include "core/extensions/container_extensions.h"
#include "core/logging/log.h"
#include "game/data/data_utility.h"
#include "game/screens/main/main_screen_signals.h"

#include "game/installers/installer_registry.h"
#include <algorithm>

namespace Pelagrin::Game::Services {

namespace {

/// From the moment a day was first noted, as ISO 8601 text, to whether the server knows of it.
using ActiveDays = OrderedMap<std::string, bool>;

struct ActiveDaysDataModel {
    int ActiveDays = 0;

    FIELDS(Named("activeDays", ActiveDays));
};

ActiveDays LoadDays() {
    try {
        return Data::DataUtility::Get<ActiveDays>(ActiveDaysService::ACTIVE_DAYS_STORAGE_KEY);
    } catch (const JsonError& error) {
        Log::Game::Error("The active days cannot be read, and start anew: {0}", error);
        return {};
    }
}

void SaveDays(const ActiveDays& days) {
    Data::DataUtility::Save(days, ActiveDaysService::ACTIVE_DAYS_STORAGE_KEY);
}

// Text that does not parse counts as another day. The comparison is made in local time, so a new
// day starts at the player's own midnight.
bool IsToday(const std::string& moment) {
    const std::optional<DateTime> date = DateTime::TryParse(moment);
    return date && date->ToLocalTime().Date() == DateTime::Today();
}

}

void ActiveDaysService::Initialize() {
    _signalBus->Subscribe<Screens::Main::MainScreenSignals::ShowScreen>(this, &ActiveDaysService::TryStoreActiveDay);
}

void ActiveDaysService::TryStoreActiveDay() {
    StoreActiveDay();
    // A second report under way would count the same days again.
    if (_report.IsDone())
        _report = TrySendUnsentData();
}

void ActiveDaysService::StoreActiveDay() {
    ActiveDays days = LoadDays();
    if (std::ranges::none_of(days.Keys(), IsToday)) {
        days.Set(ToJson(DateTime::Now()).AsString(), false);
        SaveDays(days);
    }
}

Task<> ActiveDaysService::TrySendUnsentData() {
    ActiveDays unsent = LoadDays();
    // Two unconfirmed days send a count of 2; with none left the server is not called at all.
    unsent.RemoveIf([](const auto& day) { return day.second; });
    if (unsent.empty() || !co_await SendData(static_cast<int>(unsent.size())))
        co_return;

    // Another day may have been noted meanwhile.
    ActiveDays days = LoadDays();
    // Marks just the days that were counted. One noted during the call keeps its false and goes
    // into the next report.
    for (const std::string& day : unsent.Keys())
        days.Set(day, true);
    SaveDays(days);
}

Task<bool> ActiveDaysService::SendData(int count) {
    const auto answer = co_await _nakamaService->CallRpc("log_active_days", ToJsonText(ActiveDaysDataModel{count}));
    co_return answer.IsAnswered();
}

void ActiveDaysInstaller::Install(Container& container) {
    InstallService<ActiveDaysService>(container);
}

REGISTER_INSTALLER(MainScreen, ActiveDaysInstaller);

}
