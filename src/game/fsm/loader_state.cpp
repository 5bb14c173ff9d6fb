/*
 * Runs the loading screen in one of two modes and then asks the state machine for the next state.
 * Launch fills the bar and goes to the game; the download mode finds the chapter's content keys,
 * closes a curtain, fetches what is missing and goes to the story, or to the game if the player
 * gives up. The curtain is handed on in the next state's payload, so it stays closed across the
 * change.
 */
#include "game/fsm/loader_state.h"

#include "game/popups/no_connection/no_connection_popup.h"
#include "game/services/analytics/norva_utils.h"
#include "game/services/network_connection.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::FSM {

using namespace Screens::Loader;
using Services::ContentDownloadHandler;
using Services::NetworkConnection;

Task<> LoaderState::Enter(LoaderPayload payload) {
    _executionService->Run(STATE_NAME);
    if (payload.LoadingMode == LoadingMode::Launch)
        co_await Launch();
    else if (payload.LoadingMode == LoadingMode::DownloadAssetsAndLoadScene)
        co_await DownloadAssetsAndLoadScene(payload.StoryType);
    else
        throw std::out_of_range("There is no loading mode " + ToString(payload.LoadingMode) + ".");
    co_await _progressLoaderRule->HideView();
    _executionService->Stop(STATE_NAME);
}

Task<> LoaderState::Launch() {
    _progressLoaderRule->ShowProgress(1);
    // Gives the full bar a frame to be drawn before the change of state.
    co_await NextFrame();
    GoGame(_stateMachine, {.PreviewState = StateName::LoaderState});
}

Task<> LoaderState::DownloadAssetsAndLoadScene(Core::Data::StoryType storyType) {
    // Looked up before the curtain closes: this throws without a stage or a chapter, and no
    // curtain is then left over the screen.
    Keys keys = GetAddressableKeys();
    Ref<Components::CurtainScope> curtain = _curtainFactory->MakeCurtain(Core::Data::CurtainType::PlaneAndClouds);
    co_await curtain->FadeIn();

    co_await _progressLoaderRule->ShowView(Make<ProgressLoaderViewInput>(OverCurtainSortLayer, LoaderType::Progress));
    _progressLoaderRule->ShowTitle("ui/loading/02");
    bool downloaded = co_await DownloadAssets(keys);
    co_await _progressLoaderRule->HideView();

    if (!downloaded) {
        GoGame(_stateMachine, {.PreviewState = StateName::LoaderState, .CurtainScope = curtain});
        co_return;
    }
    co_await NextFrame();
    GoStory(_stateMachine, {storyType, Core::Data::CurtainType::None, curtain});
}

LoaderState::Keys LoaderState::GetAddressableKeys() const {
    Ref<Core::Data::Stage> stage = _roadmapProgress->GetActiveStage();
    // The story shows the last visited stage in its place, and would send the player back here for that content.
    if (stage && stage->Type == Core::Data::StageType::ComingSoon)
        stage = _roadmapProgress->GetLastVisitedStage();
    if (!stage)
        throw std::runtime_error("activeStage is null");
    Ref<Core::Data::Chapter> chapter = _roadmapProgress->GetChapterByStage(stage->Id);
    if (!chapter)
        throw std::runtime_error("chapterByStage is null");
    return chapter->ContentKeys;
}

Task<bool> LoaderState::DownloadAssets(Keys keys) {
    Ref<ContentOperation> size = co_await ContentDownloadHandler::GetAssetsSize(keys);
    // Only a successful query that counts zero bytes skips the download. A failed query falls
    // through to the loop, where the connection is checked and the player can retry.
    if (size->Status == OperationStatus::Succeeded && size->TotalBytes == 0)
        co_return true;

    // Each failed round is tracked and then put to the player, so a success or a refusal ends the
    // loop, not a count of attempts.
    do {
        _analytics->TrackBundleDownloadingStarted();
        AssetDownloadResponseModel response = co_await TryDownloadAssets(keys);
        if (response.Status != OperationStatus::Failed) {
            _analytics->TrackBundleDownloadingCompleted(response.ExecutionTime, size->TotalBytes);
            co_return true;
        }
        _analytics->TrackBundleDownloadingFailed(response.ExecutionTime, response.ExceptionMassage, response.Key,
                                                 response.Size);
    } while (co_await AskToRetry());
    co_return false;
}

Task<AssetDownloadResponseModel> LoaderState::TryDownloadAssets(Keys keys) {
    // The awaited check runs only if the immediate one passes. A failure here reports a message
    // but no key, size or time.
    if (!NetworkConnection::IsReachable() || !co_await NetworkConnection::CheckNetworkAvailable()) {
        co_return {.ExceptionMassage = Services::NorvaUtils::InternetConnectionTroubles(
                       Services::DownloadFailedReason::NoInternetConnection),
                   .Status = OperationStatus::Failed};
    }

    auto handler = New<ContentDownloadHandler>();
    handler->ProgressUpdate.Subscribe(this, &LoaderState::ShowDownloadProgress);
    std::vector<Services::MissingContent> missing = co_await ContentDownloadHandler::CheckEmptyKeys(keys);
    for (const Services::MissingContent& content : missing) {
        Services::DownloadResult result = co_await handler->DownloadDependenciesAssets({content.Key});
        // The values follow the field order of AssetDownloadResponseModel. The first failure ends
        // the attempt, and the keys after it are not tried.
        if (result.Status == OperationStatus::Failed)
            co_return {content.Size, content.Key, handler->DownloadTime(), result.Error, OperationStatus::Failed};
    }
    // Status keeps its default, Succeeded; with nothing missing the loop is skipped and the answer
    // is the same.
    co_return {.ExecutionTime = handler->DownloadTime()};
}

Task<bool> LoaderState::AskToRetry() {
    auto input = Make<Popups::NoConnectionPopupViewInput>(true);
    co_await _viewService->Show<Popups::INoConnectionPopupView>(input);
    co_return input->IsPressedApply;
}

void LoaderState::ShowDownloadProgress(std::int64_t totalSize, std::int64_t downloadedSize) {
    // With 30 of 120 bytes the share is 0.25. A total of zero counts as done, which also avoids a
    // division by zero.
    float share = totalSize > 0 ? static_cast<float>(downloadedSize) / static_cast<float>(totalSize) : 1;
    _progressLoaderRule->ShowProgress(std::clamp(share, 0.0f, 1.0f));
}

}
