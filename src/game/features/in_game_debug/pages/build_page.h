/*
 * Declares the debug menu's build page in three layers. Action classes do the work, tools tie one
 * action each to a toggle or a button, and the presenter holds handles to tools and to the text
 * lines of the page. Toggle actions receive the new state as a bool, button actions receive
 * nothing, and services come in by injection. The project camera departs from this: its action is
 * empty and the tool holds the camera service itself.
 */
#pragma once

#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"

namespace Pelagrin::Game {
class IReinitializationDebugService;
}
namespace Mahjong::API {
class IMahjongConfigService;
}
namespace Pelagrin::Platform {
class IQuenzel;
}
namespace Pelagrin::Core::Services {
class ICameraService;
class IStoryProvider;
}

namespace Pelagrin::Game::Features::InGameDebug {

// Forward declarations are enough here because these types appear only as arguments of Inject. A
// source file that calls them needs their full headers.
class IDebugNoAdsService;
class InGameDebugViewFactory;
class DeletePrefsService;
class DeleteAccountService;
class ServerDebugService;

// Keeps a node handle besides the factory, so the object carries state from one call to the next;
// ConsoleAction has the factory alone.
class FpsAction final : public IDebugParamAction<bool> {
public:
    // A literal, not derived from the C++ name: renaming or moving the class leaves this string as
    // it is. The five toggle actions carry one and the button actions do not.
    static constexpr const char* FullName = "Pelagrin.Game.Features.InGameDebug.FpsAction";
    void Invoke(bool isOn) override;

private:
    Inject<InGameDebugViewFactory> _factory;
    Handle<Node> _fpsCounter;
};

class ProfilerAction final : public IDebugParamAction<bool> {
public:
    static constexpr const char* FullName = "Pelagrin.Game.Features.InGameDebug.ProfilerAction";
    void Invoke(bool isOn) override;

private:
    Inject<InGameDebugViewFactory> _factory;
    Handle<Node> _profiler;
};

class ConsoleAction final : public IDebugParamAction<bool> {
public:
    static constexpr const char* FullName = "Pelagrin.Game.Features.InGameDebug.ConsoleAction";
    void Invoke(bool isOn) override;

private:
    Inject<InGameDebugViewFactory> _factory;
};

class DisableAdsAction final : public IDebugParamAction<bool> {
public:
    static constexpr const char* FullName = "Pelagrin.Game.Features.InGameDebug.DisableAdsAction";
    void Invoke(bool isOn) override;

private:
    Inject<IDebugNoAdsService> _debugNoAdsService;
};

// Holds neither a service nor a field, so whatever the switch changes must live outside this
// object and outlast it.
class AnalyticsLogsAction final : public IDebugParamAction<bool> {
public:
    static constexpr const char* FullName = "Pelagrin.Game.Features.InGameDebug.AnalyticsLogsAction";
    void Invoke(bool isOn) override;
};

// Shares its service with ReinitializationAction; the two differ only in what their Invoke asks of
// it.
class ReopenAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    Inject<IReinitializationDebugService> _reinitialization;
};

class ReinitializationAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    Inject<IReinitializationDebugService> _reinitialization;
};

// Uses the same DeletePrefsService as DeleteRemotePrefsAction, so a change to that service touches
// both buttons.
class ClearPrefsAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    Inject<DeletePrefsService> _deletePrefsService;
};

class ClearCacheAction final : public IDebugAction {
public:
    void Invoke() override;
};

/// Deletes the server's copy of the progress, and leaves this device's save and the account as they are.
class DeleteRemotePrefsAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    Inject<DeletePrefsService> _deletePrefsService;
};

class DeleteAccountAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    Inject<DeleteAccountService> _deleteAccountService;
};

// Works through ServerDebugService and not through DeleteAccountService, which DeleteAccountAction
// uses, so the two deletions take separate paths.
class DeleteAllAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    // Invoke returns void and cannot await anything itself, so the part that has to wait needs a
    // method of its own that returns a Task.
    Task<> DeleteAccountThenQuit();

    Inject<ServerDebugService> _serverDebugService;
};

/// Opens the publisher SDK's own page for developers.
class OpenQuenzelAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    Inject<Platform::IQuenzel> _quenzel;
};

/// Its tool switches the project camera itself.
class ProjectCameraAction final : public IDebugAction {
public:
    // Left empty on purpose of the base class: DebugButtonTool takes an action type, and a click
    // that reaches this one changes nothing.
    void Invoke() override {}
};

// The empty classes below give each pairing of base and action a type of its own, which lets the
// presenter name every tool it holds by a distinct handle type. Behaviour belongs in the action or
// the base, not here.
class FpsTool final : public DebugSavableToggleTool<FpsAction> {};
// The one toggle here built on DebugToggleTool; the other four use the savable base.
class ProfilerTool final : public DebugToggleTool<ProfilerAction> {};
class ConsoleTool final : public DebugSavableToggleTool<ConsoleAction> {};
class DisableAdsTool final : public DebugSavableToggleTool<DisableAdsAction> {};
class AnalyticsLogsTool final : public DebugSavableToggleTool<AnalyticsLogsAction> {};
class ReopenTool final : public DebugButtonTool<ReopenAction> {};
class ReinitializationTool final : public DebugButtonTool<ReinitializationAction> {};
class ClearPrefsTool final : public DebugButtonTool<ClearPrefsAction> {};
class ClearCacheTool final : public DebugButtonTool<ClearCacheAction> {};
class DeleteRemotePrefsTool final : public DebugButtonTool<DeleteRemotePrefsAction> {};
class DeleteAccountTool final : public DebugButtonTool<DeleteAccountAction> {};
class DeleteAllTool final : public DebugButtonTool<DeleteAllAction> {};
class OpenQuenzelTool final : public DebugButtonTool<OpenQuenzelAction> {};

/// Switches the project camera off and on again, and says whether it is on.
class ProjectCameraTool final : public DebugButtonTool<ProjectCameraAction> {
public:
    // A pattern and not a finished label: the {0} has to be filled in before the text is shown.
    static constexpr const char* ButtonText = "Update Project Camera ({0})";

private:
    void OnAwake() override;
    void SetText();
    void Switch();

    Handle<Text> _buttonText;
    Handle<Button> _button;
    /// What the next click gives the camera.
    bool _isEnabled = false;
    Inject<Core::Services::ICameraService> _cameraService;

    // Also lists the flag for the next click, not just the two handles. The camera service is left
    // out, as injected members are in the other field lists.
    FIELDS_AFTER(DebugButtonTool<ProjectCameraAction>, _buttonText, _button, _isEnabled);
};

/// The sum of the prices of every repair of the default story's stages.
int TotalEnergyCount(Core::Services::IStoryProvider& storyProvider);

/// What build runs, and the tools that wipe or restart the game.
class DebugBuildPagePresenter final : public DebugPagePresenterBase {
public:
    // InitializeOnStart and RefreshView are public because they are called from outside, while
    // WhenCreated stays private to the component.
    void InitializeOnStart() override;
    void RefreshView() override;

private:
    void WhenCreated() override;

    Handle<FpsTool> _fpsTool;
    Handle<ConsoleTool> _consoleTool;
    Handle<OpenQuenzelTool> _openQuenzelTool;
    Handle<ReinitializationTool> _reinitializationTool;
    Handle<ReopenTool> _reopenTool;
    Handle<ClearPrefsTool> _clearPrefsTool;
    Handle<ClearCacheTool> _clearCacheTool;
    Handle<DeleteAccountTool> _deleteAccountTool;
    Handle<ProfilerTool> _profilerTool;
    Handle<DisableAdsTool> _disableAdsTool;
    Handle<DeleteAllTool> _deleteAllTool;
    Handle<AnalyticsLogsTool> _analyticsLogsTool;
    Handle<Text> _buildVersion;
    Handle<Text> _bundle;
    Handle<Text> _buildTime;
    Handle<Text> _puzzleConfigVersion;
    Handle<Text> _cdnEndpoint;
    Handle<Text> _totalEnergyCount;
    Handle<Text> _iosClient;
    Handle<Text> _androidDevClient;
    Handle<Text> _androidProdClient;
    Handle<Text> _serverCredential;
    // The leading :: starts the lookup at the global namespace. Without it, a namespace called
    // Mahjong inside one of the enclosing Pelagrin namespaces would be found first.
    Inject<::Mahjong::API::IMahjongConfigService> _mahjongConfigService;
    // The type that TotalEnergyCount takes. That sum is a free function, so it can be worked out
    // without a presenter.
    Inject<Core::Services::IStoryProvider> _storyProvider;

    // Names every handle declared above and neither injected service. A new handle has to be added
    // in both places.
    FIELDS(_fpsTool, _consoleTool, _openQuenzelTool, _reinitializationTool, _reopenTool, _clearPrefsTool,
           _clearCacheTool, _deleteAccountTool, _profilerTool, _disableAdsTool, _deleteAllTool, _analyticsLogsTool,
           _buildVersion, _bundle, _buildTime, _puzzleConfigVersion, _cdnEndpoint, _totalEnergyCount, _iosClient,
           _androidDevClient, _androidProdClient, _serverCredential);
};

}
