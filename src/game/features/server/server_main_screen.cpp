/*
 * Hands the compensation rule's retrieval to the main screen's sequence as a step scheduled with
 * the run's token; the step keeps no state of its own.
 */
#include "game/features/server/server_notifications.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Features::Server {
namespace {

using namespace Screens::Main;

class ServerCompensationStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        Schedule(run.Token, [this] { return _rule->RetrieveNotifications(); });
    }

private:
    Inject<ServerCompensationRule> _rule;
};
REGISTER_STEP_AFTER_LEVEL(ServerCompensation, ServerCompensationStep);

}
}
