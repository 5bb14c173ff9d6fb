#pragma once

#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "runtime/event.h"

namespace Pelagrin {
class Button;
class Image;
}
namespace Pelagrin::Core::FSM {
class IStateMachine;
}

namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}

namespace Pelagrin::Game::Features::InGameDebug {

class IInGameDebugService;

/// Every control of the console answers a press with the kit's tap sound.
class DebugClickSound final : public Component {
private:
    void WhenCreated() override;
    void Play();

    Inject<Core::SoundSystem::ISoundService> _soundService;
};

/// The console's own button, which opens and closes the menu.
class DebugButtonActivation final : public Component {
private:
    void WhenCreated() override;
    void WhenDestroyed() override;
    void Pressed();

    Handle<Button> _button;
    Ref<IInGameDebugService> _inGameDebugService;
    Inject<Container> _diContainer;
    DisposableGroup _listening;

    FIELDS(_button);
};

/// Two taps within the interval win the running puzzle level.
class AutoWinActivation final : public Component, public IPointerHandler {
public:
    void SetRaycastTarget(bool enabled);
    void PointerClick(const PointerEvent& event) override;

private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void ShowDebugMenu();

    float _interval = 0.4f;
    Handle<Image> _raycastImage;
    double _lastClick = 0;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    DisposableGroup _listening;

    FIELDS(_interval, _raycastImage);
};

/// Turns a number into a short text by the first rule that it reaches: 1500 as "1.5K".
class IntFormatter final : public Object {
public:
    struct Rule {
        int MinValue = 0;
        float Divider = 1;
        /// "{0}" stands for the divided value.
        std::string Format;

        FIELDS(MinValue, Divider, Format);
    };

    std::string Format(int value) const;

private:
    std::vector<Rule> _rules;

    FIELDS(_rules);
};

}
