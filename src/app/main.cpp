/*
 * Reads the command line, runs the desktop game until it quits, and turns the outcome into the
 * process's exit code.
 */
#include "app/desktop_app.h"
#include "app/heap.h"
#include "platform/platform_settings.h"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>
#include <iostream>

using namespace Pelagrin;

int main(int argc, char** argv) {
    // Goes first because only heap grown from this call on lies in the range it advises for huge
    // pages.
    PreferHugePages();
    std::filesystem::path dataFolder;
    Game::LaunchOptions options;
    bool firstFrameOnly = false;

    CLI::App app("Pelagrin, a seaside tile-matching puzzle.", "pelagrin");
    app.set_version_flag("--version", [] { return "Pelagrin " + Platform::PlatformSettings::Load()->AppVersion; });
    app.add_option("--data", dataFolder, "The save folder (default: ~/.local/share/pelagrin)");
    app.add_flag("--puzzle", options.PuzzleOnly, "Start the puzzle on its own");
    app.add_flag("--first-frame", firstFrameOnly, "Draw one frame and quit, to time the start");

    try {
        app.parse(argc, argv);
        // The default folder is looked up only without --data, since that lookup throws when no
        // home folder is set.
        DesktopApp desktop(dataFolder.empty() ? DesktopApp::DefaultDataFolder() : dataFolder);
        desktop.QuitsAfterFirstFrame = firstFrameOnly;
        desktop.Run(options);
        return 0;
    } catch (const CLI::ParseError& error) {
        // CLI11 also reports --help and --version by throwing; `exit` prints the text and returns
        // 0 for those. This handler must precede the one for std::exception, a base of ParseError.
        return app.exit(error);
    } catch (const std::exception& error) {
        std::cerr << "pelagrin: " << error.what() << '\n';
        return 1;
    }
}
