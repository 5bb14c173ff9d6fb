#include "game/launch.h"

#include "core/fsm/states.h"
#include "core/services/story_provider.h"
#include "core/views/view_model.h"
#include "engine/scene/scenes.h"
#include "game/entry/global_entry.h"
#include "game/features/container_system/local_context.h"
#include "game/features/logger/engine_logger.h"
#include "platform/platform_installer.h"
#include "puzzle/configs/version_config.h"
#include "puzzle/mock/standalone_puzzle.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game {

namespace {

Handle<Container> root;

/// A level file that can't be read would leave the player on the loader, so it stops the start, as a broken template
/// does.
void CheckLevelFiles() {
    Assets::LoadConfig("puzzle/versions/versions")
        .As<Mahjong::Configs::MahjongVersionConfigComposite>()
        ->CheckLevelFiles();
}

void LaunchGame(Container& container) {
    CheckLevelFiles();
    Core::Services::StoryData::Clear();
    Scenes::Load("LoaderScene", container);
    Template::Load("shell/entry").Instantiate(nullptr, container);
}

void LaunchPuzzle(Container& container) {
    CheckLevelFiles();
    Mahjong::Mock::MockMahjongGameInstaller::Install(container);
    container.Bind<Mahjong::Mock::StandalonePuzzle>();
    container.Initialize();
}

}

void OpenSave(const std::filesystem::path& folder) {
    Features::Logger::EngineLogger::HoldEarlyErrors();
    Preferences::Open(folder);
}

void Launch(const LaunchOptions& options) {
    const Ref<Platform::PlatformSettings> settings = Platform::PlatformSettings::Load();
    if (options.Isolated)
        settings->Isolate();
    root = Container::CreateRoot();
    Platform::PlatformInstaller::Install(*root, settings);
    if (options.PuzzleOnly)
        LaunchPuzzle(*root);
    else
        LaunchGame(*root);
}

GameStatus DescribeGame() {
    GameStatus status;
    Ref<Container> global = Entry::GlobalEntry::GlobalContainer();
    if (!global || !global->TryResolve<Core::FSM::IStateMachine>())
        return status;
    if (Ref<Core::FSM::IStateBase> state = global->Resolve<Core::FSM::IStateMachine>()->CurrentState())
        status.State = TypeNameOf(*state);
    for (const ViewData& data : global->Resolve<ViewModel>()->GetViewsData()) {
        if (data.View && data.View->ViewState() == ViewState::Shown)
            status.Views.push_back(data.ViewConcreteType.Name());
    }
    return status;
}

Ref<Container> InnermostContainer() {
    if (Ref<Container> local = Features::ContainerSystem::LocalContext::Current())
        return local;
    if (Ref<Container> global = Entry::GlobalEntry::GlobalContainer())
        return global;
    return root && !root->IsDisposed() ? root.Lock() : nullptr;
}

}
