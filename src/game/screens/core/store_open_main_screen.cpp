#include "game/screens/core/store_open_rule.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Screens::Core {
namespace {

using namespace Main;

/// Answering yes for a showing at start-up uses up that showing's cooldown.
class ForcedStoreQuestion final : public IScreenBlockingQuestion {
public:
    bool IsDue() override { return _rule->CanForceShowStore(); }

private:
    Inject<StoreOpenRule> _rule;
};
REGISTER_SCREEN_BLOCKING_QUESTION(ForcedStoreSettlingItsCooldown, ForcedStoreQuestion);

/// None, one or two showings of the store, each when due.
class ForcedStoreStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override { _rule->TryForceShowShop(run.Token); }

private:
    Inject<StoreOpenRule> _rule;
};
REGISTER_STEP_AFTER_LEVEL(ForcedStore, ForcedStoreStep);

}
}
