#pragma once

#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"

namespace Pelagrin::Game {
class IReinitializationDebugService;
}
namespace Mahjong::API {
class IMahjongConfigService;
}

namespace Pelagrin::Game::Features::InGameDebug {

class IDebugNoAdsService;
class InGameDebugViewFactory;
class DeletePrefsService;
class DeleteAccountService;
class ServerDebugService;

class FpsAction final : public IDebugParamAction<bool> {
public:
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

class AnalyticsLogsAction final : public IDebugParamAction<bool> {
public:
    static constexpr const char* FullName = "Pelagrin.Game.Features.InGameDebug.AnalyticsLogsAction";
    void Invoke(bool isOn) override;
};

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

class DeleteAccountAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    Inject<DeleteAccountService> _deleteAccountService;
};

class DeleteAllAction final : public IDebugAction {
public:
    void Invoke() override;

private:
    Task<> DeleteAccountThenQuit();

    Inject<ServerDebugService> _serverDebugService;
};

class FpsTool final : public DebugSavableToggleTool<FpsAction> {};
class ProfilerTool final : public DebugToggleTool<ProfilerAction> {};
class ConsoleTool final : public DebugSavableToggleTool<ConsoleAction> {};
class DisableAdsTool final : public DebugSavableToggleTool<DisableAdsAction> {};
class AnalyticsLogsTool final : public DebugSavableToggleTool<AnalyticsLogsAction> {};
class ReopenTool final : public DebugButtonTool<ReopenAction> {};
class ReinitializationTool final : public DebugButtonTool<ReinitializationAction> {};
class ClearPrefsTool final : public DebugButtonTool<ClearPrefsAction> {};
class ClearCacheTool final : public DebugButtonTool<ClearCacheAction> {};
class DeleteAccountTool final : public DebugButtonTool<DeleteAccountAction> {};
class DeleteAllTool final : public DebugButtonTool<DeleteAllAction> {};

/// What build runs, and the tools that wipe or restart the game.
class DebugBuildPagePresenter final : public DebugPagePresenterBase {
public:
    void InitializeOnStart() override;
    void RefreshView() override;

private:
    void WhenCreated() override;

    Handle<FpsTool> _fpsTool;
    Handle<ConsoleTool> _consoleTool;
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
    Inject<::Mahjong::API::IMahjongConfigService> _mahjongConfigService;

    FIELDS(_fpsTool, _consoleTool, _reinitializationTool, _reopenTool, _clearPrefsTool, _clearCacheTool,
           _deleteAccountTool, _profilerTool, _disableAdsTool, _deleteAllTool, _analyticsLogsTool, _buildVersion,
           _bundle, _buildTime, _puzzleConfigVersion);
};

}
