/*
 * Decides which entries the menu shows and turns a click into a result for whoever opened it.
 * `StartFlow` asks the feature services what is on, sets the buttons to match, subscribes to the
 * view and then hands over to the base flow. The answer travels back in the shared input object: a
 * choice is written there before the popup closes, while a plain close writes nothing.
 */
#include "core/views/view_config.h"
#include "core/views/view_controller.h"
#include "core/views/view_service.h"
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/features/server/login_popup_rule.h"
#include "game/features/shop/shop_config.h"
#include "game/features/story/story_unlock.h"
#include "game/popups/menu/menu_popup.h"
#include "game/popups/screen_fade/screen_fade_popup.h"
#include "game/screens/story/story_screen.h"

namespace Pelagrin::Game::Popups {

class MenuPopupViewController final : public PopupController<IMenuPopupView> {
public:
    Task<> StartFlow() override {
        using enum MenuPopupViewResponse;
        _view->SetAvailable(OpenStore, _shopConfig->IsShopEnabled());
        _view->SetAvailable(OpenCalendar, _dailyRewardConfigService->IsFeatureAvailable());
        // The roadmap also needs its screen, which not every build has.
        _view->SetAvailable(OpenRoadmap, !_storyUnlockService->IsLocked() &&
                                             _viewConfig->Has(TypeId::Of<Screens::IStoryRoadmapScreenView>()));
        _view->SetAvailable(OpenSaveProgress, _loginPopupRule->IsSignInAvailable());
        _view->OnChosen.Subscribe(this, &MenuPopupViewController::OnChosen);
        _view->OnCloseClick.Subscribe(this, &MenuPopupViewController::OnClose);
        return PopupController::StartFlow();
    }

private:
    void OnChosen(MenuPopupViewResponse response) {
        _input->MenuPopupViewResponse = response;
        Close();
    }
    // The fade is told to hide before the menu closes, because nothing else will open over it.
    // After a choice it is left alone, and `MenuPopupRule` hides it once the chosen flow has
    // ended.
    void OnClose() {
        _viewService->HideView<IScreenFadePopup>();
        Close();
    }

    Inject<IViewService> _viewService;
    Inject<ViewConfig> _viewConfig;
    Inject<Features::Shop::IShopConfig> _shopConfig;
    Inject<Features::DailyRewards::IDailyRewardConfigService> _dailyRewardConfigService;
    Inject<Features::Story::IStoryUnlockService> _storyUnlockService;
    Inject<Features::Server::ILoginPopupRule> _loginPopupRule;
};

REGISTER_VIEW(IMenuPopupView, Popup, MenuPopupViewController);

}
