/*
 * Moves the story assets from the static `StoryData`, which start-up fills, into a service that
 * features get from the container. `Initialize` copies both stories, and each getter answers from
 * the copy. A getter that finds its record empty loads that story again, so assets that arrive
 * after `Initialize` are still found.
 */
#include "core/services/story_provider.h"

#include "core/extensions/container_extensions.h"

namespace Pelagrin::Core::Services {

using Data::StoryType;

bool StoryData::IsUpdated = false;
Ref<Data::MapperAsset> StoryData::MapperAsset;
Ref<Data::RoadmapAsset> StoryData::RoadmapAsset;
Ref<Data::MapperAsset> StoryData::SpecialMapperAsset;
Ref<Data::RoadmapAsset> StoryData::SpecialRoadmapAsset;

void StoryData::Clear() {
    IsUpdated = false;
    MapperAsset = SpecialMapperAsset = nullptr;
    RoadmapAsset = SpecialRoadmapAsset = nullptr;
}

void StoryProvider::Initialize() {
    Load(StoryType::Default);
    Load(StoryType::Special);
}

Ref<Data::MapperAsset> StoryProvider::MapperAsset(StoryType storyType) {
    const auto& held = Held(storyType).MapperAsset;
    // If the asset is still missing, the result is null and the next call tries again.
    return held ? held : Load(storyType).MapperAsset;
}

Ref<Data::Roadmap> StoryProvider::Roadmap(StoryType storyType) {
    const auto& held = Held(storyType).Roadmap;
    return held ? held : Load(storyType).Roadmap;
}

Ref<Data::MapperData> StoryProvider::MapperData(StoryType storyType) {
    const auto& held = Held(storyType).MapperData;
    return held ? held : Load(storyType).MapperData;
}

StoryProvider::Story& StoryProvider::Held(StoryType storyType) {
    // Must split the types as `Load` does, or one story's assets would land in the other's slot.
    return storyType == StoryType::Default ? _default : _special;
}

StoryProvider::Story& StoryProvider::Load(StoryType storyType) {
    const bool isDefault = storyType == StoryType::Default;
    const auto& mapper = isDefault ? StoryData::MapperAsset : StoryData::SpecialMapperAsset;
    const auto& roadmap = isDefault ? StoryData::RoadmapAsset : StoryData::SpecialRoadmapAsset;
    // Replaces all three records of the story together. A missing asset leaves null in the records
    // taken from it, without touching the other asset's.
    return Held(storyType) = {mapper, roadmap ? roadmap->Roadmap : nullptr, mapper ? mapper->MapperData : nullptr};
}

void StoryProviderInstaller::Install(Container& container) {
    InstallService<StoryProvider>(container);
}

}
