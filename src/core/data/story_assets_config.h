#pragma once

#include "core/data/quest_data.h"
#include "core/data/roadmap.h"

namespace Pelagrin::Core::Data {

struct StoryAsset {
    Core::Data::StoryType StoryType{};
    Ref<Core::Data::MapperAsset> MapperAsset;
    Ref<Core::Data::RoadmapAsset> RoadmapAsset;

    FIELDS(StoryType, MapperAsset, RoadmapAsset);
};

/// The stories that the app carries, for when the remote ones can't be loaded.
struct StoryAssetsConfig : Object {
    std::vector<StoryAsset> StoryAssets;

    FIELDS(StoryAssets);
};

}
