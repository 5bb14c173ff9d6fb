#include "core/effects/effect_controller.h"
#include "core/effects/resource_fly.h"
#include "core/extensions/container_extensions.h"
#include "core/pools/pool_installers.h"
#include "core/services/norva_config_service.h"
#include "core/solo/solo_thread.h"
#include "game/components/rewards/reward_service.h"
#include "game/entry/build_config.h"
#include "game/features/background_system/background_service.h"
#include "game/features/background_system/mahjong_background.h"
#include "game/features/bubble_ads/bubble_ads_rule.h"
#include "game/features/comeback_rewards/comeback_reward_controller.h"
#include "game/features/daily_rewards/daily_reward_rule.h"
#include "game/features/energy_ads/energy_ads.h"
#include "game/features/energy_offer/energy_offer.h"
#include "game/features/events/competition_event_services.h"
#include "game/features/events/competitions/competition_views.h"
#include "game/features/events/event_calendar_service.h"
#include "game/features/events/solo/solo_event_rule.h"
#include "game/features/fake_progress/fake_progress_installer.h"
#include "game/features/in_game_debug/debug_services_impl.h"
#include "game/features/in_game_debug/in_game_debug_service.h"
#include "game/features/mahjong/collect_service.h"
#include "game/features/mahjong/mahjong_installer.h"
#include "game/features/mahjong/puzzle_overrides.h"
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/notifications/notifications_suggestion.h"
#include "game/features/server/server_installer.h"
#include "game/features/shop/core/shop_installer.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/features/star_box/star_box.h"
#include "game/features/story/special/special_config_service.h"
#include "game/features/story/story_installer.h"
#include "game/features/ticket_sale/ticket_sale.h"
#include "game/fsm/game_state.h"
#include "game/fsm/loader_state.h"
#include "game/fsm/mahjong_state.h"
#include "game/fsm/state_define_service.h"
#include "game/fsm/story_state.h"
#include "game/installers/installers.h"
#include "game/popups/account_settings/account_settings_popup.h"
#include "game/popups/login/login_popup.h"
#include "game/popups/menu/menu_popup.h"
#include "game/popups/no_connection/no_connection_popup.h"
#include "game/popups/rate_us/rate_us_popup.h"
#include "game/rules/app_rules.h"
#include "game/screens/components/go_mahjong_button/go_mahjong_button.h"
#include "game/screens/components/go_mega_booster_button/go_mega_booster_button_view.h"
#include "game/screens/components/go_story_button/go_story_buttons.h"
#include "game/screens/components/status_bar/status_bar_widget.h"
#include "game/screens/main/main_screen_rule.h"
#include "game/screens/screens_installer.h"
#include "game/screens/story/story_screen_installer.h"
#include "game/services/active_days_service.h"
#include "game/services/analytics/ad_analytic_service.h"
#include "game/services/analytics/context_analytics.h"
#include "game/services/analytics/journey_analytic_service.h"
#include "game/services/analytics/mahjong_analytic_service.h"
#include "game/services/analytics/resources_analytic_service.h"
#include "game/services/analytics/special_offer_analytics_service.h"
#include "game/services/config/config_services.h"
#include "game/services/cooldown_service.h"
#include "game/services/settings_service.h"
#include "game/services/tooltips/tooltip_controller.h"
#include "game/utilities/camera_helpers.h"
#include "kits/bubbles/speech_installer.h"
#include "kits/parallax/parallax_manager.h"
#include "kits/tell_again/restore_service.h"
#include "puzzle/entry_point/installers.h"

namespace Pelagrin::Game::Installers {

using namespace Features;

namespace {

/// Hands this container's states to the state machine, in place of those of the container before it.
class StateRegistrar final : public IInitializable {
public:
    void Initialize() override { _stateMachine->Register(_states.Items()); }

private:
    Inject<FSM::StateMachine> _stateMachine;
    InjectAll<FSM::IStateBase> _states;
};

/// Shared configuration assets, and the debug console where this build or the remote configuration asks for it.
struct RegistryInstaller {
    static void Install(Container& container) {
        InstallRegistry(container, Assets::LoadConfig("rewards/gifts/lent_icons"));

        const InGameDebug::InGameDebugConfig debugConfig{
            .IsProduction = Package::Builds::BuildEnvironmentConfig::Instance()->IsProduction()};
        if (container.Resolve<Core::Services::INorvaConfigService>()->DebugEnabled() || !debugConfig.IsProduction)
            InGameDebug::InGameDebugInstaller::Install(container, debugConfig);
    }
};

void InstallFoundation(Container& container, Node& contextNode) {
    Core::PoolSystem::PoolSystemLocalInstaller::Install(container);
    Core::Effects::EffectInstaller::Install(container);
    Core::Effects::ResourceFlyInstaller::Install(container);
    Services::TooltipInstaller::Install(container);
    Mahjong::EntryPoint::MahjongLocalInstaller::Install(container, &contextNode);
    BackgroundSystem::MahjongBackgroundInstaller::Install(container, contextNode);
    InstallService<MahjongCollectService>(container);
    RegistryInstaller::Install(container);
}

void InstallStates(Container& container) {
    InstallService<FSM::LoaderState>(container);
    InstallService<FSM::GameState>(container);
    InstallService<FSM::MahjongState>(container);
    InstallService<FSM::StoryState>(container);
}

void InstallPuzzleIntegration(Container& container) {
    PuzzleOverridesInstaller::Install(container);
}

void InstallServices(Container& container) {
    Components::Bubbles::SpeechInstaller::Install(container);
    InstallService<Vantrel::Parallax::ParallaxManager>(container);
    InstallService<Utilities::RuntimeParallaxLauncher>(container);
    InstallService<Services::ContextAnalytics>(container);
    InstallService<Services::AdAnalyticService>(container);
    InstallService<Services::JourneyAnalyticService>(container);
    InstallService<Services::MahjongAnalyticService>(container);
    InstallService<Services::ResourcesAnalyticService>(container);
    InstallService<InGameDebug::AutoPlayer>(container);
    InstallService<Services::EnergyService>(container);
    InstallService<FSM::StateDefineService>(container);
    InstallService<Services::MultiplierConfigService>(container);
    InstallRule<Services::SettingsService>(container);
    InstallRule<Story::StorySpecialConfigService>(container);
    InstallService<Services::TicketsRewardsConfigService>(container);
    Events::EventCalendarInstaller::Install(container);
}

void InstallFactories(Container& container) {
    ComebackRewards::ComebackRewardInstaller::Install(container);
}

void InstallMainScreen(Container& container) {
    Story::StoryInstaller::Install(container);
    Popups::MenuPopupInstaller::Install(container);
    Screens::Main::MainScreenInstaller::Install(container);
    TicketSale::TicketSaleInstaller::Install(container);
    Services::ActiveDaysInstaller::Install(container);
    Mahjong::EntryPoint::MahjongCoreInstaller::Install(container);
    Screens::StoryScreenInstaller::Install(container);
    Popups::AccountSettingsInstaller::Install(container);
    Screens::Components::GoMahjongButtonInstaller::Install(container);
    Screens::Components::GoMegaBoosterButtonInstaller::Install(container);
    Screens::Components::GoStoryButtonsInstaller::Install(container);
    Screens::Components::StatusBarWidgetInstaller::Install(container);
    BackgroundSystem::BackgroundSystemInstaller::Install(container);
}

void InstallFeatures(Container& container) {
    Shop::ShopInstaller::Install(container);
    Shop::ShopViewsInstaller::Install(container);
    Core::Solo::SoloInstaller::Install(container);
    Rules::RuleInstaller::Install(container);
    Components::RewardsInstaller::Install(container);
    MahjongInstaller::Install(container);
    StarBox::StarBoxInstaller::Install(container);
    MainScreen::ScreensInstaller::Install(container);
    Services::CooldownInstaller::Install(container);
    BubbleAdvertising::BubbleAdsInstaller::Install(container);
    Vantrel::TellAgain::TellAgainInstaller::Install(container);
    MegaBoosters::MegaBoosterInstaller::Install(container);
    DailyRewards::DailyRewardInstaller::Install(container);
    FakeProgress::FakeProgressInstaller::Install(container);
    EnergyAds::EnergyAdsInstaller::Install(container);
    EnergyOffers::EnergyOfferInstaller::Install(container);
    Popups::NoConnectionInstaller::Install(container);
    Popups::LoginPopupInstaller::Install(container);
    Popups::RateUsInstaller::Install(container);
    Services::SpecialOfferInstaller::Install(container);
    Notifications::NotificationInstallers::Install(container);
    Events::SoloBasicEventInstaller::Install(container);
    Events::CompetitionEventServicesInstaller::Install(container);
    Events::CompetitionEventInstaller::Install(container);
    Server::ServerCommunicationInstaller::Install(container);
}

}

void LocalContainerInstaller::Install(Container& container, Node& contextNode) {
    InstallFoundation(container, contextNode);
    InstallStates(container);
    InstallPuzzleIntegration(container);
    InstallServices(container);
    InstallFactories(container);
    InstallMainScreen(container);
    InstallFeatures(container);
    InstallService<StateRegistrar>(container);
}

}
