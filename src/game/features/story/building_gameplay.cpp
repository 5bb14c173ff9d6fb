#include "game/features/story/building_gameplay.h"

#include "core/data/quest_data.h"
#include "core/data/roadmap.h"
#include "core/logging/log.h"
#include "core/services/story_provider.h"
#include "engine/scene/scenes.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/marks/quest_marks.h"
#include "game/features/story/quest/quest_component.h"
#include "game/features/story/story_helper_service.h"
#include "game/features/story/story_quest_controllers.h"
#include "game/features/story/story_screen_flow.h"
#include "game/features/story/story_view_factory.h"
#include "game/screens/story/story_screen.h"
#include "kits/building/quest_progress.h"
#include "kits/building/reactions.h"
#include "kits/tell_again/restore_service.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Features::Story {

using namespace Vantrel::Building;
using Core::Data::StageType;

namespace {

/// One side of a quest camera's hooks: the blocks' starts and restores, or their ends.
class BlockCameraHooks final : public HooksStub {
public:
    enum class Side { Start, End };

    BlockCameraHooks(Ref<QuestCamera> camera, Side side) : _camera(std::move(camera)), _side(side) {}

    Task<> OnBlockStarted(std::string blockId, CancellationToken token) override {
        return _side == Side::Start ? _camera->OnBlockStarted(std::move(blockId), std::move(token)) : Task<>();
    }
    Task<> OnBlockComplete(std::string blockId, CancellationToken token) override {
        return _side == Side::End ? _camera->OnBlockComplete(std::move(blockId), std::move(token)) : Task<>();
    }
    void SetBlockState(const std::string& blockId, BlockStatus state) override {
        if (_side == Side::Start)
            _camera->SetBlockState(blockId, state);
    }

private:
    Ref<QuestCamera> _camera;
    Side _side;
};

}

REGISTER_STAGE_GAMEPLAY(Building, BuildingGameplay);
REGISTER_STAGE_GAMEPLAY(BuildingTutorial, BuildingGameplay);

Handle<QuestComponent> BuildingGameplay::FindQuestComponent(const Core::Data::Stage& stage) const {
    const Ref<Core::Data::MapperAsset> mapper = _storyProvider->MapperAsset(_storyRoadmapProgressProvider->StoryType());
    if (!mapper)
        return nullptr;
    for (const Handle<QuestComponent>& component : Scenes::FindAll<QuestComponent>(Search::Active)) {
        if (mapper->GetQuestIdByGuid(component->Guid()) == stage.Id)
            return component;
    }
    return nullptr;
}

Ref<IQuestController> BuildingGameplay::MakeController(const QuestComponent& component,
                                                       const Core::Data::Stage& stage) {
    // The stage's camera eases to the frame of each block as it starts, and back out when it is done: the block's
    // start comes before its reactions and its end after them, so that the reactions' own frames ease in over the
    // block's frame and back to it.
    std::vector<Ref<IQuestHooks>> sceneHooks;
    const std::vector<Handle<QuestCamera>> cameras =
        component.GetNode().GetComponentsInChildren<QuestCamera>(Search::All);
    for (const Handle<QuestCamera>& camera : cameras)
        sceneHooks.push_back(New<BlockCameraHooks>(camera.Lock(), BlockCameraHooks::Side::Start));
    sceneHooks.push_back(New<ReactionsHooks>(component.Reactions(), component.ReactionAnimators()));
    for (const Handle<QuestCamera>& camera : cameras)
        sceneHooks.push_back(New<BlockCameraHooks>(camera.Lock(), BlockCameraHooks::Side::End));
    return _questControllerProvider->Create(stage, _storyRoadmapProgressProvider->StoryType(), std::move(sceneHooks),
                                            _purse.Get());
}

Task<> BuildingGameplay::Play(Ref<Core::Data::Stage> stage, CancellationToken ct) {
    // Every flow of the stage (its quest, its marks, their taps and tutorial) waits with the stage's token, so that
    // none of them runs on over the next screen once the stage is left, however it is left.
    _stage = CancellationSource(ct);
    ct = _stage.Token();
    const Handle<QuestComponent> component = FindQuestComponent(*stage);
    if (!component)
        throw std::runtime_error("The scene \"" + stage->SceneName + "\" has no quest component for the stage \"" +
                                 stage->Id + "\"");
    CheckStageCharacters();
    const Ref<IQuestController> controller = MakeController(*component, *stage);
    controller->RestoreProgress();
    if (_restoreService->CanRestore(stage->SceneName))
        _restoreService->Restore(stage->SceneName);
    StartQuest(stage, component, controller, ct);
    co_await WaitUntil([controller] { return controller->IsFinished(); }, ct);
    co_await CloseBeforeCinematic(stage);
}

Task<> BuildingGameplay::CloseBeforeCinematic(Ref<Core::Data::Stage> stage) {
    const Ref<Core::Data::Roadmap> roadmap = _storyProvider->Roadmap(_storyRoadmapProgressProvider->StoryType());
    if (!roadmap)
        co_return;
    const std::vector<Ref<Core::Data::Stage>> stages = roadmap->Stages();
    const auto found = std::ranges::find_if(stages, [&stage](const auto& each) { return each->Id == stage->Id; });
    if (found == stages.end())
        co_return;
    const auto last = std::next(found) != stages.end() ? std::next(found) : found;
    if ((*last)->Type == StageType::Cinematic)
        co_await _storyScreenRule->CloseStoryScreen();
}

Task<> BuildingGameplay::StartQuest(Ref<Core::Data::Stage> stage, Handle<QuestComponent> component,
                                    Ref<IQuestController> controller, CancellationToken ct) {
    _storyHelperService->SetCurrentState(StoryHelperState::PlayingRepair);
    co_await controller->BeginPlay(ct);
    // A quest that its first play finished has nothing left to buy: no screen, no marks, and its save stands. Nor
    // has a stage left while its quest opened, whose opening ends at once rather than as cancelled.
    if (controller->IsFinished() || ct.IsCancelled())
        co_return;
    _storyHelperService->SetCurrentState(StoryHelperState::Idle);
    co_await _storyScreenRule->OpenStoryScreen(false, false);
    if (!component || ct.IsCancelled())
        co_return;
    co_await _viewFactory->MakeQuestMark(component->Anchors());
    if (!component || ct.IsCancelled())
        co_return;

    const StageType stageType = stage->Type;
    controller->OnAnimationsStarted.Subscribe(this, [this] {
        _marksController->CloseMarks();
        _storyHelperService->SetCurrentState(StoryHelperState::PlayingRepair);
    });
    const Handle<IQuestController> watched = controller;
    controller->OnAnimationsEnded.Subscribe(this, [this, watched, stageType, ct] {
        if (!watched)
            return;
        if (watched->IsFinished()) {
            _signalBus->Fire(Screens::QuestSignals::UIBlocking{.IsBlocked = false});
            return;
        }
        _storyHelperService->SetCurrentState(StoryHelperState::Idle);
        _marksController->MakeButtons(stageType, ct, true);
    });
    _marksController->MakeButtons(stageType, ct, true);
    RecordQuestInPlay(
        _storyProvider->MapperAsset(_storyRoadmapProgressProvider->StoryType())->GetQuestIdByGuid(component->Guid()));
}

void BuildingGameplay::RecordQuestInPlay(const std::string& questId) {
    // The quest's own save, with its last repair: a copy of whichever progress was current could carry another
    // quest's repairs, or none, under this id.
    if (const Ref<Progress> progress = _storyQuestProgressProvider->GetProgress(questId)) {
        progress->id = questId;
        _storyQuestProgressProvider->SaveProgress(progress, true);
    }
}

void BuildingGameplay::Dispose() {
    _stage.Cancel();
    if (auto* marks = dynamic_cast<IDisposable*>(_marksController.Get()))
        marks->Dispose();
}

}
