/*
 * Keeps counters of uses that refill after a number of minutes. Nothing is held in memory: each
 * call loads the record by its id, changes it and saves it back. GetOrCreateCooldownData has to
 * come first, since the other two do not create a record. The timer is not polled; HasCounter
 * works out the refill when it is asked.
 */
#include "game/services/cooldown_service.h"

#include "core/logging/log.h"
#include "game/data/data_utility.h"
#include "game/installers/installer_registry.h"
#include "runtime/game_clock.h"
#include "runtime/saturating.h"

namespace Pelagrin::Game::Services {

using Core::Services::CooldownData;

namespace {

struct BinaryDate {
    int64_t data = 0;

    FIELDS(data);
};

/// The record as it is saved: unlike other dates, this one is in its binary form.
struct SavedCooldown : CooldownData {
    // Stands in for the inherited date, which is left out of the fields; Load and Save convert
    // between the two.
    BinaryDate Started;

    FIELDS(Named("CooldownStartedDate", Started), ElapsedMinutes, LeftCounter, DefaultCooldownTimerMinutes,
           DefaultCounter);
};

/// A damaged record counts as none.
std::optional<CooldownData> Load(const std::string& id) {
    if (!Data::DataUtility::Exist(id))
        return std::nullopt;
    try {
        auto saved = Data::DataUtility::Get<SavedCooldown>(id);
        saved.CooldownStartedDate = DateTime::FromBinary(saved.Started.data);
        return saved;
    } catch (const std::exception& error) {
        Log::Game::Error("The cooldown \"{0}\" cannot be read: {1}", id, error);
        return std::nullopt;
    }
}

void Save(const std::string& id, const CooldownData& data) {
    Data::DataUtility::Save(SavedCooldown{data, {data.CooldownStartedDate.ToBinary()}}, id);
}

// The minimum date means that no timer is set.
bool IsRunning(const CooldownData& data) {
    return data.CooldownStartedDate != DateTime::MinValue();
}

void Refresh(CooldownData& data) {
    data.ElapsedMinutes = 0;
    data.CooldownStartedDate = DateTime::MinValue();
    data.LeftCounter = data.DefaultCounter;
}

}

CooldownData CooldownService::GetOrCreateCooldownData(const std::string& id, int defaultCooldownMinutes,
                                                      int defaultCounter) {
    CooldownData data = Core::Services::CooldownUtility::CalibrateDefaultValues(
        Load(id).value_or(CooldownData{.LeftCounter = defaultCounter}), defaultCooldownMinutes, defaultCounter);
    // A lowered default also caps what was left: 5 uses under a default of 3 become 3.
    data.LeftCounter = std::min(data.LeftCounter, defaultCounter);
    // An empty counter without a timer, as a configuration of 0 uses leaves it, would never refill.
    if (data.LeftCounter <= 0 && !IsRunning(data))
        Refresh(data);
    Save(id, data);
    return data;
}

void CooldownService::MarkUsed(const std::string& id) {
    std::optional<CooldownData> data = Load(id);
    if (!data)
        return Log::Game::Error("You are trying set cooldown before initialization!");
    // The timer runs from the first use of a full counter. With a default of 3, the uses at 2 and
    // 1 left do not move the start.
    if (data->LeftCounter == data->DefaultCounter || !IsRunning(*data))
        data->CooldownStartedDate = GameClock::Now();
    if (data->LeftCounter > 0)
        --data->LeftCounter;
    Save(id, *data);
}

bool CooldownService::HasCounter(const std::string& id) {
    std::optional<CooldownData> data = Load(id);
    // With uses left the timer is not consulted, and without a record the answer is false.
    if (!data || data->LeftCounter > 0)
        return data.has_value();
    const TimeSpan elapsed =
        IsRunning(*data) ? GameClock::UtcNow() - data->CooldownStartedDate.ToUniversalTime() : TimeSpan();
    // Part of a minute is dropped: 29.9 minutes count as 29, which does not end a cooldown of 30.
    data->ElapsedMinutes = Saturating::Narrow(static_cast<int64_t>(elapsed.TotalMinutes()));
    const bool isOver = data->ElapsedMinutes >= data->DefaultCooldownTimerMinutes;
    if (isOver)
        Refresh(*data);
    // Saved in both cases, so that either the refill or the elapsed minutes are kept.
    Save(id, *data);
    return isOver;
}

REGISTER_INSTALLER(Features, CooldownInstaller);

}
