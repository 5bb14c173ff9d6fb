#pragma once

#include "core/ui/support_button.h"
#include "engine/ui/canvas.h"

namespace Pelagrin::Platform {
class IQuenzel;
}
namespace Pelagrin::Game::Screens::Loader {
class IProgressLoaderView;
}

namespace Pelagrin::Game::Entry {

class AssetSystemEntry;
class LaunchWork;

/// Opens the debug console outside production builds, when the preference asks for it.
class GlobalDebug final : public Component {
public:
    bool IsProduction = true;

    void Initialize();

private:
    void InitializeConsole();

    Template _console;

    FIELDS(IsProduction, _console);
};

/// Runs start-up from the first scene until the global container stands.
class GlobalEntry final : public Component {
public:
    /// Empty until start-up has built it.
    static Ref<Container> GlobalContainer();

private:
    void WhenCreated() override { InitializeAsync(); }
    Task<> InitializeAsync();
    Task<> AwaitSdk();
    Task<> BuildGlobalContainer();

    Inject<Container> _rootContainer;
    Inject<Platform::IQuenzel> _quenzel;
    Inject<LaunchWork> _launchWork;
    Handle<GlobalDebug> _globalDebug;
    Handle<Screens::Loader::IProgressLoaderView> _loaderView;
    Handle<Core::UiKit::SupportButtonComponent> _supportButton;
    Handle<Canvas> _supportCanvas;
    Handle<AssetSystemEntry> _assetSystemEntry;

    FIELDS(_globalDebug, _loaderView, _supportButton, _supportCanvas, _assetSystemEntry);
};

}
