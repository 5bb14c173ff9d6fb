#include "game/features/notifications/notifications_suggestion.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Features::Notifications {
namespace {

using namespace Screens::Main;

class NotificationSuggestionQuestion final : public IScreenBlockingQuestion {
public:
    bool IsDue() override { return _suggestion->CanShowNotificationSuggestion(); }

private:
    Inject<NotificationsSuggestion> _suggestion;
};
REGISTER_SCREEN_BLOCKING_QUESTION(NotificationSuggestion, NotificationSuggestionQuestion);

class NotificationSuggestionStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        Schedule(run.Token, [this] { return _suggestion->TryShowNotificationPopup(); });
    }

private:
    Inject<NotificationsSuggestion> _suggestion;
};
REGISTER_STEP_AFTER_LEVEL(NotificationSuggestion, NotificationSuggestionStep);

}
}
