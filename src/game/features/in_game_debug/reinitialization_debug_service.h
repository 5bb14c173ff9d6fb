#pragma once

#include "game/fsm/payloads.h"

namespace Pelagrin::Game {

/// How the debug console will start the game over.
class IReinitializationDebugService : public virtual Object {
public:
    virtual void Initialize(FSM::InitializationPayload payload) = 0;
};

}
