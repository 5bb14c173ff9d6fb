#pragma once

#include "core/data/story_assets_config.h"
#include "runtime/container.h"

namespace Pelagrin::Core::Services {

/// The story assets that start-up loads, before any container exists. Features ask `IStoryProvider` instead.
struct StoryData {
    /// This run downloaded newer content catalogs.
    static bool IsUpdated;
    static Ref<Data::MapperAsset> MapperAsset;
    static Ref<Data::RoadmapAsset> RoadmapAsset;
    static Ref<Data::MapperAsset> SpecialMapperAsset;
    static Ref<Data::RoadmapAsset> SpecialRoadmapAsset;

    /// For a process that starts the game anew.
    static void Clear();
};

/// Every story type but `Default` means the special story. A story that was not loaded gives nothing.
class IStoryProvider : public virtual Object {
public:
    virtual Ref<Data::MapperAsset> MapperAsset(Data::StoryType storyType) = 0;
    virtual Ref<Data::Roadmap> Roadmap(Data::StoryType storyType) = 0;
    virtual Ref<Data::MapperData> MapperData(Data::StoryType storyType) = 0;
};

/// Keeps giving the records it found first, whatever `StoryData` receives later.
class StoryProvider final : public IStoryProvider, public IInitializable {
public:
    void Initialize() override;

    Ref<Data::MapperAsset> MapperAsset(Data::StoryType storyType) override;
    Ref<Data::Roadmap> Roadmap(Data::StoryType storyType) override;
    Ref<Data::MapperData> MapperData(Data::StoryType storyType) override;

private:
    struct Story {
        Ref<Data::MapperAsset> MapperAsset;
        Ref<Data::Roadmap> Roadmap;
        Ref<Data::MapperData> MapperData;
    };

    Story& Held(Data::StoryType storyType);
    Story& Load(Data::StoryType storyType);

    Story _default;
    Story _special;
};

struct StoryProviderInstaller {
    static void Install(Container& container);
};

}
