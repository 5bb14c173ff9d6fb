/*
 * Brings the totem's activation to the main screen: a blocking question tells whether it is due,
 * and a step after a level schedules the popup flow that shows it.
 */
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/screens/main/main_screen_sequence.h"

namespace Pelagrin::Game::Features::MegaBoosters {
namespace {

using namespace Screens::Main;

class TotemActivationQuestion final : public IScreenBlockingQuestion {
public:
    /// The streak can activate the totem, and its activation was not shown for this streak yet.
    bool IsDue() override {
        auto streak = _service->GetMegaBoosterStreakController(Core::ResourceSystem::MegaBoosterType::Totem);
        // The streak controller is null when the totem is not configured, so it is tested before
        // use.
        return _service->IsFeatureEnabled() && streak && streak->CanActivate() && !streak->GetActivationShownStatus();
    }

private:
    Inject<IMegaBoosterService> _service;
};
REGISTER_SCREEN_BLOCKING_QUESTION(TotemActivation, TotemActivationQuestion);

class TotemStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        // The lambda keeps a bare this, so the step must outlive its scheduled run.
        Schedule(run.Token, [this] { return _popupRule->TryStartTotemActivationFlow(); });
    }

private:
    Inject<MegaBoosterPopupRule> _popupRule;
};
REGISTER_STEP_AFTER_LEVEL(Totem, TotemStep);

}
}
