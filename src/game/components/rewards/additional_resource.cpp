/*
 * Folds the mega booster cases of a reward into at most one lent icon. Cases of other types are
 * skipped, and the list is empty when no such case exists or the generator has no current icon.
 */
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
    // The pieces of the totem look alike: one icon comes out for all of them and says how many.
    std::optional<Core::ResourceSystem::ResourceCase> pieces;
    for (const auto& resource : cases) {
        if (resource.ResourceType != ResourceType::MegaBooster)
            continue;
        // The first case is copied and later ones only add their count, so cases of 2 and 3 give
        // one of 5.
        if (pieces)
            pieces->Count += resource.Count;
        else
            pieces = resource;
    }
    std::vector<AdditionalResourceModel> models;
    if (pieces) {
        if (const Handle<StoryRoadmapRewardIcon> icon = generator.GetCurrentIcon())
            models.push_back({icon, *pieces, icon->GetNode().Parent()});
    }
    return models;
}

}
