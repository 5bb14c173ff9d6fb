/*
 * Rules that run beside the screens: one brings stored progress up to the running version, one
 * asks for an upload when a puzzle session ends, and one holds back the loader widget so that
 * short waits show nothing. The installer at the end binds them, and its place in the order
 * matters to the session hooks.
 */
#include "game/rules/app_rules.h"

#include "core/extensions/container_extensions.h"
#include "core/services/persistence_service.h"
#include "core/views/view_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/player_progress.h"
#include "game/installers/installer_registry.h"
#include "game/screens/components/addressable_loader_widget.h"
#include "platform/device.h"
#include "puzzle/api/hooks.h"
#include "runtime/streams.h"

namespace Pelagrin::Game::Rules {

using namespace Features::ProgressSystem;
using Screens::Components::IAddressableLoaderWidgetView;

/// Records the running version, and turns the stars of older saves into energy.
class MigrationRule final : public IInitializable {
public:
    void Initialize() override {
        TryAppVersionMigration();
        TryMigrateStars();
    }

private:
    static constexpr std::int64_t EnergyPerStar = 10;

    void TryAppVersionMigration() {
        std::string version = _device->App().Version;
        if (_appProgress->CurrentVersion() != version)
            _appProgress->SetVersion(version);
    }
    void TryMigrateStars() {
        int stars = _starProgress->GetStars();
        if (stars <= 0)
            return;
        // The product is 64-bit, so it cannot overflow before the cap: 7 stars give 70 energy,
        // while 300,000,000 would give 3,000,000,000 and are cut to 2,147,483,647.
        _energyProgress->AddEnergies(static_cast<int>(std::min<std::int64_t>(stars * EnergyPerStar, INT32_MAX)));
        // Clearing the stars keeps the next start from paying for them again.
        _starProgress->SetStarsCount(0, true);
    }

    Inject<Platform::IDevice> _device;
    Inject<IAppProgress> _appProgress;
    Inject<IStarProgress> _starProgress;
    Inject<IEnergyProgress> _energyProgress;
};

/// Asks for an upload after every finished session, which does not wait for it.
class SaveProgressRule final : public Mahjong::API::APIHookBase {
public:
    Task<> OnSessionEnded(Ref<Mahjong::API::SessionResult> sessionResult, CancellationToken) override {
        using enum Mahjong::API::SessionResultType;
        // Every result other than these two asks for an upload, whether the level was won or not.
        if (sessionResult->ResultType != None && sessionResult->ResultType != Canceled)
            _persistenceService->SaveProgress(Core::Services::SaveScope::Changes);
        return {};
    }

private:
    Inject<Core::Services::IPersistenceService> _persistenceService;
};

class LoaderWidgetRule final : public ILoaderWidgetRule {
public:
    void ShowLoader() override {
        // Calls at 0 and 0.6 seconds bring the widget at 1.6, not at 1.
        _timer.Dispose();
        _timer = After(PatienceSeconds, {this, &LoaderWidgetRule::ShowWidget});
    }
    void HideLoader() override {
        // The timer goes first, so a load that ends after 0.4 seconds is not followed by a late
        // widget.
        _timer.Dispose();
        if (_viewService->IsCreatedOrShown<IAddressableLoaderWidgetView>())
            _viewService->HideView<IAddressableLoaderWidgetView>();
    }

private:
    static constexpr float PatienceSeconds = 1;

    void ShowWidget() {
        if (!_viewService->IsCreatedOrShown<IAddressableLoaderWidgetView>())
            _viewService->Show<IAddressableLoaderWidgetView>();
    }

    Inject<IViewService> _viewService;
    Subscription _timer;
};

void RuleInstaller::Install(Container& container) {
    InstallService<MigrationRule>(container);
    InstallService<SaveProgressRule>(container);
    InstallService<LoaderWidgetRule>(container);
}

// The puzzle's hooks hear a session in binding order: the shop's offers, then the upload, then the star box and the
// events.
REGISTER_INSTALLER(Features, RuleInstaller, ShopInstaller);

}
