#pragma once

#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgressProvider;
class IStoryDefaultRoadmapProgress;
}
namespace Pelagrin::Game {
class IReinitializationDebugService;
}
namespace Vantrel::Building {
class IStoryDefaultQuestProgress;
struct Progress;
}
namespace Vantrel::TellAgain {
class IRestoreService;
class ITellAgainDefaultProgress;
}
namespace Pelagrin::Core::Services {
class IPersistenceService;
}

namespace Pelagrin::Game::Features::InGameDebug {

class IAutoPlayer;
class InGameDebugViewFactory;

/// While it is on, dialogue and the story's views go on without taps.
class AutoPlayerAction final : public IDebugParamAction<bool> {
public:
    static constexpr const char* FullName = "Pelagrin.Game.Features.InGameDebug.AutoPlayerAction";
    void Invoke(bool isOn) override;

private:
    Inject<IAutoPlayer> _autoPlayer;
};

class StageInfoAction final : public IDebugParamAction<bool> {
public:
    static constexpr const char* FullName = "Pelagrin.Game.Features.InGameDebug.StageInfoAction";
    void Invoke(bool isOn) override;

private:
    Inject<InGameDebugViewFactory> _factory;
    Handle<Node> _stageInfo;
};

/// Starts the default story over at the "Lighthouse" stage, with every stage after it unvisited, and restarts the game.
class SkipTutorialAction final : public IDebugAction {
public:
    static constexpr const char* SkipToStage = "Lighthouse";
    /// The scene states that a player has once the stages before it are played.
    static constexpr const char* SkipTutorialJson = "debug/skip_tutorial.json";

    void Invoke() override;

    /// The tutorial's quest as its first repair is offered.
    static Ref<Vantrel::Building::Progress> LighthouseQuestStarted();

private:
    Task<> UpdateStory(std::string stageId);

    Inject<ProgressSystem::IStoryDefaultRoadmapProgress> _roadmapProgress;
    Inject<Vantrel::Building::IStoryDefaultQuestProgress> _questProgress;
    Inject<Vantrel::TellAgain::IRestoreService> _restoreService;
    Inject<Vantrel::TellAgain::ITellAgainDefaultProgress> _tellAgainDefaultProgress;
    Inject<Core::Services::IPersistenceService> _serverPersistenceService;
    Inject<IReinitializationDebugService> _reinitialization;
    bool _isProcessing = false;
};

class SkipTutorialTool final : public DebugButtonTool<SkipTutorialAction> {};
class AutoPlayerTool final : public DebugToggleTool<AutoPlayerAction> {};
class StageInfoTool final : public DebugSavableToggleTool<StageInfoAction> {};

/// The story, stage, scene and type that are active, every second.
class StageInfoDebug final : public Component {
public:
    std::string GetInfo() const;

private:
    void WhenEnabled() override;
    void WhenDisabled() override { _timer.Dispose(); }
    void Tick();

    Handle<Text> _infoText;
    InjectOptional<ProgressSystem::IStoryRoadmapProgressProvider> _storyRoadmapProgressProvider;
    Subscription _timer;

    FIELDS(_infoText);
};

class DebugStoryPagePresenter final : public DebugPagePresenterBase {
public:
    void InitializeOnStart() override;
    void RefreshView() override;

private:
    Handle<AutoPlayerTool> _autoPlayerTool;
    Handle<StageInfoTool> _stageInfoTool;
    Handle<SkipTutorialTool> _skipTutorialTool;

    FIELDS(_autoPlayerTool, _stageInfoTool, _skipTutorialTool);
};

}
