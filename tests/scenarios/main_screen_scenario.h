#pragma once

#include "core/solo/solo_thread.h"
#include "core/views/view_model.h"
#include "engine/ui/button.h"
#include "game/features/progress_system/health_progress.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "game/screens/main/main_screen_view.h"
#include "puzzle/api/level_services.h"
#include "runtime/format.h"
#include "runtime/streams.h"
#include "support/shell_scenario.h"

#include <algorithm>
#include <map>

namespace Pelagrin::Game {

/// Starts on the main screen, with everything unlocked.
class MainScreenScenario : public ShellScenario {
protected:
    void OpenMainScreen() {
        BootToGameState();
        AwaitUnlocked();
    }
    void AwaitUnlocked() {
        Await("the main screen to unlock", [] { return CanPress("GoMahjongButton/Play") && CanPress("Bar/Settings"); });
    }
    /// Hides the screen and shows it again, as the menu does.
    void ShowAgain() {
        Views()->HideView<Screens::Main::IMainScreenView>();
        _driver->Wait(0.6);
        Views()->Show<Screens::Main::IMainScreenView>(Resolve<Screens::Core::MainScreenModel>());
        _driver->Wait(0.6);
    }
    /// In a level: takes tiles that make no three until the row is full.
    void FillTheRow() {
        std::map<std::string, int> taken;
        while (!IsVisible("ContinuePopup/Panel")) {
            const Json board = Do("board");
            const auto& tiles = board.At("tiles").Items();
            const auto tile = std::ranges::find_if(tiles, [&](const Json& candidate) {
                return candidate.At("free").AsBool() && taken[candidate.At("type").AsString()] < 2;
            });
            ASSERT_NE(tile, tiles.end());
            ++taken[tile->At("type").AsString()];
            _driver->TapAt({tile->At("x").AsFloat(), tile->At("y").AsFloat()});
            _driver->Wait(1.5);
        }
    }
    void TapAndWait(std::string_view path) {
        _driver->Tap(path);
        _driver->Wait(0.8);
    }

    static bool CanPress(std::string_view path) {
        return IsVisible(path) && FindVisible(path)->GetComponent<Button>()->CanBePressed();
    }
    static void SetLevelNumber(int number) {
        Resolve<::Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->SetLevelNumber(number, true);
    }
    static Ref<Features::ProgressSystem::IHealthProgress> Hearts() {
        return Resolve<Features::ProgressSystem::IHealthProgress>();
    }
    static Handle<Screens::Main::IMainScreenView> MainScreen() {
        return Resolve<ViewModel>()->GetView<Screens::Main::IMainScreenView>();
    }
    static Handle<Screens::Components::IStatusBarWidgetView> StatusBar() {
        return Resolve<ViewModel>()->GetView<Screens::Components::IStatusBarWidgetView>();
    }

    /// The counts that the status bar's coin counter shows, each change of it, from its making on.
    class CoinCounterWatch {
    public:
        CoinCounterWatch()
            : _watch(EveryFrame(Callback<>::Unowned([this] {
                  if (const auto bar = StatusBar()) {
                      const int count = bar->CoinView()->GetCounter();
                      if (Shown.empty() || Shown.back() != count)
                          Shown.push_back(count);
                  }
              }))) {}

        /// Whether the counter went from `before` to `after` through a count between them, as a flight's coins land,
        /// rather than in one jump.
        bool CountedUp(int before, int after) const {
            return !Shown.empty() && Shown.back() == after &&
                   std::ranges::any_of(Shown, [&](int count) { return count > before && count < after; });
        }

        std::vector<int> Shown;

    private:
        Subscription _watch;
    };
};

}
