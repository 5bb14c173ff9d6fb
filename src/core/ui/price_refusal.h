#pragma once

#include "engine/scene/component.h"
#include "runtime/inject.h"
#include "runtime/task.h"

namespace Pelagrin {
class Animation;
}
namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}
namespace Pelagrin::Core::Vibration {
class IVibrate;
}

namespace Pelagrin::Core::UiKit {

/// Lets a price button say that the player has too few coins. Await it before asking for the shop, which may be closed.
class PriceRefusal final : public Component {
public:
    Task<> Play();

private:
    Handle<Animation> _animation;
    std::string _clip;
    Inject<SoundSystem::ISoundService> _soundService;
    Inject<Vibration::IVibrate> _vibration;

    FIELDS(_animation, _clip);
};

}
