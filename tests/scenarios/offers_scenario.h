#pragma once

#include "platform/platform_settings.h"
#include "scenarios/main_screen_scenario.h"

#include <cstdlib>

namespace Pelagrin::Game {

/// The main screen, for the story's offers, on a screen of the size in `OFFER_SIZE` ("540x960"), where the shots in
/// `OFFER_SHOTS` are taken.
class OffersScenario : public MainScreenScenario {
protected:
    void OpenMainScreenForOffers() {
        for (const auto& [from, to] : {std::pair{R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
                                       {R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 10000)"},
                                       {R"("ShowBubbleAdsAfterLevel": 16)", R"("ShowBubbleAdsAfterLevel": 10000)"}})
            Patch("remote/ftue_config.json", from, to);
        Start({.Overlay = OverlayFolder(), .Size = ScreenSize()});
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(1);
        AwaitUnlocked();
    }
    void Shot(const std::string& name) {
        if (const char* folder = std::getenv("OFFER_SHOTS")) {
            const Vec2Int size = ScreenSize();
            Do("shot " + std::string(folder) + "/" + name + "_" + std::to_string(size.x) + "x" +
               std::to_string(size.y) + ".png");
        }
    }
    static Platform::StoreSettings& Store() { return Resolve<Platform::PlatformSettings>()->Store; }
    /// Below the middle of the screen, where a conversation goes on with a tap.
    void TapToGoOn() {
        const Vec2Int size = ScreenSize();
        _driver->TapAt({size.x * 0.5f, size.y * 0.78f});
    }

    static Vec2Int ScreenSize() {
        int width = 1080;
        int height = 1920;
        if (const char* size = std::getenv("OFFER_SIZE"))
            std::sscanf(size, "%dx%d", &width, &height);
        return {width, height};
    }
};

}
