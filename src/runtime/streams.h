#pragma once

#include "runtime/loop.h"

namespace Pelagrin {

/// A stream of values that its owner pushes.
template <class... Args>
using Subject = Event<Args...>;

/// A value that tells its subscribers what it is when they subscribe, and whenever it changes.
template <class T>
class ObservableValue {
public:
    ObservableValue() = default;
    explicit ObservableValue(T value) : _value(std::move(value)) {}

    const T& Value() const { return _value; }
    void Set(T value) {
        if (value == _value)
            return;
        _value = std::move(value);
        OnChanged.Invoke(_value);
    }

    template <class Owner, class F>
    Subscription Subscribe(Owner* owner, F handler) {
        Callback<T> callback(owner, std::move(handler));
        Subscription subscription = OnChanged.Subscribe(callback);
        callback(T(_value));
        return subscription;
    }

    /// Changes only, without the current value.
    Event<T> OnChanged;

private:
    T _value{};
};

enum class FirstTick { AfterPeriod, AtOnce };

/// Ticks every `seconds`, at most once a frame, until it is disposed or its owner goes:
/// `_countdown = Interval(1, {this, &HeartsRule::Tick});`.
Subscription Interval(float seconds, Callback<> tick, FirstTick first = FirstTick::AfterPeriod,
                      TimeKind time = TimeKind::Scaled);
Subscription EveryFrame(Callback<> tick, Phase phase = Phase::Update);
/// Ticks once.
Subscription After(float seconds, Callback<> tick, TimeKind time = TimeKind::Scaled);

}
