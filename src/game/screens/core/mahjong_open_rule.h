#pragma once

#include "core/services/ftue_config_service.h"
#include "core/services/localization.h"
#include "core/views/view_service.h"
#include "game/features/mahjong/collect_service.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/server/version_conflict_check_service.h"
#include "game/fsm/state_machine.h"
#include "game/popups/health_store/health_store_popup.h"
#include "game/popups/no_more_energy/no_more_energy_popup.h"
#include "game/screens/core/main_screen_hooks.h"
#include "game/screens/core/store_open_rule.h"
#include "game/services/analytics/analytics_service.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/multiplier_config_service.h"
#include "runtime/signal_bus.h"

namespace Pelagrin::Game::Screens::Core {

/// "With popup" first asks in the no-more-energy popup. "From story" goes through the game state, to load its scene.
ENUM(MahjongEnterType, JustPlay = 0, PlayWithPopup = 1, JustPlayFromStory = 2, PlayWithPopupFromStory = 3);

/// The one way in which the screens start a level. It also puts the play button on the main screen.
class MahjongOpenRule final : public IMainScreenPartsFactory, public IDisposable {
public:
    /// Answers whether a level was started. Only one call runs at a time.
    Task<bool> Play(MahjongEnterType enterType);

    Task<> MainScreenCreated(bool spawnWithoutShowAnimation) override;
    void Dispose() override { EndSubscriptions(); }

private:
    Task<bool> GoMahjong(bool fromStory, CancellationToken ct);
    Task<bool> MustReload();
    void StartLevel(bool fromStory);

    Task<bool> ShowMahjongPopup(CancellationToken ct, bool isCalledFromStatusBar);
    /// Whether the player, who chose to play, has a heart; none when the popup was closed.
    Task<std::optional<bool>> MakeOffer(Ref<Popups::NoMoreEnergyPopupInput> input);
    /// The health store and, on request, the store. Answers whether anything was bought in the latter.
    Task<bool> OfferHearts(CancellationToken ct);
    Task<Popups::PopupResponse> HealthStorePopup();
    bool HasHearts() const;

    Inject<SignalBus> _signalBus;
    Inject<Features::Server::VersionConflictCheckService> _versionConflictCheckService;
    Inject<StoreOpenRule> _storeOpenRule;
    Inject<Features::IMahjongCollectService> _collectService;
    Inject<Features::ProgressSystem::IHealthProgress> _healthProgress;
    Inject<Game::FSM::IStateMachine> _stateMachine;
    Inject<Game::Services::IAnalyticsService> _analyticsService;
    Inject<Game::Services::IContextAnalytics> _contextAnalytics;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<IViewService> _viewService;
    Inject<::Mahjong::API::IMahjongLevelProvider> _levelProvider;
    Inject<Core::Services::ILocalization> _localization;
    Inject<::Mahjong::API::IMultiplierConfigService> _multiplierConfigService;
    bool _isPlayProcessing = false;
};

}
