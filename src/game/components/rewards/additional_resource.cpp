#include "game/components/rewards/additional_resource.h"

#include "game/components/rewards/reward_icon.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Components {

using namespace Core::ResourceSystem;

REGISTER_TYPE(BoxRewardIconsConfig);

std::vector<AdditionalResourceModel>
AdditionalResourceModel::GenerateAdditionalResourcesList(const std::vector<Core::ResourceSystem::ResourceCase>& cases,
                                                         Features::MegaBoosters::IMegaBoosterIconGenerator& generator) {
    std::vector<AdditionalResourceModel> models;
    for (const auto& resource : cases) {
        if (resource.ResourceType != ResourceType::MegaBooster)
            continue;
        if (const Handle<StoryRoadmapRewardIcon> icon = generator.GetCurrentIcon())
            models.push_back({icon, resource, icon->GetNode().Parent()});
    }
    return models;
}

}
