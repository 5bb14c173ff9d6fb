/*
 * Moves a story's progress to a chosen stage, prepares one fixed stage with its quest already
 * started, and shows live information about the active stage. SelectStoryLevelTool lists the
 * chapters and stages of the story in _storyType, and a click passes the stage to
 * SelectStoryLevelAction, which checks it, rewrites the roadmap, quest and tell-again progress,
 * saves, and re-initializes the game. SkipTutorialAction takes a similar path with prepared quest
 * and scene data. Each of these two actions holds an _isProcessing flag that turns away further
 * requests while it is set. DebugStoryPagePresenter refreshes whichever tools the page has.
 */
#include "game/features/in_game_debug/pages/story_page.h"

#include "core/data/roadmap.h"
#include "core/fsm/states.h"
#include "core/logging/log.h"
#include "core/services/persistence_service.h"
#include "engine/assets/assets.h"
#include "engine/text/text.h"
#include "engine/ui/scroll_view.h"
#include "game/components/rewards/rewards_extensions.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "game/features/in_game_debug/reinitialization_debug_service.h"
#include "game/features/progress_system/migrations/stage_migration.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/story_helper_service.h"
#include "game/features/story/story_services.h"
#include "game/fsm/state_machine.h"
#include "kits/building/quest_progress.h"
#include "kits/tell_again/restore_service.h"
#include "kits/tell_again/tell_again_progress.h"
#include "platform/device.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/streams.h"
#include "runtime/strings.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(AutoPlayerTool);
REGISTER_TYPE(StageInfoTool);
REGISTER_TYPE(StageInfoDebug);
REGISTER_TYPE(SkipTutorialTool);
REGISTER_TYPE(DebugStoryPagePresenter);
REGISTER_TYPE(ChapterNode);
REGISTER_TYPE(StageButton);
REGISTER_TYPE(SelectStoryLevelTool);

using Core::Data::StoryType;

// A story without a loaded roadmap gives an empty list, so callers can loop or search without a
// null test of their own; Invoke then refuses every stage id.
std::vector<Ref<Core::Data::Stage>> SelectStoryLevelAction::GetStages(StoryType storyType) {
    const Ref<Core::Data::Roadmap> roadmap = GetProgress(storyType).GetRoadmap();
    return roadmap ? roadmap->Stages() : std::vector<Ref<Core::Data::Stage>>{};
}

std::vector<Ref<Core::Data::Chapter>> SelectStoryLevelAction::GetChapters(StoryType storyType) {
    const Ref<Core::Data::Roadmap> roadmap = GetProgress(storyType).GetRoadmap();
    return roadmap ? roadmap->Chapters : std::vector<Ref<Core::Data::Chapter>>{};
}

// Picks the progress by story; every type other than Special gets the default story's object. The
// result is a reference to an injected service, so it is not a copy and writes through it take
// effect.
ProgressSystem::IStoryRoadmapProgress& SelectStoryLevelAction::GetProgress(StoryType storyType) {
    if (storyType == StoryType::Special)
        return *_storySpecialRoadmapProgress;
    return *_storyDefaultRoadmapProgress;
}

// Has to branch exactly as GetProgress and GetTellAgain do. UpdateStory uses all three for one
// story, and a difference would move one story while clearing the quests of the other.
Vantrel::Building::IStoryQuestProgress& SelectStoryLevelAction::GetQuest(StoryType storyType) {
    if (storyType == StoryType::Special)
        return *_storySpecialQuestProgress;
    return *_storyDefaultQuestProgress;
}

Vantrel::TellAgain::ITellAgainProgress& SelectStoryLevelAction::GetTellAgain(StoryType storyType) {
    if (storyType == StoryType::Special)
        return *_tellAgainSpecialProgress;
    return *_tellAgainDefaultProgress;
}

// An empty id and a repeated request are dropped silently, while an unknown id is logged. All
// tests come before the flag is set, so a refused request does not block the next one.
void SelectStoryLevelAction::Invoke(StoryDebugData data) {
    if (_isProcessing || data.StageId.empty())
        return;
    const std::vector<Ref<Core::Data::Stage>> stages = GetStages(data.StoryType);
    // The check against the roadmap stands before any write, because UpdateStory replaces the
    // progress and clears quest data without testing the id again.
    if (std::ranges::none_of(stages, [&](const Ref<Core::Data::Stage>& stage) { return stage->Id == data.StageId; })) {
        Core::Logging::Log::Story::Error("Fake Progress can't set stage \"" + data.StageId +
                                         "\" as it is not present in roadmap.");
        return;
    }
    _isProcessing = true;
    UpdateStory(data.StageId, data.StoryType);
}

// Rebuilds the progress around the chosen stage, then saves and restarts the game's
// initialization. The order matters: the new roadmap and the cleared quests must be in place
// before PersistProgress and SaveProgress, and the save must end before initialization starts, or
// the old position could be loaded again.
Task<> SelectStoryLevelAction::UpdateStory(std::string stageId, StoryType storyType) {
    try {
        const std::vector<Ref<Core::Data::Stage>> stages = GetStages(storyType);
        // The ids are collected in roadmap order, and the migration rule receives them along with
        // the target to build a complete progress model.
        ProgressSystem::StageIds ids;
        for (const Ref<Core::Data::Stage>& stage : stages)
            ids.push_back(stage->Id);
        ProgressSystem::IStoryRoadmapProgress& roadmap = GetProgress(storyType);
        roadmap.SetData(Core::Services::ProgressValue(
                            ProgressSystem::StageMigrationRule::PopulateNewModel(stageId, ids, _device->App().Version)),
                        true);
        // Quest and tell-again data belong to the position being left. ClearData drops them for
        // the whole story, and the loop then resets every stage's quest, those before the target
        // included.
        GetQuest(storyType).ClearData();
        GetTellAgain(storyType).ClearData();
        for (const Ref<Core::Data::Stage>& stage : stages)
            GetQuest(storyType).ResetProgress(stage->Id);
        roadmap.PersistProgress(true);
        co_await _persistenceService->SaveProgress(Core::Services::SaveScope::Changes);
        // ClearPrefs is false, so the restart is not asked to wipe preferences, among them the
        // tutorial value that GoStage stores.
        FSM::GoInitialization(_stateMachine, {.Reinitialize = true, .ClearPrefs = false});
    } catch (const std::exception& error) {
        Core::Logging::Log::Story::Error(error.what());
        // The task is started without being awaited, so errors are caught and logged here rather
        // than left to a caller. Clearing the flag lets the user try again; after a success it
        // stays set, as initialization follows.
        _isProcessing = false;
    }
}

// Does nothing when the state is unchanged, which spares the node lookup when SelectButton passes
// over the whole list. IsSelect is updated even if the button has no "Selected" child, because
// RefreshView searches by IsSelect.
void StageButton::SetSelect(bool active) {
    if (active == IsSelect)
        return;
    IsSelect = active;
    if (const Handle<Node> selected = GetNode().Find("Selected"))
        selected->SetActive(active);
}

void SelectStoryLevelTool::OnAwake() {
    DebugParamToolBase::OnAwake();
    // The story is chosen first because Initialize reads _storyType to decide which chapters to
    // list.
    SelectStory(StoryType::Default);
    Initialize();
}

// Can run many times in the tool's life. The old subscriptions are cleared first, since otherwise
// each enabling would add another handler and one click would act several times. A button that is
// not set is skipped.
void SelectStoryLevelTool::WhenEnabled() {
    _listening.Clear();
    const auto listen = [this](const Handle<Button>& button, auto handler) {
        if (button)
            _listening.Add(button->OnClick.Subscribe(this, handler));
    };
    listen(_upButton, &SelectStoryLevelTool::OnUp);
    listen(_downButton, &SelectStoryLevelTool::OnDown);
    listen(_focusButton, &SelectStoryLevelTool::OnFocus);
    listen(_storyDefaultButton, &SelectStoryLevelTool::OnStoryDefault);
    listen(_storySpecialButton, &SelectStoryLevelTool::OnStorySpecial);
}

void SelectStoryLevelTool::OnUp() {
    if (_scrollView)
        _scrollView->SetOffset({0, 0});
}

void SelectStoryLevelTool::OnDown() {
    if (_scrollView)
        _scrollView->SetOffset(_scrollView->MaximumOffset());
}

void SelectStoryLevelTool::OnFocus() {
    RefreshView();
}

// Pressing the story that is already shown returns early, which avoids destroying and rebuilding
// the same list and keeps the scroll position.
void SelectStoryLevelTool::OnStoryDefault() {
    if (_storyType == StoryType::Default)
        return;
    SelectStory(StoryType::Default);
    Initialize();
}

void SelectStoryLevelTool::OnStorySpecial() {
    if (_storyType == StoryType::Special)
        return;
    SelectStory(StoryType::Special);
    Initialize();
}

// Stores the story and moves the mark between the two buttons, but leaves the list as it was; the
// caller must run Initialize afterwards to show the new story's stages.
void SelectStoryLevelTool::SelectStory(StoryType storyType) {
    _storyType = storyType;
    const auto mark = [](const Handle<Button>& button, bool chosen) {
        if (const Handle<Node> selected = button ? button->GetNode().Find("Selected") : nullptr)
            selected->SetActive(chosen);
    };
    mark(_storyDefaultButton, storyType == StoryType::Default);
    mark(_storySpecialButton, storyType == StoryType::Special);
}

// Stage buttons go first because they normally sit inside the chapter nodes. Handles that are
// already empty are skipped, and both lists are emptied so that no later search meets a destroyed
// button.
void SelectStoryLevelTool::Clear() {
    for (const Handle<StageButton>& button : _storyButtons)
        if (button)
            button->GetNode().Destroy();
    for (const Handle<ChapterNode>& node : _chapterNodes)
        if (node)
            node->GetNode().Destroy();
    _storyButtons.clear();
    _chapterNodes.clear();
}

// Rebuilds the whole list for _storyType: it destroys the old nodes, writes the stage count,
// creates a node per chapter with a button per stage, and finally marks and scrolls to the active
// stage. Without an action there is no source of data, so the present list is left untouched.
void SelectStoryLevelTool::Initialize() {
    if (!DevelopmentAction)
        return;
    Clear();
    if (_maxLevelText)
        _maxLevelText->SetText(Format("Stages count: {0}", DevelopmentAction->GetStages(_storyType).size()));
    int number = 1;
    for (const Ref<Core::Data::Chapter>& chapter : DevelopmentAction->GetChapters(_storyType)) {
        const Handle<ChapterNode> node = _chapterNodeTemplate.Instantiate<ChapterNode>(_root.Get());
        node->ChapterId = chapter->Id;
        node->GetNode().SetName(chapter->Id);
        if (node->TitleText)
            node->TitleText->SetText(Format("{0}. {1}", number++, chapter->Id));
        // A chapter template without a "Stages" child still works: its buttons are then placed
        // directly under the chapter node.
        const Handle<Node> stagesParent =
            node->GetNode().Find("Stages") ? node->GetNode().Find("Stages") : Handle<Node>(&node->GetNode());
        for (const Ref<Core::Data::Stage>& stage : chapter->Stages) {
            const Handle<StageButton> button = _stageButtonTemplate.Instantiate<StageButton>(stagesParent.Get());
            button->StageId = stage->Id;
            button->SceneName = stage->SceneName;
            button->GetNode().SetName(stage->Id);
            if (button->StageIdText)
                button->StageIdText->SetText(stage->Id);
            if (button->SceneNameText)
                button->SceneNameText->SetText(stage->SceneName);
            // The id is captured by value, so the handler does not depend on the stage object,
            // which may be replaced when the roadmap is loaded anew.
            button->Button->OnClick.Subscribe(this, [this, id = stage->Id] { GoStage(id); });
            _storyButtons.push_back(button);
        }
        _chapterNodes.push_back(node);
    }
    RefreshView();
}

void SelectStoryLevelTool::RefreshView() {
    if (!DevelopmentAction)
        return;
    // Must come before the search, which finds the target by the IsSelect flags set here.
    SelectButton();
    const auto selected = std::ranges::find_if(
        _storyButtons, [](const Handle<StageButton>& button) { return button && button->IsSelect; });
    // With no active stage, or one that is not in the list, nothing is selected and the scroll
    // position stays as it is.
    if (selected != _storyButtons.end() && _scrollView)
        SnapTo(Handle<Node>(&(*selected)->GetNode()));
}

// Reads the active stage from the progress and updates every button, so an earlier mark is removed
// in the same pass. With no active stage all marks are cleared. The action must exist, which
// RefreshView and GoStage test before calling.
void SelectStoryLevelTool::SelectButton() {
    const Ref<Core::Data::Stage> active = DevelopmentAction->GetProgress(_storyType).GetActiveStage();
    for (const Handle<StageButton>& button : _storyButtons)
        if (button)
            button->SetSelect(active && button->StageId == active->Id);
}

Task<> SelectStoryLevelTool::SnapTo(Handle<Node> target) {
    // The layout places new buttons by the end of the frame.
    co_await NextFrame({}, Phase::EndOfFrame);
    // Tested after the wait, because switching the story during that frame can destroy the button
    // or the list may be closed.
    if (!target || !_scrollView || !_scrollView->Content)
        co_return;
    const Rect content = _scrollView->Content->WorldRect();
    const Rect place = target->WorldRect();
    // Converts world distance to the content's own units. If the content is 2000 units high and 10
    // high in the world, the factor is 200; a target whose top lies 3 below the content's top is
    // 600 units down and the offset becomes 400. A target within the first 200 units gives 0. The
    // small minimum height prevents a division by zero before the content has a size.
    const float unitsPerWorld = _scrollView->Content->Size().y / std::max(content.Size().y, 1e-3F);
    const float fromTop = (content.Max().y - place.Max().y) * unitsPerWorld;
    // The target lands 200 units below the top, so that its chapter stays in sight.
    _scrollView->SetOffset({0, std::clamp(fromTop - 200, 0.0F, _scrollView->MaximumOffset().y)});
}

void SelectStoryLevelTool::GoStage(std::string stageId) {
    // The story screen's repair tutorial counts as done.
    Preferences::SetInt(JourneyTutorialKey, 3);
    if (!DevelopmentAction)
        return;
    Invoke({.StageId = std::move(stageId), .StoryType = _storyType});
    // The mark follows the active stage in the progress, not the clicked id, so a refused request
    // leaves it where it was.
    SelectButton();
}

void AutoPlayerAction::Invoke(bool isOn) {
    _autoPlayer->SetAutoPlayer(isOn);
}

// Turns a resource name into the path of its text asset. "Data/SkipTutorialJson" becomes
// "data/skip_tutorial_json" in the loop, and the last underscore is then replaced, giving
// "data/skip_tutorial.json".
std::string SkipTutorialAction::TextResourcePath(std::string_view name) {
    // The folder in lower case; the words of the file's name joined by "_", of which the last is the file's kind.
    std::string path;
    for (size_t index = 0; index < name.size(); ++index) {
        const auto character = static_cast<unsigned char>(name[index]);
        // Every capital counts as the start of a word, so a run of them is split: "UI" gives
        // "u_i". The first character and one right after a slash get no underscore, as it would
        // begin the folder's or the file's name.
        const bool startsWord = std::isupper(character) && index > 0 && name[index - 1] != '/';
        if (startsWord)
            path += '_';
        path += static_cast<char>(std::tolower(character));
    }
    // Only an underscore inside the file's name, with at least one character before it, becomes
    // the dot; one in a folder's name is left alone. Without a slash, rfind returns npos and
    // adding 1 wraps to 0, so the same test works for a bare name.
    const size_t kind = path.rfind('_');
    if (kind != path.npos && kind > path.rfind('/') + 1)
        path[kind] = '.';
    return path;
}

void SkipTutorialAction::Invoke() {
    if (_isProcessing)
        return;
    _isProcessing = true;
    UpdateStory(STAGE_ID);
}

Task<> SkipTutorialAction::UpdateStory(std::string stageId) {
    using Core::Data::StageStatus;
    // The roadmap is kept in a member, and the stages are copied into a local list that stays the
    // same while the statuses below are changed.
    _currentRoadmap = _roadmapProgress->GetRoadmap();
    const std::vector<Ref<Core::Data::Stage>> stages =
        _currentRoadmap ? _currentRoadmap->Stages() : std::vector<Ref<Core::Data::Stage>>{};
    const auto target =
        std::ranges::find_if(stages, [&](const Ref<Core::Data::Stage>& stage) { return stage->Id == stageId; });
    if (target == stages.end())
        co_return;
    try {
        // Every stage starts afresh, whatever its type, so that no later stage stays the active one.
        for (const Ref<Core::Data::Stage>& stage : stages) {
            // Restore data is stored under the scene's name, while quest and roadmap entries use
            // the stage's id, so the two must not be swapped.
            _restoreService->Delete(stage->SceneName);
            _questProgress->ResetProgress(stage->Id);
            _roadmapProgress->SetStageStatus(stage->Id, StageStatus::Unvisited);
        }
        // Runs up to the target but does not include it. With stages A, B, C, D and target C, all
        // are first unvisited, then A and B become visited, C is made active below, and D stays
        // unvisited.
        for (auto stage = stages.begin(); stage != target; ++stage)
            _roadmapProgress->MarkStageVisited((*stage)->Id);
        _roadmapProgress->SetStageStatus(stageId, StageStatus::Active);
        _roadmapProgress->PersistProgress(true);
        // Written after the reset loop, which would otherwise wipe the started quest again.
        _questProgress->SaveProgress(LighthouseQuestStarted(), true);
        // The prepared scenes are read from a JSON asset and saved one by one under their own ids,
        // so the stage opens with the matching scene state.
        for (const auto& [saveId, scene] :
             FromJson<Vantrel::TellAgain::TellAgainData>(Assets::ReadJson(TextResourcePath(DEBUG_SKIP_TUTORIAL_JSON))))
            _tellAgainDefaultProgress->Save(saveId, scene);
        // The save is awaited, and one more frame passes, before the restart, so initialization
        // begins from progress that has already been handed to storage.
        co_await _serverPersistenceService->SaveProgress(Core::Services::SaveScope::Changes);
        co_await NextFrame();
        _reinitialization->Initialize({.Reinitialize = true, .ClearPrefs = false});
    } catch (const std::exception& error) {
        Core::Logging::Log::Story::Error(error.what());
        _isProcessing = false;
    }
}

// Describes the quest at its very beginning: one started block and four incomplete repairs, of
// which only the first is marked as shown before. The id must be the same stage that UpdateStory
// makes active, so both use STAGE_ID.
Ref<Vantrel::Building::Progress> SkipTutorialAction::LighthouseQuestStarted() {
    using namespace Vantrel::Building;
    auto progress = Make<Progress>();
    progress->id = STAGE_ID;
    progress->status = QuestStatus::Started;
    progress->blocks = {{.id = "1_1", .status = QuestBlockStatus::Started}};
    progress->repairs = {{.id = "Release the mayor", .status = RepairStatus::Incomplete, .hasBeenShowBefore = true},
                         {.id = "Remove rocks", .status = RepairStatus::Incomplete, .hasBeenShowBefore = false},
                         {.id = "Move Rocks", .status = RepairStatus::Incomplete, .hasBeenShowBefore = false},
                         {.id = "Place new stairs", .status = RepairStatus::Incomplete, .hasBeenShowBefore = false}};
    return progress;
}

// Acts only on a change: switching on twice does not create a second panel, and switching off
// without a panel does nothing.
void StageInfoAction::Invoke(bool isOn) {
    if (isOn && !_stageInfo)
        _stageInfo = _factory->CreateStageInfo();
    else if (!isOn && _stageInfo)
        _stageInfo->Destroy();
}

// The earlier timer is disposed of first, so enabling the panel again does not leave two running.
// The text is written at once and then every second of real time, so it keeps updating when game
// time is slowed or stopped.
void StageInfoDebug::WhenEnabled() {
    _disposable.Dispose();
    _disposable = Interval(1, {this, &StageInfoDebug::UpdateInfo}, FirstTick::AtOnce, TimeKind::Real);
}

void StageInfoDebug::UpdateInfo() {
    if (_infoText)
        _infoText->SetText(GetInfo());
}

// Collects the text anew on each tick. The roadmap progress and the helper service are required,
// and without either the panel shows "---"; the chapter and roadmap providers are optional and
// only add their own lines. Stage lines appear only while a stage is active.
std::string StageInfoDebug::GetInfo() const {
    if (!_storyRoadmapProgressProvider || !_storyHelperService)
        return "---";
    const Ref<Core::Data::Stage> stage = _storyRoadmapProgressProvider->GetActiveStage();
    std::string info =
        Format("<color=#88FA9A>story:</color> {0}  ", ToString(_storyRoadmapProgressProvider->StoryType()));
    if (stage) {
        info += "\n<color=#88FA9A>stage:</color> " + stage->Id;
        info += "\n<color=#88FA9A>scene:</color> " + stage->SceneName + "  ";
        info += Format("\n<color=#88FA9A>type:</color> {0}", ToString(stage->Type));
    }
    info += Format("\n<color=#88FA9A>state:</color> {0}", ToString(_storyHelperService->CurrentState()));
    if (_storyChapterProvider) {
        info += "\n<color=#88FA9A>prev chapter rewards:</color> " +
                Components::RewardsExtensions::ToCustomString(_storyChapterProvider->GetPrevRewards());
        info += "\n<color=#88FA9A>current chapter rewards:</color> " +
                Components::RewardsExtensions::ToCustomString(_storyChapterProvider->GetCurrentRewards());
    }
    if (_storyRoadmapProvider && stage) {
        const std::optional<Story::StageRewards> rewards = _storyRoadmapProvider->GetStageRewards(stage->Id);
        // A stage without building rewards keeps its label with nothing after it.
        info += "\n<color=#88FA9A>building rewards:</color> " +
                (rewards ? Components::RewardsExtensions::ToCustomString(*rewards) : std::string());
    }
    // Lowers the complete text, colour tags included, so stage ids and scene names shown here may
    // differ in case from the real ones and should not be copied as exact keys.
    std::ranges::transform(info, info.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return info;
}

// Starts the stage info tool along with the page, after the base class has done its own start, so
// the tool does not have to wait for a later RefreshView.
void DebugStoryPagePresenter::InitializeOnStart() {
    DebugPagePresenterBase::InitializeOnStart();
    if (_stageInfoTool)
        _stageInfoTool->InitializeOnStart();
}

// Each tool is optional, and a missing one is skipped without affecting the others. For the stage
// list this also moves the mark and scrolls to the active stage.
void DebugStoryPagePresenter::RefreshView() {
    if (_selectStoryLevel)
        _selectStoryLevel->RefreshView();
    if (_freeCameraTool)
        _freeCameraTool->RefreshView();
    if (_autoPlayerTool)
        _autoPlayerTool->RefreshView();
    if (_stageInfoTool)
        _stageInfoTool->RefreshView();
    if (_skipTutorialTool)
        _skipTutorialTool->RefreshView();
}

}
