#pragma once

#include "game/features/notifications/notifications_suggestion.h"
#include "kits/building/reactions.h"
#include "runtime/inject.h"

/// Where the story asks about notifications. The story's quests place these among their hooks and animators.
namespace Pelagrin::Game::Features::Notifications {

/// Authored on a quest scene: the one moment at which the story shows the device's prompt.
class AllowNotificationReaction final : public Vantrel::Building::IReactionPayload {
public:
    Vantrel::Building::RewindBehaviour RewindBehaviour() const override {
        return Vantrel::Building::RewindBehaviour::SkipDisposesOnPlay;
    }

    FIELDS();
};

class AllowNotificationAnimator final : public Vantrel::Building::ReactionAnimatorBase<AllowNotificationReaction> {
protected:
    Task<> Animate(Ref<AllowNotificationReaction> reaction, CancellationToken token) override;
    void SetState(Ref<AllowNotificationReaction>, bool) override {}

private:
    Inject<NotificationsSuggestion> _suggestion;
};

/// After a completed repair, the one suggestion to a player who had played on before it was asked.
class NotificationHook final : public Vantrel::Building::HooksStub {
public:
    Task<> OnRepairComplete(std::string repairId, CancellationToken token) override;

private:
    Inject<NotificationsSuggestion> _suggestion;
};

}
