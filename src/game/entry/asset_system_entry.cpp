/*
 * Brings up the content catalog, updates it when the network allows, and fills `StoryData` with a
 * mapper and a roadmap for each story type. Start-up calls `Initialize`, `CheckCatalogs` and
 * `DownloadStoryConfigs` in that order, so the story is read after any catalog update. Each story
 * type is loaded from its own documents first and from the shared local configuration if that
 * fails.
 */
#include "game/entry/asset_system_entry.h"

#include "core/logging/log.h"
#include "core/services/story_provider.h"
#include "engine/assets/content_catalog.h"
#include "game/data/constants.h"
#include "game/services/network_connection.h"

namespace Pelagrin::Game::Entry {

using namespace Core::Data;
using Core::Services::StoryData;
using Keys = Game::Data::AssetSystemConst;

namespace {

constexpr const char* LocalConfigPath = "story/story_assets";

/// A download may replace the file at any of these paths.
const std::map<std::string, std::string> PathsByKey = {{Keys::MAPPER_ASSET_LABEL, "story/mapper"},
                                                       {Keys::ROADMAP_ASSET_LABEL, "story/roadmap"},
                                                       {Keys::SPECIAL_MAPPER_ASSET_LABEL, "story/special_mapper"},
                                                       {Keys::SPECIAL_ROADMAP_ASSET_LABEL, "story/special_roadmap"}};

// Takes the two assets together, so that a story's mapper and roadmap come from the same source.
void Store(StoryType storyType, const Ref<MapperAsset>& mapper, const Ref<RoadmapAsset>& roadmap) {
    bool isDefault = storyType == StoryType::Default;
    (isDefault ? StoryData::MapperAsset : StoryData::SpecialMapperAsset) = mapper;
    (isDefault ? StoryData::RoadmapAsset : StoryData::SpecialRoadmapAsset) = roadmap;
}

/// Empty when there is no such asset.
template <class T>
Task<Ref<T>> LoadStoryAsset(std::string key) {
    // Throws for a label that the map doesn't hold. The key is a parameter by value, so the
    // coroutine owns it across its suspensions.
    std::string path = PathsByKey.at(key);
    if (!Assets::Exists(path + std::string(Assets::ConfigSuffix)))
        co_return nullptr;
    // Not used by name, but held until the coroutine returns, so the lease spans the load that
    // follows.
    Ref<AssetLease> lease = co_await Assets::Acquire(path);
    co_return Assets::Load<T>(path);
}

}

REGISTER_TYPE(AssetSystemEntry);

bool AssetSystemEntry::IsDownloadable(std::string_view path) {
    // Compares whole paths: "story/mapper" matches, while "story/mapper.config.json" and the local
    // "story/story_assets" don't.
    return std::ranges::any_of(PathsByKey, [&](const auto& entry) { return entry.second == path; });
}

Task<> AssetSystemEntry::Initialize() {
    if (co_await ContentCatalog::Initialize())
        Log::AssetSystem::Info("[Entry] AssetSystem initialization succeeded");
    else
        Log::AssetSystem::Error("[Entry] AssetSystem initialization failed");
}

Task<> AssetSystemEntry::CheckCatalogs() {
    // Offline the catalogs are left as they are, and start-up goes on to load the story with them.
    if (!co_await Services::NetworkConnection::CheckNetworkAvailable())
        co_return;
    try {
        std::vector<std::string> catalogs = co_await ContentCatalog::CheckForCatalogUpdates();
        if (catalogs.empty()) {
            Log::AssetSystem::Info("[Entry] Cached catalogs are used");
            co_return;
        }
        co_await ContentCatalog::UpdateCatalogs(catalogs);
        // Set after the update has come through: a failure above jumps to the handler and leaves
        // the flag as it was.
        StoryData::IsUpdated = true;
        Log::AssetSystem::Info("[Entry] Load remote catalogs: {0}", catalogs.size());
    } catch (const std::exception& failure) {
        Log::AssetSystem::Error("[Entry] {0}", failure.what());
    }
}

Task<> AssetSystemEntry::DownloadStoryConfigs() {
    // A failed load is caught inside and ends in the local fallback, so the special story still
    // gets its turn.
    co_await DownloadStoryRemoteConfigs();
    co_await DownloadStorySpecialRemoteConfigs();
}

Task<> AssetSystemEntry::DownloadStoryRemoteConfigs() {
    // The task can be returned without awaiting it here, because the strings are passed by value
    // and live in the callee's coroutine.
    return DownloadRemoteConfigs(StoryType::Default, Keys::MAPPER_ASSET_LABEL, Keys::ROADMAP_ASSET_LABEL);
}

Task<> AssetSystemEntry::DownloadStorySpecialRemoteConfigs() {
    return DownloadRemoteConfigs(StoryType::Special, Keys::SPECIAL_MAPPER_ASSET_LABEL,
                                 Keys::SPECIAL_ROADMAP_ASSET_LABEL);
}

Task<> AssetSystemEntry::DownloadRemoteConfigs(StoryType storyType, std::string mapperKey, std::string roadmapKey) {
    try {
        Ref<MapperAsset> mapper = co_await LoadStoryAsset<MapperAsset>(mapperKey);
        Ref<RoadmapAsset> roadmap = co_await LoadStoryAsset<RoadmapAsset>(roadmapKey);
        // One without the other counts as a failure: if the roadmap is missing, the mapper just
        // loaded is dropped and both come from the local configuration.
        if (mapper && roadmap) {
            Store(storyType, mapper, roadmap);
            co_return;
        }
        Log::AssetSystem::Error("[{0}] Mapper or roadmap configs is null. Download local configs...",
                                ToString(storyType));
    } catch (const std::exception& failure) {
        Log::AssetSystem::Error("[{0}] Story remote configs is null: {1}", ToString(storyType), failure.what());
    }
    // Reached after a missing asset and after an exception alike; success has returned above.
    DownloadStoryLocalConfigs(storyType);
}

void AssetSystemEntry::DownloadStoryLocalConfigs(StoryType storyType) {
    try {
        Ref<StoryAssetsConfig> config = Assets::Load<StoryAssetsConfig>(LocalConfigPath);
        auto found = std::ranges::find(config->StoryAssets, storyType, &StoryAsset::StoryType);
        // Without an entry for this type, `StoryData` keeps what it held. With several, the first
        // is taken.
        if (found != config->StoryAssets.end())
            Store(storyType, found->MapperAsset, found->RoadmapAsset);
    } catch (const std::exception& failure) {
        Log::AssetSystem::Error("Story local configs is null: {0}", failure.what());
    }
}

}
