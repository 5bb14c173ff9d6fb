#pragma once

#include "engine/text/text.h"

namespace Pelagrin::Core::Services {
class ILocalization;
}

namespace Pelagrin::Game::Utilities {

/// A label that counts a span of time down, and tells when it has run out.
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

    Handle<Text> _timerText;
    Handle<Core::Services::ILocalization> _localization;
    Subscription _ticking;
    /// In real frame time, so that the label does not drift however long it runs.
    double _dueAt = 0;
    double _nextTextAt = 0;
    TimeSpan _timerValue;
    bool _canUpdateText = true;
    bool _isDisposed = false;

    FIELDS(_timerText);
};

}
