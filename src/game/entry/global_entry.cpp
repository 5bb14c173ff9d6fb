#include "game/entry/global_entry.h"

#include "engine/assets/content_catalog.h"
#include "game/data/constants.h"
#include "game/data/data_utility.h"
#include "game/entry/asset_system_entry.h"
#include "game/entry/launch_work.h"
#include "game/installers/installers.h"
#include "game/screens/loader/progress_loader.h"
#include "platform/quenzel.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Entry {

using namespace Screens::Loader;

namespace {

/// The SDK's start fills this much of the bar. The rest has no measure, and fills by the clock.
constexpr float SdkShare = 0.5f;
constexpr int RemainderSeconds = 15;
/// Building the global container takes several of these, so that the loader goes on moving meanwhile.
constexpr std::chrono::milliseconds BuildingPerFrame{1};
/// Where the share is counted: about what the window builds in a frame.
constexpr int PartsPerFrame = 6;

Handle<Container> globalContainer;

}

REGISTER_TYPE(GlobalDebug);
REGISTER_TYPE(GlobalEntry);

void GlobalDebug::Initialize() {
    if (!IsProduction)
        InitializeConsole();
}

void GlobalDebug::InitializeConsole() {
    if (_console && Data::DataUtility::Get(Data::DebugConst::CONSOLE_KEY, false))
        _console.Instantiate()->SurviveSceneLoads();
}

Ref<Container> GlobalEntry::GlobalContainer() {
    return globalContainer && !globalContainer->IsDisposed() ? globalContainer.Lock() : nullptr;
}

Task<> GlobalEntry::InitializeAsync() {
    _globalDebug->Initialize();
    _quenzel->EnableAttributionConfigUpdate();
    _supportButton->Show(false);
    _loaderView->Show(Make<ProgressLoaderViewInput>(OverCurtainSortLayer, LoaderType::Progress));

    co_await AwaitSdk();
    _loaderView->LerpProgress(SdkShare, 1, TimeSpan::FromSeconds(RemainderSeconds));
    _supportButton->Show(true);

    // The checks of the shipped content run from the launch on, a share of each frame, beside the rest of the start,
    // and the first state waits for them. No download may replace what they read before they are through.
    if (ContentCatalog::MayTakeUpContent())
        co_await _launchWork->Done();
    co_await _assetSystemEntry->Initialize();
    co_await _assetSystemEntry->CheckCatalogs();
    co_await _assetSystemEntry->DownloadStoryConfigs();
    // The next loader lies lower than this one, and the button must not show through the curtain that follows.
    _supportCanvas->SortingOrder = 1;
    // The container reads content that the checks may not have reached yet. Where that fails, the checks are let
    // through first, so that a fault they find ends the start in their words, naming the file and the line.
    std::exception_ptr failure;
    try {
        co_await BuildGlobalContainer();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await _launchWork->Done();
        std::rethrow_exception(failure);
    }
}

Task<> GlobalEntry::AwaitSdk() {
    while (!_quenzel->IsInitialized()) {
        co_await NextFrame();
        _loaderView->ShowProgress(_quenzel->InitializationProgress() * SdkShare);
    }
}

// The parts bind in their order whatever the frames, and the objects are made in their order, a share of each frame;
// they are initialized in the frame after the last is made, which enters the first state.
Task<> GlobalEntry::BuildGlobalContainer() {
    const Ref<Container> container = _rootContainer->CreateChild();
    FrameShare share(BuildingPerFrame, PartsPerFrame);
    for (const std::function<void(Container&)>& part : Installers::GlobalInstaller::Parts()) {
        if (share.IsOver()) {
            co_await NextFrame();
            share.Renew();
        }
        part(*container);
    }
    co_await NextFrame();
    // Only whole: until now a look from outside would have resolved what is not bound yet.
    globalContainer = container;
    share.Renew();
    while (!container->Build(share)) {
        co_await NextFrame();
        share.Renew();
    }
    co_await NextFrame();
    container->Initialize();
}

}
