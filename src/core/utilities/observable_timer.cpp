/*
 * Runs a countdown against a fixed end time: both forms of Setup lead to UpdateTimer, which sets
 * that end and subscribes Tick to every frame. Tick measures what is left, rewrites the label when
 * the whole second changes, and at zero ends its own subscription and raises the expiry event.
 */
#include "core/utilities/observable_timer.h"

#include "core/services/localization.h"
#include "core/utilities/localization_utility.h"
#include "runtime/game_clock.h"
#include "runtime/streams.h"

#include <algorithm>

namespace Pelagrin::Game::Utilities {

REGISTER_TYPE(ObservableTimer);

void ObservableTimer::Setup(TimeSpan duration, Localization localization, bool canBeNegative) {
    _localization = localization.Get();
    UpdateTimer(duration, localization, canBeNegative);
}

void ObservableTimer::Setup(DateTime fromDate, DateTime toDate, Localization localization, bool canBeNegative) {
    Setup(TimeBetween(toDate, fromDate), localization, canBeNegative);
}

void ObservableTimer::UpdateTimer(TimeSpan duration, Localization localization, bool canBeNegative) {
    Close();
    if (!_localization)
        _localization = localization.Get();
    _canBeNegative = canBeNegative;
    _end = GameClock::UtcNow() + (canBeNegative ? duration : duration.Duration());
    _timerValue = Left();
    UpdateText(_timerValue);
    _ticking = EveryFrame({this, &ObservableTimer::Tick});
}

void ObservableTimer::UpdateText(TimeSpan timerValue) {
    if (_canUpdateText)
        _timerText->SetText(Core::Utilities::LocalizationUtility::GetNormalizedTimer(timerValue, _localization));
}

TimeSpan ObservableTimer::Left() const {
    const TimeSpan left = _end - GameClock::UtcNow();
    return _canBeNegative ? left : std::max(left, TimeSpan::Zero());
}

void ObservableTimer::Tick() {
    const TimeSpan left = Left();
    // Compares whole seconds: going from 59.9 s to 59.1 s leaves the text alone, and 58.9 s
    // rewrites it.
    if (left.Ticks() / TimeSpan::TicksPerSecond != _timerValue.Ticks() / TimeSpan::TicksPerSecond) {
        _timerValue = left;
        UpdateText(_timerValue);
    }
    if (left <= TimeSpan::Zero()) {
        // Closing comes first so that a handler can start a new countdown from the event; closed
        // afterwards, the new subscription would be the one to end.
        Close();
        OnTimerExpired.Invoke();
    }
}

void ObservableTimer::Close() {
    _ticking.Dispose();
}

void ObservableTimer::Dispose() {
    Close();
    _isDisposed = true;
}

}
