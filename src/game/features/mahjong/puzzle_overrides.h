#pragma once

#include "puzzle/api/hooks.h"
#include "puzzle/api/register.h"

namespace Pelagrin::Game::Features {

/// An override that answers one of the puzzle's requests itself.
template <class TRequest>
class RequestOverride : public ::Mahjong::API::APIOverride, public TRequest {
public:
    void RegisterDependency(::Mahjong::API::IMahjongRegister& dependency) override {
        dependency.Register<TRequest>(this);
    }
};

/// The game's answers to the puzzle's requests: coins, hearts, the stores and the mega booster.
struct PuzzleOverridesInstaller {
    static void Install(Container& container);
};

}
