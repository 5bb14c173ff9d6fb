#pragma once

#include "runtime/event.h"

namespace Mahjong::Game {

/// The developer's switch that wins the running level. It exists for as long as a level is played.
class AutoWinHandler {
public:
    /// Null between levels.
    static AutoWinHandler* Instance();

    AutoWinHandler();
    AutoWinHandler(const AutoWinHandler&) = delete;
    ~AutoWinHandler();

    Event<> OnRequested;

    void Request() const { OnRequested.Invoke(); }
};

}
