/*
 * Adds a step to the main screen sequence that checks the player's level on the main branch and,
 * once it is high enough, creates a comeback controller and awaits its Setup.
 */
#include "core/services/ftue_config_service.h"
#include "game/features/comeback_rewards/comeback_reward_controller.h"
#include "game/screens/main/main_screen_sequence.h"
#include "puzzle/api/level_services.h"

namespace Pelagrin::Game::Features::ComebackRewards {
namespace {

using namespace Screens::Main;

/// Offered from a level of the main sequence on.
class ComebackRewardStep final : public MainScreenStep {
public:
    void Queue(const MainScreenRun& run) override {
        Schedule(run.Token, [this] { return TryShowComebackReward(); });
    }

private:
    Task<> TryShowComebackReward() {
        const int level = _sequences->GetProgressObject(::Mahjong::API::SequenceBranch::Main)->LevelID();
        // The threshold itself qualifies: with a configured level of 10, level 9 ends here and
        // level 10 goes on.
        if (level < _ftueConfigService->ShowComebackRewardAfterLevel())
            co_return;
        const auto controller = _factory->Create();
        co_await controller->Setup();
    }

    Inject<::Mahjong::API::IMahjongSequenceManager> _sequences;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<ComebackRewardFactory> _factory;
};
REGISTER_STEP_AFTER_LEVEL(ComebackReward, ComebackRewardStep);

}
}
