#include "game/launch.h"

#include "platform/platform_installer.h"
#include "puzzle/mock/standalone_puzzle.h"

namespace Pelagrin::Game {

namespace {

Handle<Container> root;

void LaunchGame(Container& container) {}

void LaunchPuzzle(Container& container) {
    Mahjong::Mock::MockMahjongGameInstaller::Install(container);
    container.Bind<Mahjong::Mock::StandalonePuzzle>();
    container.Initialize();
}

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
    return {};
}

Ref<Container> InnermostContainer() {
    return root && !root->IsDisposed() ? root.Lock() : nullptr;
}

}
