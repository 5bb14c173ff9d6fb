/*
 * Fills the competition event's interfaces with answers that show nothing and give nothing, so
 * that code asking for them needs no special case. The installer binds the two rules as services.
 */
#pragma once

#include "core/extensions/container_extensions.h"
#include "game/features/events/competition_event_rule.h"

/// No competition runs yet.
namespace Pelagrin::Game::Features::Events {

class PendingCompetitionEventChipsProvider final : public ICompetitionEventChipsProvider {
public:
    // An empty list: no chip type is offered for overriding.
    std::vector<Ref<::Mahjong::API::ChipTypeSO>> GetOverridableTypes() const override { return {}; }
};

class PendingCompetitionEventRewardRule final : public CompetitionEventRewardRule {
public:
    Task<> TryAnimateResources(CancellationToken) override { return {}; }
};

class PendingCompetitionEventRule final : public CompetitionEventRule {
public:
    // Refuses the start reward whatever the state of the game.
    bool CanGiveStartReward() override { return false; }
    Task<> TryShowEvent() override { return {}; }
    Task<> TryShowResult() override { return {}; }
    void UpdateButtonProgressBarAfterSkip() override {}
};

struct PendingCompetitionEventInstaller {
    static void Install(Container& container) {
        InstallService<PendingCompetitionEventRule>(container);
        InstallService<PendingCompetitionEventRewardRule>(container);
    }
};

}
