#pragma once

#include <filesystem>

namespace Pelagrin::Detail {

/// Lists the folder's files among the assets, over any of the same name, until `Assets::ForgetLoaded`.
void MountAssets(const std::filesystem::path& folder);

}
