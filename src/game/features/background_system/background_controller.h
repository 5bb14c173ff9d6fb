#pragma once

#include "core/fsm/bootstrap.h"
#include "core/fsm/states.h"
#include "game/features/background_system/background_view.h"
#include "runtime/container.h"

namespace Pelagrin::Core::Services {
class IPersistenceService;
}

namespace Pelagrin::Core::ViewSystem {
class IViewService;
}

namespace Pelagrin::Game::Features::ProgressSystem {
class IBackgroundSystemProgress;
}

namespace Pelagrin::Game::Rules {
class ILoaderWidgetRule;
}

namespace Pelagrin::Game::Screens::Core {
class MainScreenModel;
}

namespace Pelagrin::Game::Features::BackgroundSystem {

class BackgroundSystemRule;
class IBackgroundSystemConfigService;
class IBackgroundSystemDebugService;
class IBackgroundSystemService;
class IMahjongBackgroundLoader;

/// Keeps the main screen's background, and moves the player on to the next when it is finished.
class BackgroundSystemController final : public IInitializable, public IDisposable, public Core::FSM::IBootstrap {
public:
    void Initialize() override;
    void Dispose() override;
    int Order() const override { return 2; }
    Task<> InitializeAsync() override;

    /// Empty until the start-up step has run.
    Handle<IBackgroundSystemView> GetBackgroundView() const { return _backgroundView; }
    /// Presents a finished picture, pays for it and brings the next. Ends at once when there is nothing to do.
    Task<> TryGoNewBackgroundFlow();

private:
    bool HasNextBackground() const;
    bool IsFinished() const;
    /// A player who has gone into a level while the new picture loaded finds it in place without the ceremony; its
    /// reward is paid before the flow in any case.
    Task<> GoNewBackgroundFlow(bool isComingSoon);
    Task<> PresentNewBackground(Callback<> changeBackground, bool isComingSoon);
    /// The finished picture is presented there alone: over a puzzle, the main screen would come back on top of it.
    bool IsOnMainScreen() const;
    Task<> ShowNoConnectionPopup();
    void CompleteBackground();
    void StartBackground(int index);

    Task<Handle<IBackgroundSystemView>> DownloadNewBackground();
    Task<> CreateNewBackground();
    void UpdateBackgroundView(Handle<IBackgroundSystemView> view);
    void UpdatePuzzlesText();
    void HideUnderStory();
    void SetupBackground();

    Task<> DebugAddPuzzle();
    Task<> DebugResetProgress();
    Task<> DebugNextBackground();
    Task<> DebugShowBackground(std::string id);
    Task<> ReloadBothBackgrounds();

    Inject<SignalBus> _signalBus;
    Inject<Container> _container;
    Inject<ProgressSystem::IBackgroundSystemProgress> _progress;
    Inject<IBackgroundSystemDebugService> _debugService;
    Inject<IBackgroundSystemConfigService> _configService;
    Inject<IBackgroundSystemService> _service;
    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Core::Services::ILocalization> _localization;
    Inject<Screens::Core::MainScreenModel> _mainScreenModel;
    Inject<Rules::ILoaderWidgetRule> _loaderWidgetRule;
    Inject<Core::Services::IPersistenceService> _persistenceService;
    Inject<BackgroundSystemRule> _rule;
    Inject<IMahjongBackgroundLoader> _mahjongBackgroundLoader;
    Inject<Core::FSM::IStateMachine> _stateMachine;
    Handle<IBackgroundSystemView> _backgroundView;
    bool _hiddenUnderStory = false;
};

}
