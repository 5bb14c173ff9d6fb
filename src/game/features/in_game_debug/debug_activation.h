#pragma once

#include "engine/input/pointer.h"
#include "engine/scene/component.h"
#include "runtime/event.h"
#include "runtime/task.h"

namespace Pelagrin {
class Button;
class Image;
}
namespace Pelagrin::Core::FSM {
class IStateMachine;
class IStateBase;
}

namespace Pelagrin::Core::SoundSystem {
class ISoundService;
}
namespace Pelagrin::Game::Features {
class MahjongRewardRule;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IBackgroundSystemProgress;
}
namespace Pelagrin::Game::Features::BackgroundSystem {
class IBackgroundSystemService;
class IBackgroundSystemConfigService;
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

/// Adds a puzzle piece to the current background, and flies it in as a won level would. Past the last piece of the
/// last background it stays off until it is shown again. The button shows on the main screen only, where the
/// background is.
class PuzzleButtonActivation final : public Component {
private:
    void WhenEnabled() override;
    void WhenDisabled() override;
    void ShowIn(const Ref<Core::FSM::IStateBase>& state);
    void AddPuzzle();
    Task<> FlyPuzzle();

    Handle<Button> _button;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<MahjongRewardRule> _mahjongRewardRule;
    Inject<ProgressSystem::IBackgroundSystemProgress> _backgroundSystemProgress;
    Inject<BackgroundSystem::IBackgroundSystemService> _backgroundSystemService;
    Inject<BackgroundSystem::IBackgroundSystemConfigService> _backgroundSystemConfigService;
    DisposableGroup _listening;

    FIELDS(_button);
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
