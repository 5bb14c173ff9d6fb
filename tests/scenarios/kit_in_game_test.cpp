/*
 * Boots the game to its main state, then checks two interface pieces through the driver: the
 * status bar after a resize, and a spawned countdown's label.
 */
#include "core/services/localization.h"
#include "core/utilities/observable_timer.h"
#include "engine/render/screen.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game {
namespace {

using KitInGame = ShellScenario;

TEST_F(KitInGame, TheStatusBarKeepsToTheMiddleOfAWideWindowAndItsAvatarSinksWhileHeld) {
    BootToGameState();
    Screen::SetSize({2048, 1536});
    _driver->Wait(1);
    EXPECT_NEAR(Scenes::Find("StatusBar/Bar")->WorldRect().Width, 1152, 0.5f);

    const Handle<Node> avatar = FindVisible("Bar/Avatar");
    // The press takes y from the opposite edge to the node's position, hence the subtraction;
    // nothing releases it before the scale is read.
    _driver->Press({avatar->Position().x, Screen::Height() - avatar->Position().y});
    _driver->Wait(0.35);
    EXPECT_NEAR(avatar->LocalScale().x, 0.9f, 0.001f);
}

TEST_F(KitInGame, ACountdownShowsTheShippedUnits) {
    BootToGameState();
    _driver->Spawn("ui/kit/timer")
        ->GetComponent<Utilities::ObservableTimer>()
        ->Setup(TimeSpan::FromMinutes(65), Resolve<Core::Services::ILocalization>());
    EXPECT_EQ(TextOf("timer/Label"), "01h 05m");
    _driver->Wait(60);
    // 65 minutes less 60 seconds leaves 64, so 1 h 4 min.
    EXPECT_EQ(TextOf("timer/Label"), "01h 04m");
}

}
}
