#include "game/features/in_game_debug/pages/story_page.h"

#include "core/data/roadmap.h"
#include "core/logging/log.h"
#include "core/services/persistence_service.h"
#include "engine/assets/assets.h"
#include "engine/text/text.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "game/features/in_game_debug/reinitialization_debug_service.h"
#include "game/features/progress_system/story_progress.h"
#include "kits/building/quest_progress.h"
#include "kits/tell_again/restore_service.h"
#include "kits/tell_again/tell_again_progress.h"
#include "runtime/format.h"
#include "runtime/loop.h"
#include "runtime/streams.h"
#include "runtime/strings.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::InGameDebug {

REGISTER_TYPE(AutoPlayerTool);
REGISTER_TYPE(StageInfoTool);
REGISTER_TYPE(StageInfoDebug);
REGISTER_TYPE(SkipTutorialTool);
REGISTER_TYPE(DebugStoryPagePresenter);

void AutoPlayerAction::Invoke(bool isOn) {
    _autoPlayer->SetAutoPlayer(isOn);
}

void SkipTutorialAction::Invoke() {
    if (_isProcessing)
        return;
    _isProcessing = true;
    UpdateStory(SkipToStage);
}

Task<> SkipTutorialAction::UpdateStory(std::string stageId) {
    using Core::Data::StageStatus;
    const Ref<Core::Data::Roadmap> roadmap = _roadmapProgress->GetRoadmap();
    const std::vector<Ref<Core::Data::Stage>> stages =
        roadmap ? roadmap->Stages() : std::vector<Ref<Core::Data::Stage>>{};
    const auto target =
        std::ranges::find_if(stages, [&](const Ref<Core::Data::Stage>& stage) { return stage->Id == stageId; });
    if (target == stages.end())
        co_return;
    try {
        // Every stage starts afresh, whatever its type, so that no later stage stays the active one.
        for (const Ref<Core::Data::Stage>& stage : stages) {
            _restoreService->Delete(stage->SceneName);
            _questProgress->ResetProgress(stage->Id);
            _roadmapProgress->SetStageStatus(stage->Id, StageStatus::Unvisited);
        }
        for (auto stage = stages.begin(); stage != target; ++stage)
            _roadmapProgress->MarkStageVisited((*stage)->Id);
        _roadmapProgress->SetStageStatus(stageId, StageStatus::Active);
        _roadmapProgress->PersistProgress(true);
        _questProgress->SaveProgress(LighthouseQuestStarted(), true);
        for (const auto& [saveId, scene] :
             FromJson<Vantrel::TellAgain::TellAgainData>(Assets::ReadJson(SkipTutorialJson)))
            _tellAgainDefaultProgress->Save(saveId, scene);
        co_await _serverPersistenceService->SaveProgress(false, false);
        co_await NextFrame();
        _reinitialization->Initialize({.Reinitialize = true, .ClearPrefs = false});
    } catch (const std::exception& error) {
        Core::Logging::Log::Story::Error(error.what());
        _isProcessing = false;
    }
}

Ref<Vantrel::Building::Progress> SkipTutorialAction::LighthouseQuestStarted() {
    using namespace Vantrel::Building;
    auto progress = Make<Progress>();
    progress->id = SkipToStage;
    progress->status = QuestStatus::Started;
    progress->blocks = {{.id = "1_1", .status = QuestBlockStatus::Started}};
    progress->repairs = {{.id = "Release the mayor", .status = RepairStatus::Incomplete, .hasBeenShowBefore = true},
                         {.id = "Remove rocks", .status = RepairStatus::Incomplete, .hasBeenShowBefore = false},
                         {.id = "Move Rocks", .status = RepairStatus::Incomplete, .hasBeenShowBefore = false},
                         {.id = "Place new stairs", .status = RepairStatus::Incomplete, .hasBeenShowBefore = false}};
    return progress;
}

void StageInfoAction::Invoke(bool isOn) {
    if (isOn && !_stageInfo)
        _stageInfo = _factory->CreateStageInfo();
    else if (!isOn && _stageInfo)
        _stageInfo->Destroy();
}

void StageInfoDebug::WhenEnabled() {
    _timer.Dispose();
    _timer = Interval(1, {this, &StageInfoDebug::Tick}, FirstTick::AtOnce, TimeKind::Real);
}

void StageInfoDebug::Tick() {
    if (_infoText)
        _infoText->SetText(GetInfo());
}

std::string StageInfoDebug::GetInfo() const {
    if (!_storyRoadmapProgressProvider)
        return "---";
    const Ref<Core::Data::Stage> stage = _storyRoadmapProgressProvider->GetActiveStage();
    std::string info =
        Format("<color=#88FA9A>story:</color> {0}  ", ToString(_storyRoadmapProgressProvider->StoryType()));
    if (stage) {
        info += "\n<color=#88FA9A>stage:</color> " + stage->Id;
        info += "\n<color=#88FA9A>scene:</color> " + stage->SceneName + "  ";
        info += Format("\n<color=#88FA9A>type:</color> {0}", ToString(stage->Type));
    }
    std::ranges::transform(info, info.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return info;
}

void DebugStoryPagePresenter::InitializeOnStart() {
    DebugPagePresenterBase::InitializeOnStart();
    if (_stageInfoTool)
        _stageInfoTool->InitializeOnStart();
}

void DebugStoryPagePresenter::RefreshView() {
    if (_autoPlayerTool)
        _autoPlayerTool->RefreshView();
    if (_stageInfoTool)
        _stageInfoTool->RefreshView();
    if (_skipTutorialTool)
        _skipTutorialTool->RefreshView();
}

}
