/*
 * Counts down a time and, on each tick, calls the open or close callback if the state it reads
 * differs from what the remaining time asks for.
 */
#include "game/utilities/time_gate.h"

#include "engine/particles/particle_system.h"

namespace Pelagrin::Game::Utilities {

TimeGate TimeGate::OfParticleSystem(Handle<ParticleSystem> particleSystem) {
    return {[=] { return particleSystem->IsEmitting(); }, [=] { particleSystem->Play(); },
            [=] { particleSystem->Stop(); }};
}

void TimeGate::Tick(float dt) {
    _remainingTime -= dt;
    const bool isOpen = _getState();
    if (_remainingTime > 0 && !isOpen)
        _setOpen();
    else if (_remainingTime <= 0 && isOpen)
        _setClose();
}

}
