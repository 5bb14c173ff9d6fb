#include "game/features/progress_system/health.h"

#include "core/logging/log.h"
#include "game/data/constants.h"
#include "game/features/progress_system/store/saved_value.h"
#include "runtime/game_clock.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::ProgressSystem {

namespace {

constexpr auto CountKey = Data::GameConst::HEALTH_KEY;
constexpr auto NextTimeKey = "nextEnergyTime";
constexpr auto LastTimeKey = "lastAddedTime";
constexpr auto FreePeriodKey = "freePeriod";
constexpr auto FreePeriodStartKey = "freePeriodStart";

/// Every date of the hearts is a moment in UTC, so that a refill and an unlimited period last their length across a
/// change of summer time or of zone. Older saves hold local dates with their offsets: the same moments.
std::optional<DateTime> InUtc(std::optional<DateTime> date) {
    return date ? std::optional(date->ToUniversalTime()) : std::nullopt;
}

std::optional<DateTime> ReadUtcDate(const char* key) {
    return InUtc(SavedValue::ReadDate(key));
}

DateTime StoredDate(const char* key) {
    return ReadUtcDate(key).value_or(GameClock::UtcNow());
}

}

Health::Health(std::function<TimeSpan()> restoreInterval) : _restoreInterval(std::move(restoreInterval)) {
    Reset();
}

void Health::Reset() {
    _totalHealth = 0;
    _nextEnergyTime = StoredDate(NextTimeKey);
    _lastAddedTime = StoredDate(LastTimeKey);
    if (LoadFreePeriod(ReadUtcDate(FreePeriodKey), ReadUtcDate(FreePeriodStartKey))) {
        SavedValue::WriteDate(FreePeriodKey, _freePeriod);
        SavedValue::WriteDate(FreePeriodStartKey, _freePeriodStart);
    }
}

bool Health::LoadFreePeriod(std::optional<DateTime> end, std::optional<DateTime> start) {
    const DateTime now = GameClock::UtcNow();
    _freePeriod = end.value_or(now);
    // A save from before the start was kept: a period that runs goes on from now, and one that has ended stays so
    // whatever the clock says later.
    _freePeriodStart = start.value_or(std::min(_freePeriod, now));
    if (_freePeriod <= _freePeriodStart || _freePeriod - _freePeriodStart <= LONGEST_FREE_PERIOD)
        return false;
    const DateTime mended = _freePeriodStart + LONGEST_FREE_PERIOD;
    Log::Persistence::Error("[HealthProgress] The save is damaged, and play can't reach what it holds: the unlimited "
                            "hearts from {0:u} end on {1:u}, and now end on {2:u}",
                            _freePeriodStart, _freePeriod, mended);
    _freePeriod = mended;
    return true;
}

bool Health::EndIfOver() {
    if (_freePeriodStart >= _freePeriod || GameClock::UtcNow() < _freePeriod)
        return false;
    // An ended period is over: it keeps no time that a clock set back into its dates could bring back.
    _freePeriodStart = _freePeriod;
    return true;
}

void Health::Load(bool notify) {
    _totalHealth = std::max(Preferences::GetInt(CountKey, MAX_HEALTH), 0);
    _nextEnergyTime = StoredDate(NextTimeKey);
    _lastAddedTime = StoredDate(LastTimeKey);
    if (Preferences::TypeOf(CountKey) == Preferences::Type::Int) {
        const std::optional<DateTime> start = ReadUtcDate(FreePeriodStartKey);
        // Read so once, and the same way whatever the clock says later.
        const bool isMended = LoadFreePeriod(ReadUtcDate(FreePeriodKey), start);
        const bool isEnded = EndIfOver();
        if (isEnded || isMended || !start) {
            SavedValue::WriteDate(FreePeriodKey, _freePeriod);
            SavedValue::WriteDate(FreePeriodStartKey, _freePeriodStart);
        }
        // The record hears of the end too, so that the copy a start loads holds no time of it either.
        if (isEnded && notify)
            Save(true);
        return;
    }
    Preferences::SetInt(CountKey, _totalHealth);
    if (notify)
        Save(true);
}

void Health::Save(bool notify) {
    SavedValue::RestoreInt(CountKey, _totalHealth);
    SavedValue::WriteDate(NextTimeKey, _nextEnergyTime);
    SavedValue::WriteDate(LastTimeKey, _lastAddedTime);
    SavedValue::WriteDate(FreePeriodKey, _freePeriod);
    SavedValue::WriteDate(FreePeriodStartKey, _freePeriodStart);
    if (notify)
        OnHealthUpdated.Invoke(Snapshot());
}

bool Health::LoadPersistent(const HealthPersistentModel& model, bool notify) {
    if (model.IsEmpty())
        return false;
    _totalHealth = std::clamp(model.TotalEnergy, 0, MAX_HEALTH);
    _nextEnergyTime = model.NextEnergyTime->Data.ToUniversalTime();
    _lastAddedTime = model.LastAddedTime->Data.ToUniversalTime();
    const auto dateOf = [](const std::optional<Core::Data::SerializableDateTime>& date) {
        return date ? std::optional(date->Data.ToUniversalTime()) : std::nullopt;
    };
    const bool isMended = LoadFreePeriod(dateOf(model.FreePeriod), dateOf(model.FreePeriodStart));
    EndIfOver();
    Save(notify);
    return isMended;
}

HealthPersistentModel Health::GetPersistent() {
    Load(true);
    return Snapshot();
}

HealthPersistentModel Health::Snapshot() const {
    using Core::Data::SerializableDateTime;
    return {_totalHealth, SerializableDateTime(_nextEnergyTime), SerializableDateTime(_lastAddedTime),
            SerializableDateTime(_freePeriod), SerializableDateTime(_freePeriodStart)};
}

std::pair<int, TimeSpan> Health::GetHealthCount(bool notify) {
    Load(notify);
    const DateTime now = GameClock::UtcNow();
    if (IsFullHealth())
        _nextEnergyTime = now;
    // Each due time counts from the one before it, not from now, so the wait keeps its remainder.
    while (_totalHealth < MAX_HEALTH && now > _nextEnergyTime) {
        ++_totalHealth;
        _lastAddedTime = _nextEnergyTime;
        if (_totalHealth < MAX_HEALTH)
            _nextEnergyTime += _restoreInterval();
        Save(true);
        OnHeartRegenerated.Invoke();
    }
    // A clock turned back would make the wait longer than a heart takes.
    if (_totalHealth < MAX_HEALTH && _nextEnergyTime - now > _restoreInterval()) {
        _nextEnergyTime = now + _restoreInterval();
        Save(true);
    }
    return {_totalHealth, std::max(_nextEnergyTime - now, TimeSpan::Zero())};
}

void Health::UseHealth() {
    Load(true);
    if (!IsHealthAvailable())
        return;
    if (IsFullHealth())
        _nextEnergyTime = GameClock::UtcNow() + _restoreInterval();
    --_totalHealth;
    Save(true);
}

void Health::AddHealth() {
    _totalHealth = Preferences::GetInt(CountKey);
    if (_totalHealth < MAX_HEALTH)
        AddHealth(1);
}

void Health::AddHealth(int amount) {
    const int64_t hearts = int64_t{Preferences::GetInt(CountKey)} + amount;
    _totalHealth = static_cast<int>(std::min<int64_t>(hearts, MAX_HEALTH));
    Save(true);
}

void Health::MakeZero() {
    _lastAddedTime = _nextEnergyTime = GameClock::UtcNow() + _restoreInterval();
    SetHealthCount(0);
}

void Health::SetHealthCount(int hearts) {
    _totalHealth = std::clamp(hearts, 0, MAX_HEALTH);
    Save(true);
}

void Health::MakeFreePeriod(TimeSpan span) {
    Load(true);
    if (OutOfFreePeriod().first) {
        _freePeriodStart = GameClock::UtcNow();
        _freePeriod = _freePeriodStart;
    }
    _freePeriod += span;
    Save(true);
}

std::pair<bool, TimeSpan> Health::OutOfFreePeriod() const {
    // On the game's time, which a clock set back does not take back, so the period is spent once.
    const DateTime now = GameClock::UtcNow();
    if (now < _freePeriodStart || now >= _freePeriod)
        return {true, TimeSpan::Zero()};
    return {false, _freePeriod - now};
}

}
