#pragma once

#include "core/data/story_types.h"
#include "engine/scene/component.h"

namespace Pelagrin::Game::Entry {

/// Starts the asset system and fills `StoryData`. No failure here stops start-up: each is logged.
class AssetSystemEntry final : public Component {
public:
    Task<> Initialize();
    Task<> CheckCatalogs();
    Task<> DownloadStoryConfigs();
    void DownloadStoryLocalConfigs(Core::Data::StoryType storyType);
    /// Whether a download may replace the story's document at this path, without ".config.json": its mapper or roadmap.
    static bool IsDownloadable(std::string_view path);

private:
    Task<> DownloadStoryRemoteConfigs();
    Task<> DownloadStorySpecialRemoteConfigs();
    /// Falls back on the local configuration.
    Task<> DownloadRemoteConfigs(Core::Data::StoryType storyType, std::string mapperKey, std::string roadmapKey);
};

}
