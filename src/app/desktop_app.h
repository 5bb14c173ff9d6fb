#pragma once

#include "engine/render/draw_list.h"
#include "engine/window/window.h"
#include "game/launch.h"

#include <filesystem>

namespace Pelagrin {

/// The game in its window, with sound, on the player's save.
class DesktopApp {
public:
    /// Throws a one-line message when there is no window to be had, or the save cannot be opened.
    explicit DesktopApp(const std::filesystem::path& dataFolder);
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;
    ~DesktopApp();

    static std::filesystem::path DefaultDataFolder();

    /// And says so on standard output, for whoever times the start.
    bool QuitsAfterFirstFrame = false;

    /// Until the player closes the window or the game quits.
    void Run(const Game::LaunchOptions& options);

private:
    void Take(const WindowEvent& event);
    void SetPaused(bool paused);
    void FitScreen();
    void RunFrame();
    void Draw();

    Window _window;
    DrawList _drawList;
    std::chrono::steady_clock::time_point _lastFrame;
    bool _paused = false;
};

}
