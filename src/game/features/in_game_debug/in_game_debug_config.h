#pragma once

#include "engine/scene/template.h"
#include "runtime/fields.h"

#include <string>
#include <vector>

namespace Pelagrin::Game::Features::InGameDebug {

/// The console's templates, in `debug/view.config.json`.
class InGameDebugViewConfig final : public Object {
public:
    const Template& DebugRoot() const { return _debugRoot; }
    const Template& DebugOverlay() const { return _debugOverlay; }
    const Template& GreenScreen() const { return _greenScreen; }
    const Template& FpsCounter() const { return _fpsCounter; }
    const Template& Console() const { return _console; }
    const Template& Profiler() const { return _profiler; }
    const Template& StageInfo() const { return _stageInfo; }
    const Template& DebugMenu() const { return _debugMenu; }
    const Template& Notice() const { return _notice; }
    /// In menu order.
    const std::vector<Template>& GetAllPages() const { return _pages; }

private:
    Template _debugRoot;
    Template _debugOverlay;
    Template _greenScreen;
    Template _fpsCounter;
    Template _console;
    Template _profiler;
    Template _stageInfo;
    Template _debugMenu;
    Template _notice;
    std::vector<Template> _pages;

    FIELDS(_debugRoot, _debugOverlay, _greenScreen, _fpsCounter, _console, _profiler, _stageInfo, _debugMenu, _notice,
           _pages);
};

struct InGameDebugConfig {
    /// Other builds always have the console.
    bool IsProduction = true;
    /// Opens and closes the menu once a build with a keyboard has called `ActivateInput`.
    std::string DebugActivationCode = "F1";
    /// A shake of the phone opens and closes the menu too: how hard it must be, and how long until the next counts.
    float ShakePower = 1.5F;
    float ShakeCooldown = 1;
    /// Empty: the shipped `debug/view`.
    Ref<InGameDebugViewConfig> InGameDebugViewConfig;
};

}
