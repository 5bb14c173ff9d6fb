#pragma once

#include "core/services/execution_service.h"
#include "game/components/curtains/curtain.h"
#include "game/features/progress_system/story_progress.h"
#include "game/fsm/state_machine.h"
#include "game/screens/loader/progress_loader_rule.h"
#include "game/services/analytics/analytics_service.h"
#include "game/services/download/content_download_handler.h"

namespace Pelagrin::Game::FSM {

/// The outcome of one attempt to download.
struct AssetDownloadResponseModel {
    /// Of the key that failed, in bytes.
    std::int64_t Size = 0;
    std::optional<std::string> Key;
    TimeSpan ExecutionTime;
    std::optional<std::string> ExceptionMassage;
    OperationStatus Status = OperationStatus::Succeeded;
};

/// Ends the first loading, or fetches a chapter's content behind a curtain that the next state opens.
class LoaderState final : public IGameState<LoaderPayload> {
public:
    static constexpr const char* STATE_NAME = "LoaderState";

    Task<> Enter(LoaderPayload payload) override;
    Task<> Exit() override { return {}; }

private:
    using Keys = std::vector<std::string>;

    Task<> Launch();
    Task<> DownloadAssetsAndLoadScene(Core::Data::StoryType storyType);
    Keys GetAddressableKeys() const;
    /// Answers whether the content is on the device. It tries for as long as the player asks it to.
    Task<bool> DownloadAssets(Keys keys);
    Task<AssetDownloadResponseModel> TryDownloadAssets(Keys keys);
    Task<bool> AskToRetry();
    void ShowDownloadProgress(std::int64_t totalSize, std::int64_t downloadedSize);

    Inject<IViewService> _viewService;
    Inject<IStateMachine> _stateMachine;
    Inject<Components::ICurtainFactory> _curtainFactory;
    Inject<Core::Services::IExecutionService> _executionService;
    Inject<Services::IAnalyticsService> _analytics;
    Inject<Screens::Loader::ProgressLoaderRule> _progressLoaderRule;
    Inject<Features::ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgress;
};

}
