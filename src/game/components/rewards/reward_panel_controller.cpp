/*
 * Runs one show of the reward panel: it makes sure there is a reward to present, shows the view,
 * and on an exception cleans up before passing it on.
 */
#include "core/logging/log.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "game/components/rewards/reward_panel.h"
#include "game/popups/screen_fade/screen_fade_popup.h"

namespace Pelagrin::Game::Components {

class RewardPanelViewController final : public ViewController<IRewardPanelView> {
public:
    Task<> StartFlow() override {
        Validate();
        try {
            co_await ShowView();
        } catch (...) {
            // The dimmer takes every tap: left up, it would lock the game.
            if (_input->NeedBackground || _input->RewardBoxData.BoxType == BoxType::Wooden)
                _viewService->HideView<Popups::IScreenFadePopup>();
            Dispose();
            // Rethrown so that the caller still learns that the show did not finish.
            throw;
        }
    }

private:
    // The view takes the front of the reward list without testing for empty, so this must run
    // before ShowView.
    void Validate() {
        if (!_input->ResourceBundle.ResourceCases.empty())
            return;
        _input->ResourceBundle.ResourceCases = {{Core::ResourceSystem::ResourceType::Coins, 100}};
        Log::Game::Error("Resource cases is not valid. Workaround, add 100 coins");
    }

    Inject<IViewService> _viewService;
};

REGISTER_VIEW(IRewardPanelView, Panel, RewardPanelViewController);

}
