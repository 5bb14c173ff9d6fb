/*
 * Ties the starter pack rule into the main screen at two points: a blocking question that is due
 * while the rule can show the pack, and an after-level step that tells the rule of the refresh.
 */
#include "game/screens/components/go_starter_pack_button/starter_pack_rule.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Screens::Components {
namespace {

using namespace Main;

class StarterPackQuestion final : public IScreenBlockingQuestion {
public:
    bool IsDue() override { return _rule->CanShowStarterPack(); }

private:
    Inject<StarterPackRule> _rule;
};
REGISTER_SCREEN_BLOCKING_QUESTION(StarterPack, StarterPackQuestion);

class StarterPackStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun&) override { _rule->MainScreenRefreshed(); }

private:
    Inject<StarterPackRule> _rule;
};
REGISTER_STEP_AFTER_LEVEL(StarterPack, StarterPackStep);

}
}
