#pragma once

#include <string_view>

namespace Pelagrin::Server {

/// One line on the standard error, with the time. Never give it a token, a key or a password.
void LogLine(std::string_view level, std::string_view text);

}
