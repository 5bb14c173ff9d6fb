#pragma once

#include "core/views/view_service.h"
#include "engine/scene/scenes.h"
#include "game/components/curtains/curtain.h"
#include "game/features/progress_system/player_progress.h"
#include "game/features/story/unlock/story_unlock_popup.h"
#include "game/fsm/state_machine.h"
#include "platform/platform_settings.h"
#include "support/scenario.h"

namespace Pelagrin::Game {

/// The whole game, over an overlay that the test may fill before it starts.
class ShellScenario : public Scenario {
protected:
    ~ShellScenario() override {
        if (_driver)
            EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty()) << "Errors were logged.";
        _driver.reset();
    }

    void Overlay(const std::string& file, std::string_view text) { Files::WriteText(_overlay.Path() / file, text); }
    /// Overlays a shipped file with one passage changed; patches of the same file add up.
    void Patch(const std::string& file, std::string_view from, std::string_view to) {
        Assets::SetOverlay({});
        std::string text = Files::TryReadText(_overlay.Path() / file).value_or(Assets::ReadText(file));
        if (text.find(from) == std::string::npos && text.find(to) != std::string::npos)
            return;
        Overlay(file, text.replace(text.find(from), from.size(), to));
    }

    void Launch() { Start({.Overlay = _overlay.Path()}); }
    const std::filesystem::path& OverlayFolder() const { return _overlay.Path(); }
    /// With the date at `now` (UTC, and local time in the driver).
    void LaunchAt(DateTime now) { Start({.Overlay = _overlay.Path(), .Now = now}); }
    void AwaitOpenCurtain() {
        Await("the curtain to open", [] { return !Scenes::FindFirst<Components::ICurtain>(); });
    }
    /// A new player's start: into the first puzzle.
    void Boot() {
        Launch();
        AwaitState("MahjongState");
        AwaitOpenCurtain();
    }
    /// The start of a player who is not led into a puzzle.
    /// The calendar and the bubbles, which open by themselves from some level on, stay out of the way.
    void BootToGameState() {
        // Patched over what the test has changed in the same file already; a gate the test set itself stays.
        Assets::SetOverlay({});
        const std::string ftue = Files::TryReadText(_overlay.Path() / "remote/ftue_config.json")
                                     .value_or(Assets::ReadText("remote/ftue_config.json"));
        for (const auto& [from, to] : {std::pair{R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
                                       {R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 10000)"},
                                       {R"("ShowBubbleAdsAfterLevel": 16)", R"("ShowBubbleAdsAfterLevel": 10000)"}})
            if (ftue.find(from) != std::string::npos)
                Patch("remote/ftue_config.json", from, to);
        Launch();
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(1);
    }

    /// Once the game has left its start, the story counts as announced, unless the test meets the announcement itself
    /// (`_meetsStoryAnnouncement`): its one-time popup would otherwise stand over whatever a test does past the
    /// story's level.
    void AwaitState(const std::string& state) {
        Scenario::AwaitState(state);
        if (_meetsStoryAnnouncement)
            return;
        const Ref<Container> container = InnermostContainer();
        if (const auto tutorial = container ? container->TryResolve<Features::ProgressSystem::ITutorialProgress>()
                                            : Ref<Features::ProgressSystem::ITutorialProgress>())
            tutorial->SetUnlockStoryShown(true);
        if (IsShown("IStoryUnlockPopupView"))
            Views()->HideView<Features::Story::IStoryUnlockPopupView>();
    }

    static Ref<FSM::IStateMachine> StateMachine() { return Resolve<FSM::IStateMachine>(); }
    static Ref<IViewService> Views() { return Resolve<IViewService>(); }
    static void SetOnline(bool online) {
        using enum Platform::NetworkReachability;
        Resolve<Platform::PlatformSettings>()->Reachability = online ? ReachableViaLocalAreaNetwork : NotReachable;
    }

    bool _meetsStoryAnnouncement = false;

private:
    Files::TemporaryFolder _overlay;
};

}
