#pragma once

#include "game/features/story/story_purse.h"
#include "runtime/container.h"

namespace Pelagrin::Core::ViewSystem {
class ViewModel;
}

namespace Pelagrin::Game::Features::ProgressSystem {
class IStoryRoadmapProgressProvider;
}

namespace Pelagrin::Game::Features::Story {

/// Pays the repairs of the story in play: energy in the default story, tickets in the special one, and sets the
/// status bar's counter to what is left.
class Purse final : public Vantrel::Building::IPurse {
public:
    int AvailableCurrency() const override;
    void SpendCurrency(int amount) override;

private:
    bool IsSpecial() const;

    InjectOptional<Core::ViewSystem::ViewModel> _viewModel;
    Inject<ProgressSystem::IStoryRoadmapProgressProvider> _roadmapProgress;
    Ref<StoryEnergyPurse> _energy = New<StoryEnergyPurse>();
    Ref<StoryTicketsPurse> _tickets = New<StoryTicketsPurse>();
};

/// The purse, the reaction animators of the building stages and the repair marks.
struct BuildingModeInstaller {
    static void Install(Container& container);
};

}
