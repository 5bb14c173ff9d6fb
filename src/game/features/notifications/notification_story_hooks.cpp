/*
 * Forwards two story moments, a played reaction and a completed repair, to the shared suggestion
 * object, and waits for each call to finish.
 */
#include "game/features/notifications/notification_story_hooks.h"

#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Notifications {

Task<> AllowNotificationAnimator::Animate(Ref<AllowNotificationReaction>, CancellationToken) {
    co_await _suggestion->TryShowSystemNotificationPopup();
}

Task<> NotificationHook::OnRepairComplete(std::string, CancellationToken) {
    co_await _suggestion->TryShowNotificationPopupForOldPlayer();
}

REGISTER_TYPE(AllowNotificationReaction);

}
