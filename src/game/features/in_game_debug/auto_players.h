#pragma once

#include "engine/scene/component.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::InGameDebug {

class IAutoPlayer;

/// While auto play is on, continues the title on its own object after two seconds, as a tap would.
class TitleAutoPlayer final : public Component {
private:
    void WhenStarted() override;
    Task<> AutoSkipTitle();

    Inject<IAutoPlayer> _autoPlayer;
};

}
