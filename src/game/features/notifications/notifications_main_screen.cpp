/*
 * Connects the notification suggestion to the main screen's sequence: the same service answers the
 * blocking question of whether a suggestion is due, and runs the step after a level that shows it.
 */
#include "game/features/notifications/notifications_suggestion.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Features::Notifications {
namespace {

using namespace Screens::Main;

using NotificationSuggestionQuestion =
    RuleQuestion<NotificationsSuggestion, &NotificationsSuggestion::CanShowNotificationSuggestion>;
REGISTER_SCREEN_BLOCKING_QUESTION(NotificationSuggestion, NotificationSuggestionQuestion);

using NotificationSuggestionStep =
    RuleStep<NotificationsSuggestion, &NotificationsSuggestion::TryShowNotificationPopup>;
REGISTER_STEP_AFTER_LEVEL(NotificationSuggestion, NotificationSuggestionStep);

}
}
