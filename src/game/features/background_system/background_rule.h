#pragma once

#include "core/views/view_service.h"
#include "game/components/rewards/reward_service.h"
#include "game/features/background_system/background_service.h"
#include "game/features/background_system/background_view.h"
#include "game/features/progress_system/player_progress.h"
#include "game/features/shop/shop_view_factory.h"
#include "game/screens/core/main_screen_hooks.h"
#include "puzzle/api/hooks.h"
#include "puzzle/api/level_services.h"

namespace Pelagrin::Game::Features::BackgroundSystem {

/// Gives a piece for winning a piece level, and the reward for a finished picture.
class BackgroundSystemRule final : public ::Mahjong::API::APIHookBase,
                                   public IInitializable,
                                   public Screens::Core::IMainScreenHooks {
public:
    void Initialize() override { TrySetMahjongStartedLevelForMigration(); }
    void MainScreenShownAfterMahjong() override { TrySetMahjongStartedLevelForMigration(); }
    void MainScreenShownAfterStory() override {}

    Task<> OnSessionEnded(Ref<::Mahjong::API::SessionResult> sessionResult, CancellationToken ct) override;
    Task<> PreSessionDispose(Ref<::Mahjong::API::SessionResult> sessionResult, CancellationToken ct) override;

    /// The callback runs once the camera's picture has been taken, and may then replace the background.
    Task<> ShowCompletePopup(Handle<Camera> camera, Callback<> onReadyToChangeBackground);
    /// Pays for the background before the current one. Call it in the frame that moves the progress on, so that both
    /// are saved together.
    void CreditReward();
    /// Presents what `CreditReward` has paid.
    Task<> ShowReward();
    /// The schedule of pieces counts from the level at which the player first meets it.
    void TrySetMahjongStartedLevelForMigration();

private:
    bool EarnsPiece(const ::Mahjong::API::SessionResult& result) const;

    Inject<ProgressSystem::IBackgroundSystemProgress> _progress;
    Inject<IBackgroundSystemService> _service;
    Inject<::Mahjong::API::ILevelNumberProvider> _levelNumberProvider;
    Inject<IViewService> _viewService;
    Inject<Core::Services::ILocalization> _localization;
    InjectLazy<Components::IRewardService> _rewardService;
    InjectLazy<Components::IBoxRewardService> _boxRewardService;
    InjectLazy<Shop::IShopViewFactory> _shopViewFactory;
};

}
