#include "app/desktop_app.h"

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/scenes.h"
#include "runtime/preferences.h"

#include <iostream>

namespace Pelagrin {

DesktopApp::DesktopApp(const std::filesystem::path& dataFolder) : _window("Pelagrin") {
    Game::OpenSave(dataFolder);
    Audio::SetOutput(OpenAudioDevice());
}

DesktopApp::~DesktopApp() {
    Engine::Shutdown();
    Preferences::Close();
    Audio::SetOutput(nullptr);
}

std::filesystem::path DesktopApp::DefaultDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::filesystem::path(data) / "pelagrin";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/pelagrin";
    throw std::runtime_error("There is no home folder to save in; name a folder with --data.");
}

void DesktopApp::Run(const Game::LaunchOptions& options) {
    FitScreen();
    // The loader's own picture needs a quarter of the pixels that its bar and buttons bring, so it goes up first.
    if (!options.PuzzleOnly) {
        Scenes::Load("LoaderScene");
        Draw();
    }
    Game::Launch(options);
    _lastFrame = std::chrono::steady_clock::now();
    while (!Engine::IsQuitRequested()) {
        for (const WindowEvent& event : _window.PollEvents())
            RunGuarded([&] { Take(event); });
        RunGuarded([this] { SetPaused(_window.IsMinimized()); });
        if (!_paused)
            RunFrame();
    }
}

void DesktopApp::Take(const WindowEvent& event) {
    using Kind = WindowEvent::Kind;
    Input::Push(event);
    if (event.Type == Kind::Quit)
        Engine::RequestQuit();
    else if (event.Type == Kind::FocusGained || event.Type == Kind::FocusLost) {
        Engine::OnFocusChanged().Invoke(event.Type == Kind::FocusGained);
        // The player may be gone for good, and space on the disk may have come back.
        Preferences::Checkpoint();
    }
}

void DesktopApp::SetPaused(bool paused) {
    if (paused == std::exchange(_paused, paused))
        return;
    _lastFrame = std::chrono::steady_clock::now();
    Audio::SetPaused(paused);
    Engine::OnPauseChanged().Invoke(paused);
    // No frame will end while the game is paused, and what it saves on the way must not wait for one.
    Preferences::Checkpoint();
}

void DesktopApp::FitScreen() {
    Screen::SetSize(Vec2Int(_window.Width(), _window.Height()));
}

void DesktopApp::RunFrame() {
    const auto now = std::chrono::steady_clock::now();
    RunGuarded([this] { FitScreen(); });
    Engine::RunFrame(std::chrono::duration<float>(now - std::exchange(_lastFrame, now)).count());
    Draw();
    _window.SleepUntilNextFrame();
}

void DesktopApp::Draw() {
    RenderSystem::BuildFrame(_drawList);
    _window.Present(_drawList);
    if (std::exchange(QuitsAfterFirstFrame, false)) {
        std::cout << "The first frame is drawn." << std::endl;
        Engine::RequestQuit();
    }
}

}
