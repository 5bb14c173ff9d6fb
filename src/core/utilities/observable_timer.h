#pragma once

#include "engine/text/text.h"

namespace Pelagrin::Core::Services {
class ILocalization;
}

namespace Pelagrin::Game::Utilities {

/// A label that counts a span of time down to its end on the game's time, and tells when it has run out. It reads the
/// game's time at every frame, so that time away from the game (paused, or its clock moved) shows as it has passed.
class ObservableTimer final : public Component, public IDisposable {
public:
    using Localization = Borrowed<Core::Services::ILocalization>;

    Event<> OnTimerExpired;

    /// Each replaces the running countdown. Unless it `canBeNegative`, the span's sign is dropped.
    void Setup(TimeSpan duration, Localization localization, bool canBeNegative = false);
    /// The later date comes first.
    void Setup(DateTime fromDate, DateTime toDate, Localization localization, bool canBeNegative = false);
    /// Keeps the localization that it has.
    void UpdateTimer(TimeSpan duration, Localization localization, bool canBeNegative = false);

    /// The countdown goes on while the label is left alone.
    void ShowTimerText(bool value) { _canUpdateText = value; }
    void UpdateText(TimeSpan timerValue);

    void Dispose() override;
    bool IsDisposed() const { return _isDisposed; }

private:
    void Tick();
    void Close();

    TimeSpan Left() const;

    Handle<Text> _timerText;
    Handle<Core::Services::ILocalization> _localization;
    Subscription _ticking;
    /// The end on the game's time, in UTC.
    DateTime _end;
    /// What the label shows.
    TimeSpan _timerValue;
    bool _canBeNegative = false;
    bool _canUpdateText = true;
    bool _isDisposed = false;

    FIELDS(_timerText);
};

}
