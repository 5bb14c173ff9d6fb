#pragma once

#include "core/services/norva_config_service.h"
#include "runtime/container.h"

namespace Pelagrin::Game::Services {

/// Binds `INorvaConfigService` to the SDK's documents. One that is absent or malformed is logged, and the document
/// that shipped with the game takes its place. The class stays in its source file, with the 26 records it holds.
void InstallQuenzelConfigService(Container& container);

}
