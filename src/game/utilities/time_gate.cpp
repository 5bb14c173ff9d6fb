#include "game/utilities/time_gate.h"

namespace Pelagrin::Game::Utilities {

void TimeGate::Tick(float dt) {
    _remainingTime -= dt;
    const bool isOpen = _getState();
    if (_remainingTime > 0 && !isOpen)
        _setOpen();
    else if (_remainingTime <= 0 && isOpen)
        _setClose();
}

}
