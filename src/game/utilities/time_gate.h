#pragma once

#include <algorithm>
#include <functional>

#include "runtime/object.h"

namespace Pelagrin {
class ParticleSystem;
}

namespace Pelagrin::Game::Utilities {

/// Keeps something open while time remains, and closed otherwise, whoever else opens or closes it.
class TimeGate {
public:
    TimeGate(std::function<bool()> getState, std::function<void()> setOpen, std::function<void()> setClose)
        : _getState(std::move(getState)), _setOpen(std::move(setOpen)), _setClose(std::move(setClose)) {}

    /// Open while the system emits. Closing it lets the particles in flight finish.
    static TimeGate OfParticleSystem(Handle<ParticleSystem> particleSystem);

    float RemainingTime() const { return std::max(_remainingTime, 0.f); }
    /// Adds to the stored time, which runs on below zero.
    void AddTime(float time) { _remainingTime += time; }
    void SetTime(float time) { _remainingTime = time; }
    void SetAtLeast(float time) { _remainingTime = std::max(_remainingTime, time); }
    void Stop() { _remainingTime = 0; }

    void Tick(float dt);

private:
    std::function<bool()> _getState;
    std::function<void()> _setOpen;
    std::function<void()> _setClose;
    float _remainingTime = 0;
};

}
