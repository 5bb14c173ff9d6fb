#include "game/features/progress_system/health.h"

#include "game/data/constants.h"
#include "game/features/progress_system/store/saved_value.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game::Features::ProgressSystem {

namespace {

constexpr auto CountKey = Data::GameConst::HEALTH_KEY;
constexpr auto NextTimeKey = "nextEnergyTime";
constexpr auto LastTimeKey = "lastAddedTime";
constexpr auto FreePeriodKey = "freePeriod";

DateTime StoredDate(const char* key) {
    return SavedValue::ReadDate(key).value_or(DateTime::Now());
}

}

Health::Health(std::function<TimeSpan()> restoreInterval) : _restoreInterval(std::move(restoreInterval)) {
    Reset();
}

void Health::Reset() {
    _totalHealth = 0;
    _nextEnergyTime = StoredDate(NextTimeKey);
    _lastAddedTime = StoredDate(LastTimeKey);
    _freePeriod = StoredDate(FreePeriodKey);
}

void Health::Load(bool notify) {
    _totalHealth = std::max(Preferences::GetInt(CountKey, MAX_HEALTH), 0);
    _nextEnergyTime = StoredDate(NextTimeKey);
    _lastAddedTime = StoredDate(LastTimeKey);
    if (Preferences::TypeOf(CountKey) == Preferences::Type::Int) {
        _freePeriod = StoredDate(FreePeriodKey);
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
    if (notify)
        OnHealthUpdated.Invoke(Snapshot());
}

void Health::LoadPersistent(const HealthPersistentModel& model, bool notify) {
    if (model.IsEmpty())
        return;
    _totalHealth = std::clamp(model.TotalEnergy, 0, MAX_HEALTH);
    _nextEnergyTime = model.NextEnergyTime->Data;
    _lastAddedTime = model.LastAddedTime->Data;
    _freePeriod = model.FreePeriod ? model.FreePeriod->Data : DateTime::Now();
    Save(notify);
}

HealthPersistentModel Health::GetPersistent() {
    Load(true);
    return Snapshot();
}

HealthPersistentModel Health::Snapshot() const {
    using Core::Data::SerializableDateTime;
    return {_totalHealth, SerializableDateTime(_nextEnergyTime), SerializableDateTime(_lastAddedTime),
            SerializableDateTime(_freePeriod)};
}

std::pair<int, TimeSpan> Health::GetHealthCount(bool notify) {
    Load(notify);
    const DateTime now = DateTime::Now();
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
    return {_totalHealth, std::max(_nextEnergyTime - now, TimeSpan::Zero())};
}

void Health::UseHealth() {
    Load(true);
    if (!IsHealthAvailable())
        return;
    if (IsFullHealth())
        _nextEnergyTime = DateTime::Now() + _restoreInterval();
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
    _lastAddedTime = _nextEnergyTime = DateTime::Now() + _restoreInterval();
    SetHealthCount(0);
}

void Health::SetHealthCount(int hearts) {
    _totalHealth = std::clamp(hearts, 0, MAX_HEALTH);
    Save(true);
}

void Health::MakeFreePeriod(TimeSpan span) {
    Load(true);
    _freePeriod = std::max(_freePeriod, DateTime::Now()) + span;
    Save(true);
}

std::pair<bool, TimeSpan> Health::OutOfFreePeriod() const {
    const TimeSpan left = std::max(_freePeriod - DateTime::Now(), TimeSpan::Zero());
    return {left == TimeSpan::Zero(), left};
}

}
