/*
 * Carries out the build page's debug switches and buttons and fills in its facts. The actions work
 * through injected services, the view factory, the preferences or the save folder, and some only
 * raise an event for others to answer. The presenter writes its facts once at creation, applies
 * four saved switches at start-up, and passes a refresh on to its tools. Handles to texts and
 * tools may be unset, so they are checked before use.
 */
#include "game/features/in_game_debug/pages/build_page.h"

#include "core/data/quest_data.h"
#include "core/data/roadmap.h"
#include "core/logging/log.h"
#include "core/services/camera_service.h"
#include "core/services/story_provider.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/scene/scenes.h"
#include "engine/text/text.h"
#include "game/configs/cdn_info_config.h"
#include "game/configs/server_config.h"
#include "game/data/constants.h"
#include "game/entry/build_config.h"
#include "game/features/in_game_debug/debug_build_services.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/in_game_debug/debug_stats.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "game/features/in_game_debug/reinitialization_debug_service.h"
#include "game/features/in_game_debug/server_debug_service.h"
#include "platform/quenzel.h"
#include "puzzle/api/remote_config.h"
#include "runtime/files.h"
#include "runtime/format.h"
#include "runtime/preferences.h"
#include "runtime/type_registry.h"

#include <filesystem>

namespace Pelagrin::Game::Features::InGameDebug {

using Core::Logging::Log;

REGISTER_TYPE(FpsTool);
REGISTER_TYPE(ProfilerTool);
REGISTER_TYPE(ConsoleTool);
REGISTER_TYPE(DisableAdsTool);
REGISTER_TYPE(AnalyticsLogsTool);
REGISTER_TYPE(ReopenTool);
REGISTER_TYPE(ReinitializationTool);
REGISTER_TYPE(ClearPrefsTool);
REGISTER_TYPE(ClearCacheTool);
REGISTER_TYPE(DeleteRemotePrefsTool);
REGISTER_TYPE(DeleteAccountTool);
REGISTER_TYPE(DeleteAllTool);
REGISTER_TYPE(OpenQuenzelTool);
REGISTER_TYPE(ProjectCameraTool);
REGISTER_TYPE(DebugBuildPagePresenter);

// The name is part of the key, so an action under another name reads another entry: "FpsAction"
// gives "debug_FpsAction_save_key".
std::string SavableToggleKey(std::string_view actionFullName) {
    return Format("debug_{0}_save_key", actionFullName);
}

namespace {

/// Removes every folder directly in the save folder; files there, the preferences among them, stay. Links are
/// removed as links: nothing outside the save folder is followed.
void DeleteSaveSubfolders(bool logSteps) {
    namespace fs = std::filesystem;
    const fs::path root = Preferences::Folder();
    if (root.empty())
        return;
    if (logSteps)
        Log::Editor::Info("clear cache at " + root.string());
    // With an error code, opening the folder, checking an entry and removing it report failure
    // without throwing. A save folder that cannot be opened gives an empty loop, and a subfolder
    // that cannot be removed does not stop the rest.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
        // The link check is needed because `is_directory` follows links, so a link to a folder
        // would pass as one. A link directly in the save folder is therefore left in place, while
        // links deeper down go with their folder.
        if (entry.is_symlink(error) || !entry.is_directory(error))
            continue;
        if (logSteps)
            Log::Editor::Info("Delete " + entry.path().string());
        fs::remove_all(entry.path(), error);
    }
}

}

// The handle reads as empty once its node is destroyed, so it needs no reset, and a repeated "on"
// or "off" changes nothing.
void FpsAction::Invoke(bool isOn) {
    if (isOn && !_fpsCounter)
        _fpsCounter = _factory->CreateFpsCounter();
    else if (!isOn && _fpsCounter)
        _fpsCounter->Destroy();
}

void ProfilerAction::Invoke(bool isOn) {
    if (isOn && !_profiler)
        _profiler = _factory->CreateProfiler();
    else if (!isOn && _profiler)
        _profiler->Destroy();
}

void ConsoleAction::Invoke(bool isOn) {
    // The console opened at start-up is the same one: at most one lives.
    const Handle<LogConsole> console = Scenes::FindFirst<LogConsole>();
    // Unlike the counter and the profiler, the console is not put in the factory's keeping, so
    // disposing the factory leaves it open. An empty template opens nothing.
    if (isOn && !console && _factory->GetConsole())
        _factory->GetConsole().Instantiate()->SurviveSceneLoads();
    else if (!isOn && console)
        console->GetNode().Destroy();
    // Saved whether or not a console was opened or closed just now.
    Data::DataUtility::Save(isOn, Data::DebugConst::CONSOLE_KEY);
}

void DisableAdsAction::Invoke(bool isOn) {
    _debugNoAdsService->SetActive(isOn);
}

void AnalyticsLogsAction::Invoke(bool isOn) {
    Data::DataUtility::Save(isOn, Data::DebugConst::ANALYTICS_KEY);
}

// Differs from the re-initialization below only in keeping the preferences.
void ReopenAction::Invoke() {
    _reinitialization->Initialize({.Reinitialize = true, .ClearPrefs = false});
}

void ReinitializationAction::Invoke() {
    _reinitialization->Initialize({.Reinitialize = true, .ClearPrefs = true});
}

void ClearPrefsAction::Invoke() {
    Preferences::DeleteAll();
    // Raised after the deletion, so listeners find the local preferences already gone.
    _deletePrefsService->DeletedLocalPrefs.Invoke();
}

void ClearCacheAction::Invoke() {
    DeleteSaveSubfolders(true);
}

void DeleteRemotePrefsAction::Invoke() {
    // Nothing is deleted here: the action only announces the request, and the work is up to the
    // listeners. The account button below does the same.
    _deletePrefsService->DeletedRemotePrefs.Invoke();
}

void DeleteAccountAction::Invoke() {
    _deleteAccountService->DeleteAccount.Invoke();
}

// The local data goes first and at once. The account's deletion then runs as a task that this
// method does not wait for, so the button returns before the game quits.
void DeleteAllAction::Invoke() {
    Preferences::DeleteAll();
    DeleteSaveSubfolders(false);
    DeleteAccountThenQuit();
}

Task<> DeleteAllAction::DeleteAccountThenQuit() {
    // The quit waits for this call to finish, since leaving earlier could cut the deletion off.
    co_await _serverDebugService->DeleteAccount();
    Engine::RequestQuit();
}

void OpenQuenzelAction::Invoke() {
    // A failure to open the menu is logged and does not reach the code that handled the tap.
    try {
        _quenzel->ShowDebugMenu();
    } catch (const std::exception& error) {
        Log::Editor::Error(error.what());
    }
}

void ProjectCameraTool::OnAwake() {
    DebugButtonTool::OnAwake();
    // Shows the camera's state before the first tap.
    SetText();
    if (_button)
        _button->OnClick.Subscribe(this, &ProjectCameraTool::Switch);
}

// Reads the state from the camera itself, not from `_isEnabled`. A missing camera reads as
// "False".
void ProjectCameraTool::SetText() {
    const Handle<Camera> camera = _cameraService->ProjectCamera();
    if (_buttonText)
        _buttonText->SetText(Format(ButtonText, camera && camera->IsEnabled() ? "True" : "False"));
}

// `_isEnabled` holds what the next tap will set, not the present state, so it is applied first and
// flipped afterwards. If it is false, this tap switches the camera off and the next one switches
// it on. The text comes last, to show the result.
void ProjectCameraTool::Switch() {
    _cameraService->SetEnabled(_isEnabled);
    _isEnabled = !_isEnabled;
    SetText();
}

// Adds up the prices of all repairs in the default story, through each stage's quest, its blocks
// and their chains. A stage whose chains cost 3 + 2 and 5 adds 10. Stages without quest data add
// nothing, and without a roadmap or quest data at all the answer is 0.
int TotalEnergyCount(Core::Services::IStoryProvider& storyProvider) {
    const Ref<Core::Data::Roadmap> roadmap = storyProvider.Roadmap(Core::Data::StoryType::Default);
    const Ref<Core::Data::MapperData> quests = storyProvider.MapperData(Core::Data::StoryType::Default);
    if (!roadmap || !quests)
        return 0;
    int total = 0;
    for (const Ref<Core::Data::Stage>& stage : roadmap->Stages()) {
        const Ref<Core::Data::QuestData> quest = quests->GetQuestDataByID(stage->Id);
        if (!quest)
            continue;
        for (const Core::Data::QuestData::BlockData& block : quest->BlockSequence)
            for (const Core::Data::QuestData::RepairChainData& chain : block.Chains)
                for (const Core::Data::QuestData::RepairData& repair : chain.Repairs)
                    total += repair.Price;
    }
    return total;
}

namespace {

/// An identifier that this build was not given reads as such, not as a blank.
std::string OrNotSet(const std::string& value) {
    return value.empty() ? std::string("not set") : value;
}

void SetFact(const Handle<Text>& text, const std::string& fact) {
    if (text)
        text->SetText(fact);
}

}

void DebugBuildPagePresenter::WhenCreated() {
    const Ref<Package::Builds::BuildInfoConfig> build = Package::Builds::BuildInfoConfig::Instance();
    if (_buildVersion)
        _buildVersion->SetText("Version: " + build->BuildAppVersion + build->BuildCredentialType);
    if (_bundle)
        _bundle->SetText("Bundle: " + build->BuildVersionCode);
    // An empty build time reads "Built: here".
    if (_buildTime)
        _buildTime->SetText("Built: " + (build->BuildTime.empty() ? std::string("here") : build->BuildTime));
    if (_puzzleConfigVersion)
        _puzzleConfigVersion->SetText("Puzzle config: " + _mahjongConfigService->VersionKey());
    const std::string cdn = Data::CdnEndpoint::URL();
    SetFact(_cdnEndpoint, "Content: " + (cdn.empty() ? std::string("all in the build") : cdn));
    // Checked here although `SetFact` checks too: its argument is worked out before the call, and
    // the sum walks the whole story, which would be wasted without a text to show it.
    if (_totalEnergyCount)
        SetFact(_totalEnergyCount, "Story energy: " + std::to_string(TotalEnergyCount(*_storyProvider)));
    const Ref<Configs::ServerConfig> server = Configs::ServerConfig::Instance();
    SetFact(_iosClient, "iOS client: " + OrNotSet(server->IOSClientId));
    SetFact(_androidDevClient, "Android dev client: " + OrNotSet(server->AndroidDevClientId));
    SetFact(_androidProdClient, "Android prod client: " + OrNotSet(server->AndroidProdClientId));
    SetFact(_serverCredential, "Server credential: " + ToString(server->CurrentCredentialType));
}

void DebugBuildPagePresenter::InitializeOnStart() {
    DebugPagePresenterBase::InitializeOnStart();
    // Each saved switch takes effect before the menu is ever opened.
    if (_fpsTool)
        _fpsTool->InitializeOnStart();
    // The entry object opens a saved console only where its template allows; this brings it back everywhere, and
    // the console action keeps to one.
    if (_consoleTool)
        _consoleTool->InitializeOnStart();
    if (_disableAdsTool)
        _disableAdsTool->InitializeOnStart();
    if (_analyticsLogsTool)
        _analyticsLogsTool->InitializeOnStart();
}

// Refreshes plain buttons as well as switches. The list is kept by hand, so a new tool is
// refreshed from here only once it is added. The project camera's button is not in it and rewrites
// its own text at each tap.
void DebugBuildPagePresenter::RefreshView() {
    if (_fpsTool)
        _fpsTool->RefreshView();
    if (_consoleTool)
        _consoleTool->RefreshView();
    if (_openQuenzelTool)
        _openQuenzelTool->RefreshView();
    if (_reinitializationTool)
        _reinitializationTool->RefreshView();
    if (_reopenTool)
        _reopenTool->RefreshView();
    if (_clearPrefsTool)
        _clearPrefsTool->RefreshView();
    if (_clearCacheTool)
        _clearCacheTool->RefreshView();
    if (_deleteAccountTool)
        _deleteAccountTool->RefreshView();
    if (_profilerTool)
        _profilerTool->RefreshView();
    if (_disableAdsTool)
        _disableAdsTool->RefreshView();
    if (_deleteAllTool)
        _deleteAllTool->RefreshView();
    if (_analyticsLogsTool)
        _analyticsLogsTool->RefreshView();
}

}
