#include "game/fsm/initialization_state.h"

#include "core/fsm/bootstrap.h"
#include "core/services/story_provider.h"
#include "core/views/view_model.h"
#include "engine/scene/scenes.h"
#include "game/features/progress_system/story_progress.h"
#include "game/fsm/state_define_service.h"
#include "platform/device.h"

namespace Pelagrin::Game::FSM {

using Core::FSM::IBootstrap;
using Core::Services::StoryData;
using Features::ProgressSystem::StageMigrationRule;
using Screens::Loader::LoaderType;
using Screens::Loader::ProgressLoaderViewInput;

namespace {

constexpr int LoaderSeconds = 8;

}

Task<> InitializationState::Enter(InitializationPayload payload) {
    _executionService->Run(STATE_NAME);
    _stateCancellation = {};
    // A newer start (a restart asked for while this one waited on the server) ends this entry and takes the game
    // down to make its own: this one then goes no further, or it would make a game in the container taken down.
    const CancellationToken entry = EntryToken();

    if (Scenes::ActiveName() != SCENE_NAME)
        co_await LoadScene(SCENE_NAME, payload.Reinitialize);
    else if (payload.Reinitialize)
        co_await EndOldGame();
    if (payload.ClearPrefs)
        _safePrefsDeleteService->DeleteAllPrefsWithExceptions();
    _viewHolder->Reset();

    co_await ShowLoader();
    co_await PrepareProgress();
    if (entry.IsCancelled())
        co_return;
    co_await _contextService->Initialize();
    co_await _poolSystem->InitializePoolSystem();
    // The pools use up the frame in which they end.
    co_await NextFrame();
    if (entry.IsCancelled())
        co_return;
    co_await StartGame();

    _soundService->StopMusic();
    _soundService->PlayMusic(Core::SoundSystem::MusicSoundType::MainMusic);
    _executionService->Stop(STATE_NAME);
}

Task<> InitializationState::LoadScene(std::string sceneName, bool endOldGame) {
    Ref<Components::CurtainScope> curtain = _curtainFactory->MakeCurtain(Core::Data::CurtainType::PlaneAndClouds);
    co_await curtain->FadeIn();
    // Behind the curtain, while the old scene still stands: a flow of the old game that its views' going lets on
    // finds what it had, and its container then stops it before the scene it knew is gone.
    if (endOldGame)
        co_await EndOldGame();
    co_await Scenes::LoadAsync(sceneName)->Completion();
    // Views of the old game that are left (all of them, unless it has ended above) would show over the loader scene
    // while the curtain opens; they are taken down after it.
    for (const Handle<Node>& layer :
         {_viewHolder->Gameplay(), _viewHolder->Loader(), _viewHolder->Popups(), _viewHolder->Overlay()})
        layer->AddComponent<CanvasGroup>()->Alpha = 0;
    curtain->Dispose();
    co_await curtain->AwaitFadeOut();
}

Task<> InitializationState::EndOldGame() {
    co_await ResetViewSystem();
    // Before the preferences go, so that no feature of the old game writes into the new save.
    _contextService->ClearSubContainer();
}

Task<> InitializationState::ResetViewSystem() {
    co_await _viewService->HideAllViews();
    _viewModel->RemoveAllViews();
}

Task<> InitializationState::ShowLoader() {
    // At the launch the first scene's loader still stands, and this one, which replaces it, goes on from its bar.
    const Handle<Screens::Loader::IProgressLoaderView> standing =
        Scenes::FindFirst<Screens::Loader::IProgressLoaderView>();
    const float progress = standing ? standing->Progress() : 0;
    co_await _progressLoaderRule->ShowView(Make<ProgressLoaderViewInput>(0, LoaderType::Progress, progress));
    _progressLoaderRule->LerpProgress(progress, 1, TimeSpan::FromSeconds(LoaderSeconds), _stateCancellation.Token());
}

Task<> InitializationState::PrepareProgress() {
    co_await _cloudSavesInitializer->InitializeSaves();
    co_await _migrationController->StartMigration();
    co_await _roadmapProgress->InitializeProgress();
    co_await _avatarService->StartMigration();
    if (StoryData::IsUpdated)
        StoryDataUpdated();
}

void InitializationState::StoryDataUpdated() {
    StoryData::IsUpdated = false;
    Ref<Core::Data::Stage> activeStage = _roadmapProgress->GetActiveStage();
    std::string previousStage = activeStage ? activeStage->Id : "";

    std::vector<std::string> stages;
    for (const Ref<Core::Data::Stage>& stage : StoryData::RoadmapAsset->Roadmap->Stages())
        stages.push_back(stage->Id);
    auto newStage = StageMigrationRule::CalculateActiveStage(_roadmapProgress->GetProgress().StageStatus, stages);
    if (!newStage)
        return;

    auto model = StageMigrationRule::PopulateNewModel(*newStage, stages, _device->App().Version);
    _roadmapProgress->SetData(Core::Services::ProgressValue(model), true);
    if (*newStage != previousStage)
        _stageMigration->TryClearBmData(*newStage, "");
}

Task<> InitializationState::StartGame() {
    Ref<Container> local = _localContainerProvider->GetLocalContainer();
    if (!local)
        throw std::runtime_error("Local DI-container was null, when tried to start the game");
    Ref<StateDefineService> stateDefineService = local->Resolve<StateDefineService>();

    std::vector<Ref<IBootstrap>> steps = local->ResolveAll<IBootstrap>();
    std::ranges::stable_sort(steps, {}, [](const Ref<IBootstrap>& step) { return step->Order(); });
    for (const Ref<IBootstrap>& step : steps)
        co_await step->InitializeAsync();

    co_await _progressLoaderRule->HideView();
    _stateCancellation.Cancel();
    stateDefineService->FindAndStartNextState();
}

}
