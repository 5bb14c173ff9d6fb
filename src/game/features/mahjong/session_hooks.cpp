/*
 * Settles what a puzzle session costs and pays by answering its lifecycle events: start, end,
 * failure, a watched reward advertisement and disposal. Each hook handles one concern and keeps no
 * link to the others; what ties them together is the result they all read and the order given by
 * HookOrder. Credits come first, then the save checkpoint at 150, the advertisement at 200, and
 * the camera last. The installers at the end register the hooks as global services and load the
 * camera settings that one of them needs.
 */
#include "game/features/mahjong/session_hooks.h"

#include "core/extensions/container_extensions.h"
#include "core/services/ads_service.h"
#include "core/services/camera_service.h"
#include "core/services/ftue_config_service.h"
#include "engine/assets/assets.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/data/constants.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/installers/installer_registry.h"
#include "puzzle/api/hooks.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/mahjong_const.h"
#include "puzzle/api/progress.h"
#include "runtime/preferences.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features {

using namespace ::Mahjong::API;

/// The heart is taken at the start and given back for a win, so that quitting the game counts as a loss. A level that
/// could not be played costs none.
class HealthHook final : public APIHookBase {
public:
    // Remembers the session only if the number of hearts really fell, so that a start which took
    // nothing has nothing to return. Clearing the field first drops any mark left by an earlier
    // session, whose address a new payload might reuse.
    Task<> OnSessionStarted(Ref<SessionPayload> payload, CancellationToken) override {
        _takenFor = nullptr;
        if (CostsHeart(*payload)) {
            const int before = Hearts();
            _healthProgress->UseHealth();
            if (Hearts() < before)
                _takenFor = payload.Get();
        }
        return {};
    }
    // Forgets the session before anything else, because once it has ended normally a later failure
    // call must not return its heart. A win gives a heart back, while a loss or an exit leaves it
    // spent.
    Task<> OnSessionEnded(Ref<SessionResult> result, CancellationToken) override {
        _takenFor = nullptr;
        if (result->ResultType == SessionResultType::Success && CostsHeart(*result->Payload))
            _healthProgress->AddHealth();
        return {};
    }
    Task<> OnSessionFailed(Ref<SessionPayload> payload, CancellationToken) override {
        // The exchange clears the mark as it compares, so a second failure call for the same
        // session returns nothing. The check of the payload itself matters when both sides are
        // null: they would compare equal, and a heart would be added that nobody had paid.
        if (std::exchange(_takenFor, nullptr) == payload.Get() && payload)
            _healthProgress->AddHealth();
        return {};
    }

private:
    // Money collecting levels are free. The start and the end both ask here, so that a level which
    // takes no heart does not pay one out on a win.
    static bool CostsHeart(const SessionPayload& payload) {
        return payload.MahjongLevel->GameMode != GameModeType::MoneyCollecting;
    }

    int Hearts() const { return _healthProgress->GetHealthStatus(false).Hearts; }

    Inject<ProgressSystem::IHealthProgress> _healthProgress;
    /// The session whose start took a heart, until it ends: only compared, never used.
    const SessionPayload* _takenFor = nullptr;
};

// Pays the coins of a win, and separately the extra coins of a reward advertisement. The two
// amounts are different entities of the same result, so a player who wins 50 and then watches an
// advertisement worth 100 receives 150 in all, both booked under the same place name.
class CoinRewardHook final : public APIHookBase {
public:
    Task<> OnSessionEnded(Ref<SessionResult> result, CancellationToken) override {
        if (result->ResultType == SessionResultType::Success)
            _coinProgress->AddCoins(result->GetEntity(MahjongConst::Rewards::MONEY), REWARD_PLACE_NAME);
        return {};
    }
    Task<> OnRewardAdShowed(Ref<SessionResult> result, CancellationToken) override {
        _coinProgress->AddCoins(result->GetEntity(MahjongConst::Rewards::MONEY_ADS), REWARD_PLACE_NAME);
        return {};
    }

private:
    static constexpr const char* REWARD_PLACE_NAME = "mahjong_win";

    Inject<ProgressSystem::ICoinProgress> _coinProgress;
};

// Pays the energy of a won session; any other result adds none.
class EnergyRewardHook final : public APIHookBase {
public:
    Task<> OnSessionEnded(Ref<SessionResult> result, CancellationToken) override {
        if (result->ResultType == SessionResultType::Success)
            _energyProgress->AddEnergies(result->GetEntity(MahjongConst::Rewards::ENERGY));
        return {};
    }

private:
    Inject<ProgressSystem::IEnergyProgress> _energyProgress;
};

/// A new player who has left a puzzle is no longer led straight into one at start-up.
class StartMahjongClosedHook final : public APIHookBase {
public:
    Task<> OnSessionEnded(Ref<SessionResult> result, CancellationToken) override {
        if (result->ResultType == SessionResultType::Exit)
            _mahjongProgress->MarkStartedMahjongClosed(true);
        return {};
    }

private:
    Inject<IMahjongProgress> _mahjongProgress;
};

/// A level's end is a quiet moment: the save takes in its log, so that a damaged log costs at most one level, and a
/// write that a full disk refused is tried again.
class SaveCheckpointHook final : public APIHookBase {
public:
    /// After the credits, and before an advertisement that the player may quit the game in.
    int HookOrder() const override { return 150; }

    Task<> OnSessionEnded(Ref<SessionResult>, CancellationToken) override {
        Preferences::Checkpoint();
        return {};
    }
};

// Decides when a session is followed by an interstitial. A win shows it at the end of the session,
// and a loss or an exit only when the session is disposed of, once it is known how the player
// leaves.
class MahjongAdsHook final : public APIHookBase {
public:
    /// After the credits, so that quitting during the advertisement loses nothing.
    int HookOrder() const override { return 200; }

    Task<> OnSessionEnded(Ref<SessionResult> result, CancellationToken) override {
        // A win that carries an exit type is left out here, and PreSessionDispose does not accept
        // wins at all, so a win can ask for an interstitial only once.
        const bool justWon =
            result->ResultType == SessionResultType::Success && result->ExitType == MahjongExitType::None;
        return justWon ? TryShowInterstitial(*result) : Task<>();
    }
    Task<> PreSessionDispose(Ref<SessionResult> result, CancellationToken) override {
        const bool leaves = result->ExitType == MahjongExitType::Exit;
        const bool retries = result->ExitType == MahjongExitType::Retry;
        // An exit counts only if the player leaves, while a loss counts for leaving and for
        // retrying alike. A failed session with Retry is due, for example, but an exited one with
        // Retry is not.
        const bool isDue = (result->ResultType == SessionResultType::Exit && leaves) ||
                           (result->ResultType == SessionResultType::Failed && (leaves || retries));
        return isDue ? TryShowInterstitial(*result) : Task<>();
    }

private:
    static const char* PlacementOf(SessionResultType type) {
        if (type == SessionResultType::Success)
            return Data::AdConst::AD_INTERSTITIAL_LEVEL_COMPLETE;
        return type == SessionResultType::Failed ? Data::AdConst::AD_INTERSTITIAL_REMATCH
                                                 : Data::AdConst::AD_INTERSTITIAL_NONE;
    }

    // Levels below the configured number stay free of interstitials: with 5 configured, level 4
    // shows none and level 5 does. This is no coroutine, so the placement is worked out before the
    // call returns and the result reference is not held across a wait.
    Task<> TryShowInterstitial(const SessionResult& result) {
        if (_levelNumberProvider->GetMahjongLevel() < _ftueConfigService->ShowInterstitialAfterLevel())
            return {};
        return _adsService->ShowInterstitial(PlacementOf(result.ResultType));
    }

    Inject<ILevelNumberProvider> _levelNumberProvider;
    Inject<Core::Services::IFtueConfigService> _ftueConfigService;
    Inject<Core::Services::IAdsService> _adsService;
};

class ProjectCameraHook final : public APIHookBase {
public:
    /// Last of all: the puzzle's background has gone by then.
    int HookOrder() const override { return std::numeric_limits<int>::max(); }

    Task<> PreSessionDispose(Ref<SessionResult>, CancellationToken) override {
        // The task of the animation is dropped on purpose of the flow: disposal goes on at once
        // while the zoom plays under its own token, not under that of the session.
        if (_config->Enabled)
            PlayAnimation(_cts.Restart());
        return {};
    }

private:
    Task<> PlayAnimation(const CancellationToken& token) {
        const Handle<Camera> camera = _cameraService->ProjectCamera();
        // The size must be read before it is scaled, because it is where the zoom ends. With a
        // size of 5 and a ratio of 1.2 the camera jumps to 6 at once, stays there for the delay,
        // and then eases back to 5.
        const float size = camera->OrthographicSize;
        camera->OrthographicSize *= _config->Ratio;
        return Tweens::OrthographicSize(camera, size, _config->Time)
            .SetDelay(_config->Delay)
            .SetEase(_config->Curve)
            .Wait(token);
    }

    Inject<CameraAnimationsConfig> _config;
    Inject<Core::Services::ICameraService> _cameraService;
    CancellationSource _cts;
};

REGISTER_TYPE(CameraAnimationsConfig);

// The sequence of these lines does not set the running order: the advertisement hook is installed
// second, yet runs after the credits because of its HookOrder.
void SessionHooksInstaller::Install(Container& container) {
    InstallService<HealthHook>(container);
    InstallService<MahjongAdsHook>(container);
    InstallService<CoinRewardHook>(container);
    InstallService<EnergyRewardHook>(container);
    InstallService<ProjectCameraHook>(container);
    InstallService<StartMahjongClosedHook>(container);
    InstallService<SaveCheckpointHook>(container);
}

namespace {

// Puts the loaded settings into the container, from which ProjectCameraHook has them injected.
struct CameraAnimationsConfigInstaller {
    static void Install(Container& container) {
        InstallRegistry(container, Assets::LoadConfig(CameraAnimationsConfig::AssetPath));
    }
};

}

REGISTER_INSTALLER(GlobalServices, SessionHooksInstaller);
REGISTER_INSTALLER(Registries, CameraAnimationsConfigInstaller);

}
