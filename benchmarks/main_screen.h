#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace Pelagrin {

namespace Files {
class TemporaryFolder;
}

/// Into the overlay: a player who starts on the main screen, with no daily popups, and with the other settings of the
/// first sessions given (each a text of `remote/ftue_config.json` and what replaces it).
void StraightToTheMainScreen(const Files::TemporaryFolder& overlay,
                             const std::vector<std::pair<std::string_view, std::string_view>>& more = {});

/// Whether the game shows that view, by the name of its interface.
bool IsShown(std::string_view viewInterface);

}
