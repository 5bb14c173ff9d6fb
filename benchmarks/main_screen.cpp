/*
 * Prepares the settings that a benchmark's game starts with, as a changed copy of the shipped text
 * in an overlay folder, and tells which views are showing. The overlay has to be filled before the
 * driver that reads it is built.
 */
#include "main_screen.h"

#include "engine/assets/assets.h"
#include "game/launch.h"
#include "runtime/files.h"

#include <algorithm>

namespace Pelagrin {

void StraightToTheMainScreen(const Files::TemporaryFolder& overlay,
                             const std::vector<std::pair<std::string_view, std::string_view>>& more) {
    std::vector<std::pair<std::string_view, std::string_view>> changes{
        {R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
        {R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 10000)"},
        {R"("ShowBubbleAdsAfterLevel": 16)", R"("ShowBubbleAdsAfterLevel": 10000)"}};
    std::ranges::copy(more, std::back_inserter(changes));
    std::string ftue = Assets::ReadText("remote/ftue_config.json");
    // Replaces the first occurrence only. A text that is not found is skipped without an error,
    // and that setting keeps its shipped value.
    for (const auto& [from, to] : changes)
        if (const auto at = ftue.find(from); at != std::string::npos)
            ftue.replace(at, from.size(), to);
    Files::WriteText(overlay.Path() / "remote/ftue_config.json", ftue);
}

bool IsShown(std::string_view viewInterface) {
    const std::vector<std::string> views = Game::DescribeGame().Views;
    return std::ranges::find(views, viewInterface) != views.end();
}

}
