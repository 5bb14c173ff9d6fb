#include "core/utilities/observable_timer.h"

#include "core/services/localization.h"
#include "core/utilities/localization_utility.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Utilities {

REGISTER_TYPE(ObservableTimer);

void ObservableTimer::Setup(TimeSpan duration, Localization localization, bool canBeNegative) {
    _localization = localization.Get();
    UpdateTimer(duration, localization, canBeNegative);
}

void ObservableTimer::Setup(DateTime fromDate, DateTime toDate, Localization localization, bool canBeNegative) {
    Setup(fromDate - toDate, localization, canBeNegative);
}

void ObservableTimer::UpdateTimer(TimeSpan duration, Localization localization, bool canBeNegative) {
    Close();
    if (!_localization)
        _localization = localization.Get();
    _timerValue = canBeNegative ? duration : duration.Duration();
    _dueAt = FrameTime::Now(TimeKind::Real) + _timerValue.TotalSeconds();
    _nextTextAt = FrameTime::Now(TimeKind::Real) + 1;
    UpdateText(_timerValue);
    _ticking = EveryFrame({this, &ObservableTimer::Tick});
}

void ObservableTimer::UpdateText(TimeSpan timerValue) {
    if (_canUpdateText)
        _timerText->SetText(Core::Utilities::LocalizationUtility::GetNormalizedTimer(timerValue, _localization));
}

void ObservableTimer::Tick() {
    const double now = FrameTime::Now(TimeKind::Real);
    if (now >= _nextTextAt) {
        _nextTextAt += 1;
        _timerValue -= TimeSpan::FromSeconds(1);
        UpdateText(_timerValue);
    }
    if (now >= _dueAt) {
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
