#pragma once

namespace Pelagrin::Game::Features::InGameDebug {

struct InGameDebugConfig {
    /// Other builds always have the console.
    bool IsProduction = true;
};

}
