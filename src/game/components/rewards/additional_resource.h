#pragma once

#include "core/resource_system/resource_case.h"
#include "engine/scene/template.h"

namespace Pelagrin::Game::Features::MegaBoosters {
class IMegaBoosterIconGenerator;
}

namespace Pelagrin::Game::Components {

class StoryRoadmapRewardIcon;

/// An icon that is lent to a box, to come out of it and stay on the screen after the panel has closed.
struct AdditionalResourceModel {
    Handle<StoryRoadmapRewardIcon> ResourceItemIcon;
    Core::ResourceSystem::ResourceCase ResourceCase;
    /// Where the icon goes back to.
    Handle<Node> Parent;

    /// One for all the mega booster cases together, counting their pieces.
    static std::vector<AdditionalResourceModel>
    GenerateAdditionalResourcesList(const std::vector<Core::ResourceSystem::ResourceCase>& resourceCases,
                                    Features::MegaBoosters::IMegaBoosterIconGenerator& iconGenerator);
};

using AdditionalResourceList = std::optional<std::vector<AdditionalResourceModel>>;

class BoxRewardIconsConfig final : public Object {
public:
    /// The icon of a mega booster part that is lent to a box.
    Template MegaBoosterTemplate;

    FIELDS(MegaBoosterTemplate);
};

}
