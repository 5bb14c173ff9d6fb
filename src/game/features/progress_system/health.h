#pragma once

#include "core/data/serializable_time.h"
#include "runtime/event.h"
#include "runtime/serialization.h"

namespace Pelagrin::Game::Features::ProgressSystem {

struct HealthPersistentModel {
    /// The number of hearts.
    int TotalEnergy = 0;
    std::optional<Core::Data::SerializableDateTime> NextEnergyTime;
    std::optional<Core::Data::SerializableDateTime> LastAddedTime;
    /// The end of the unlimited period.
    std::optional<Core::Data::SerializableDateTime> FreePeriod;
    /// Its start: a date before it is outside the period. Once the period has ended, its end: it is over, whatever
    /// the clock says later. Older saves have none.
    std::optional<Core::Data::SerializableDateTime> FreePeriodStart;
    FIELDS(TotalEnergy, NextEnergyTime, LastAddedTime, FreePeriod, FreePeriodStart);

    bool IsEmpty() const { return !NextEnergyTime || !LastAddedTime; }
};

/// The hearts and their refill, on the game's time in UTC: a heart comes every restore interval of it. Four preference
/// keys are the live copy: an operation that counts loads them first, and a handler of `OnHealthUpdated` may load them
/// again, so save before raising it.
class Health {
public:
    static constexpr int MAX_HEALTH = 5;
    /// Far past what play gives (a reward's hours, or many of them), and far short of a year like 9999: only damage
    /// makes an unlimited period longer.
    static constexpr TimeSpan LONGEST_FREE_PERIOD = TimeSpan::FromDays(3653);

    Event<HealthPersistentModel> OnHealthUpdated;
    Event<> OnHeartRegenerated;

    explicit Health(std::function<TimeSpan()> restoreInterval);

    /// Back to the state of a new object: the dates from their keys, and no hearts until the next load.
    void Reset();
    void Load(bool notify);
    void Save(bool notify);
    /// Answers whether the model held damage that it mended and logged, such as a period that play can't give.
    bool LoadPersistent(const HealthPersistentModel& model, bool notify);
    HealthPersistentModel GetPersistent();

    /// Refills, and answers the hearts and the time until the next one.
    std::pair<int, TimeSpan> GetHealthCount(bool notify);
    void UseHealth();
    void AddHealth();
    void AddHealth(int amount);
    void MakeFull() { SetHealthCount(MAX_HEALTH); }
    void MakeZero();
    void SetHealthCount(int hearts);
    bool IsHealthAvailable() const { return _totalHealth > 0; }
    bool IsFullHealth() const { return _totalHealth == MAX_HEALTH; }

    /// Lengthens the unlimited period that runs, or starts one now.
    void MakeFreePeriod(TimeSpan span);
    /// Whether the unlimited period is not running now, and the time that is left of it.
    std::pair<bool, TimeSpan> OutOfFreePeriod() const;

private:
    HealthPersistentModel Snapshot() const;
    /// Answers whether it mended the period.
    bool LoadFreePeriod(std::optional<DateTime> end, std::optional<DateTime> start);
    /// Answers whether it ended the unlimited period, which has run out.
    bool EndIfOver();

    std::function<TimeSpan()> _restoreInterval;
    int _totalHealth = 0;
    DateTime _nextEnergyTime;
    DateTime _lastAddedTime;
    DateTime _freePeriod;
    DateTime _freePeriodStart;
};

}
