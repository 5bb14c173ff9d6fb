#pragma once

#include "core/data/roadmap.h"
#include "game/features/in_game_debug/debug_menu.h"
#include "game/features/in_game_debug/debug_tools.h"
#include "game/features/in_game_debug/free_camera.h"
#include "runtime/task.h"

namespace Pelagrin {
class ScrollView;
}
namespace Pelagrin::Platform {
class IDevice;
}
namespace Pelagrin::Core::FSM {
class IStateMachine;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgressProvider;
class IStoryDefaultRoadmapProgress;
class IStorySpecialRoadmapProgress;
class IStoryRoadmapProgress;
}
namespace Pelagrin::Game {
class IReinitializationDebugService;
class IStoryHelperService;
}
namespace Pelagrin::Game::Features::Story {
class IStoryChapterProvider;
class IStoryRoadmapProvider;
}
namespace Vantrel::Building {
class IStoryDefaultQuestProgress;
class IStorySpecialQuestProgress;
class IStoryQuestProgress;
struct Progress;
}
namespace Vantrel::TellAgain {
class IRestoreService;
class ITellAgainDefaultProgress;
class ITellAgainSpecialProgress;
class ITellAgainProgress;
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
    static constexpr const char* STAGE_ID = "Lighthouse";
    /// The scene states that a player has once the stages before it are played, by the text resource's name.
    static constexpr const char* DEBUG_SKIP_TUTORIAL_JSON = "Debug/SkipTutorialJson";

    void Invoke() override;
    /// Where a text resource lies under assets/: "Debug/SkipTutorialJson" is "debug/skip_tutorial.json".
    static std::string TextResourcePath(std::string_view name);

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
    /// The default roadmap as the last run read it.
    Ref<Core::Data::Roadmap> _currentRoadmap;
    bool _isProcessing = false;
};

/// Which stage of which story the picker asks for.
struct StoryDebugData {
    std::string StageId;
    Core::Data::StoryType StoryType{};
};

/// Makes a chosen stage the active one of its story, with every stage before it done, and restarts the game.
class SelectStoryLevelAction final : public IDebugParamAction<StoryDebugData> {
public:
    void Invoke(StoryDebugData data) override;
    std::vector<Ref<Core::Data::Stage>> GetStages(Core::Data::StoryType storyType);
    std::vector<Ref<Core::Data::Chapter>> GetChapters(Core::Data::StoryType storyType);
    ProgressSystem::IStoryRoadmapProgress& GetProgress(Core::Data::StoryType storyType);
    bool IsProcessing() const { return _isProcessing; }

private:
    Task<> UpdateStory(std::string stageId, Core::Data::StoryType storyType);
    Vantrel::Building::IStoryQuestProgress& GetQuest(Core::Data::StoryType storyType);
    Vantrel::TellAgain::ITellAgainProgress& GetTellAgain(Core::Data::StoryType storyType);

    Inject<Core::FSM::IStateMachine> _stateMachine;
    Inject<Core::Services::IPersistenceService> _persistenceService;
    Inject<Platform::IDevice> _device;
    Inject<Vantrel::TellAgain::ITellAgainDefaultProgress> _tellAgainDefaultProgress;
    Inject<Vantrel::Building::IStoryDefaultQuestProgress> _storyDefaultQuestProgress;
    Inject<ProgressSystem::IStoryDefaultRoadmapProgress> _storyDefaultRoadmapProgress;
    Inject<Vantrel::TellAgain::ITellAgainSpecialProgress> _tellAgainSpecialProgress;
    Inject<Vantrel::Building::IStorySpecialQuestProgress> _storySpecialQuestProgress;
    Inject<ProgressSystem::IStorySpecialRoadmapProgress> _storySpecialRoadmapProgress;
    bool _isProcessing = false;
};

/// One chapter's heading in the stage picker; its stages lie under "Stages".
class ChapterNode final : public Component {
public:
    std::string ChapterId;
    Handle<Text> TitleText;

    FIELDS(Named("titleText", TitleText));
};

/// One stage in the picker; its "Selected" child shows while it is the active one.
class StageButton final : public Component {
public:
    std::string StageId;
    std::string SceneName;
    Handle<Text> StageIdText;
    Handle<Text> SceneNameText;
    Handle<Pelagrin::Button> Button;
    bool IsSelect = false;

    void SetSelect(bool active);

    FIELDS(Named("stageIdText", StageIdText), Named("sceneNameText", SceneNameText), Named("button", Button));
};

/// Lists the stages of a story by chapter, marks the active one, and makes a tapped one the active one.
class SelectStoryLevelTool final : public DebugParamToolBase<SelectStoryLevelAction, StoryDebugData> {
public:
    static constexpr const char* JourneyTutorialKey = "JourneyTutorial";

    void Invoke(StoryDebugData data) override {
        if (DevelopmentAction)
            DevelopmentAction->Invoke(std::move(data));
    }
    void RefreshView() override;
    void GoStage(std::string stageId);

private:
    void OnAwake() override;
    void WhenEnabled() override;
    void WhenDisabled() override { _listening.Clear(); }
    void SelectStory(Core::Data::StoryType storyType);
    void OnUp();
    void OnDown();
    void OnFocus();
    void OnStoryDefault();
    void OnStorySpecial();
    void Initialize();
    void SelectButton();
    void Clear();
    Task<> SnapTo(Handle<Node> target);

    Handle<ScrollView> _scrollView;
    Handle<Node> _root;
    Handle<Text> _maxLevelText;
    Template _stageButtonTemplate;
    Template _chapterNodeTemplate;
    Handle<Button> _upButton;
    Handle<Button> _focusButton;
    Handle<Button> _downButton;
    Handle<Button> _storyDefaultButton;
    Handle<Button> _storySpecialButton;
    Core::Data::StoryType _storyType = Core::Data::StoryType::Default;
    std::vector<Handle<StageButton>> _storyButtons;
    std::vector<Handle<ChapterNode>> _chapterNodes;
    DisposableGroup _listening;

    FIELDS(_scrollView, _root, _maxLevelText, _stageButtonTemplate, _chapterNodeTemplate, _upButton, _focusButton,
           _downButton, _storyDefaultButton, _storySpecialButton);
};

class SkipTutorialTool final : public DebugButtonTool<SkipTutorialAction> {};
class AutoPlayerTool final : public DebugToggleTool<AutoPlayerAction> {};
class StageInfoTool final : public DebugSavableToggleTool<StageInfoAction> {};

/// The story, stage, scene and type that are active, what the story is doing and the rewards ahead, every second.
class StageInfoDebug final : public Component {
public:
    std::string GetInfo() const;

private:
    void WhenEnabled() override;
    void WhenDisabled() override { _disposable.Dispose(); }
    void UpdateInfo();

    Handle<Text> _infoText;
    InjectOptional<IStoryHelperService> _storyHelperService;
    InjectOptional<Story::IStoryChapterProvider> _storyChapterProvider;
    InjectOptional<Story::IStoryRoadmapProvider> _storyRoadmapProvider;
    InjectOptional<ProgressSystem::IStoryRoadmapProgressProvider> _storyRoadmapProgressProvider;
    Subscription _disposable;

    FIELDS(_infoText);
};

class DebugStoryPagePresenter final : public DebugPagePresenterBase {
public:
    void InitializeOnStart() override;
    void RefreshView() override;

private:
    Handle<SelectStoryLevelTool> _selectStoryLevel;
    Handle<FreeCameraTool> _freeCameraTool;
    Handle<AutoPlayerTool> _autoPlayerTool;
    Handle<StageInfoTool> _stageInfoTool;
    Handle<SkipTutorialTool> _skipTutorialTool;

    FIELDS(_selectStoryLevel, _freeCameraTool, _autoPlayerTool, _stageInfoTool, _skipTutorialTool);
};

}
