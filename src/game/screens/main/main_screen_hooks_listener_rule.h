#pragma once

#include "core/services/ftue_config_service.h"
#include "core/solo/solo_thread.h"
#include "core/views/view_model.h"
#include "core/views/view_service.h"
#include "game/features/background_system/background_controller.h"
#include "game/features/background_system/background_service.h"
#include "game/features/bubble_ads/bubble_ads_rule.h"
#include "game/features/comeback_rewards/comeback_reward_controller.h"
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/features/events/competition_event_rule.h"
#include "game/features/events/solo_basic_event_rule.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/mahjong/reward_rule.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/notifications/notifications_suggestion.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/server/server_notifications.h"
#include "game/features/star_box/star_box_rule.h"
#include "game/features/story/story_special.h"
#include "game/features/story/story_unlock.h"
#include "game/screens/components/go_lucky_coupon_button/go_lucky_coupon_rule.h"
#include "game/screens/components/go_starter_pack_button/starter_pack_rule.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/core/store_open_rule.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/session.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Screens::Main {

/// Puts everything that wants the player's attention after a level in one order, and runs it a step at a time through
/// the gate. It also decides how much of the screen can be touched meanwhile.
class MainScreenHooksListenerRule final : public Core::IMainScreenHooks {
public:
    void MainScreenShownAfterMahjong() override;
    void MainScreenShownAfterStory() override;

private:
    void BeginVisit();
    bool ShouldBlockWholeScreen() const;
    bool IsTotemActivationDue() const;
    void SetInteractable(bool interactable);

    void AutomaticEventsRaise(bool blockWholeScreen, const CancellationToken& token);
    /// The step runs in its turn even if the token is cancelled by then.
    void Queue(const CancellationToken& token, std::function<Task<>()> step);
    Task<> LockOrCatchUp(bool blockWholeScreen, CancellationToken token);
    Task<> TryShowComebackReward();
    Task<> UnlockScreen();
    void TryShowHealthRestorePopupAfterLevel(const CancellationToken& token);
    Task<> ShowHealthRestorePopup();
    Task<> RefreshBubbleAds();

    Inject<Core::Solo::ISoloThread> _soloThread;
    Inject<SignalBus> _signalBus;
    Inject<ViewModel> _viewModel;
    Inject<IViewService> _viewService;
    Inject<Features::InGameDebug::IAutoPlayer> _autoPlayer;
    Inject<::Mahjong::API::MahjongModel> _mahjongModel;
    Inject<::Mahjong::API::IMahjongSequenceManager> _mahjongProgressManager;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<Features::ProgressSystem::IHealthProgress> _healthProgress;
    Inject<Features::ProgressSystem::ICoinProgress> _coinProgress;
    Inject<Features::ProgressSystem::IEnergyProgress> _energyProgress;

    Inject<Features::BackgroundSystem::IBackgroundSystemService> _backgroundSystemService;
    Inject<Features::BackgroundSystem::BackgroundSystemController> _backgroundSystemController;
    Inject<Features::Events::SoloBasicEventRule> _soloBasicEventRule;
    Inject<Features::Events::CompetitionEventRule> _competitionEventRule;
    Inject<Features::StarBox::StarBoxRule> _starBoxRule;
    Inject<Features::MegaBoosters::IMegaBoosterService> _megaBoosterService;
    Inject<Features::MegaBoosters::MegaBoosterPopupRule> _megaBoosterPopupRule;
    Inject<Features::MahjongRewardRule> _mahjongRewardRule;
    Inject<Features::DailyRewards::DailyRewardRule> _dailyRewardRule;
    Inject<Features::ComebackRewards::ComebackRewardFactory> _comebackRewardFactory;
    Inject<Features::BubbleAdvertising::BubbleAdsRule> _bubbleAdsRule;
    Inject<Features::Story::StoryUnlockRule> _storyUnlockRule;
    Inject<Features::Story::StorySpecialPopupRule> _storySpecialPopupRule;
    Inject<Features::Story::IStorySpecialConversionService> _specialConversionService;
    Inject<Features::Server::ServerCompensationRule> _serverCompensationRule;
    Inject<Features::Notifications::NotificationsSuggestion> _notificationSuggestion;
    Inject<Core::StoreOpenRule> _storeOpenRule;
    Inject<Components::StarterPackRule> _starterPackRule;
    Inject<Components::GoLuckyCouponRule> _goLuckyCouponRule;

    /// Of this visit's steps. A tap on play or story cancels it.
    CancellationSource _cancellationTokenSource;
    DisposableGroup _buttonSubscriptions;
};

}
