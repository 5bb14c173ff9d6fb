/*
 * Overrides the solo event rule so that it gives no reward, shows nothing and records no progress,
 * ignoring the cancellation tokens since no work is started.
 */
#pragma once

#include "game/features/events/solo_basic_event_rule.h"

/// No solo event runs yet.
namespace Pelagrin::Game::Features::Events {

class PendingSoloBasicEventRule : public SoloBasicEventRule {
public:
    bool CanGiveEventRewardOrShowPopup() override { return false; }
    Task<> TryShowSoloEvent(CancellationToken) override { return {}; }
    Task<> TryAnimateResources(CancellationToken) override { return {}; }
    void UpdateProgressAfterSkip() override {}
};

}
