#pragma once

#include "engine/scene/node.h"
#include "game/features/in_game_debug/in_game_debug_config.h"
#include "runtime/container.h"
#include "runtime/event.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::ViewSystem {
class ViewModel;
}
namespace Pelagrin::Platform {
class PlatformSettings;
}

namespace Pelagrin::Game::Features::InGameDebug {

class DebugMenuController;
class DebugShakeActivation;

class IInGameDebugService : public virtual Object {
public:
    /// Opens the closed menu, and closes the open one.
    virtual void ShowDebug() = 0;
};

/// Makes the console's scene objects. What it makes goes with the console, also through a re-initialization.
class InGameDebugViewFactory final : public IDisposable {
public:
    explicit InGameDebugViewFactory(Ref<InGameDebugViewConfig> viewConfig);

    Handle<Node> GetOverlay() const { return _overlayRoot; }
    Handle<DebugMenuController> CreateDebugMenu();
    Handle<Node> CreateGreenScreen(Vec3 position);
    Handle<Node> CreateFpsCounter() {
        return Keep(_viewConfig->FpsCounter().Instantiate(_overlayRoot.Get(), _diContainer.Get()));
    }
    Handle<Node> CreateStageInfo() {
        return Keep(_viewConfig->StageInfo().Instantiate(_overlayRoot.Get(), _diContainer.Get()));
    }
    Handle<Node> CreateProfiler() {
        return Keep(_viewConfig->Profiler().Instantiate(_overlayRoot.Get(), _diContainer.Get()));
    }
    /// Goes with the console, as what the factory makes does.
    Handle<Node> Own(Handle<Node> node) { return Keep(std::move(node)); }
    /// Says why an action could not do what its label says, for a few seconds over everything.
    void ShowNotice(std::string text);
    /// The caller makes the console from it.
    const Template& GetConsole() const { return _viewConfig->Console(); }

    void Dispose() override;

private:
    Handle<Node> Keep(Handle<Node> node);

    Inject<Container> _diContainer;
    Ref<InGameDebugViewConfig> _viewConfig;
    Handle<Node> _debugRoot;
    Handle<Node> _overlayRoot;
    Handle<Node> _notice;
    std::vector<Handle<Node>> _made;
};

/// Raises its events in the frames in which the debug key or the view key went down.
class DebugKeyActivation final : public IDisposable {
public:
    DebugKeyActivation(std::string debugKey, std::string viewKey)
        : _debugKey(std::move(debugKey)), _viewKey(std::move(viewKey)) {}

    Event<> DebugPressedSubject;
    Event<> ViewPressedSubject;

    void Activate(bool active);
    void Dispose() override;

private:
    void StopListening();
    void DebugKeyDown(const std::string& key);
    void ViewKeyDown(const std::string& key);

    std::string _debugKey;
    std::string _viewKey;
    Subscription _debugListener;
    Subscription _viewListener;
};

/// Owns the menu of the console.
class InGameDebugService final : public IInGameDebugService, public IInitializable, public IDisposable {
public:
    explicit InGameDebugService(InGameDebugConfig config);

    void Initialize() override;
    void ShowDebug() override;
    void ActivateInput();
    /// Lets a shake of the phone open and close the menu.
    void ActivateShake();
    /// Writes the open views to the log, when the game runs as the editor.
    void ShowViews();
    void Dispose() override;

    Handle<DebugMenuController> Menu() const { return _menu; }

private:
    InGameDebugConfig _config;
    Inject<InGameDebugViewFactory> _factory;
    Inject<Core::ViewSystem::ViewModel> _viewModel;
    Handle<DebugMenuController> _menu;
    Inject<Platform::PlatformSettings> _settings;
    Ref<DebugKeyActivation> _buttonInput;
    Ref<DebugShakeActivation> _shakeInput;
    CancellationSource _shaking;
    DisposableGroup _disposables;
};

struct InGameDebugInstaller {
    static void Install(Container& container, const InGameDebugConfig& config);
};

}
