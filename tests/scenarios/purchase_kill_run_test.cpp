#include "game/features/progress_system/currency_progress.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_transaction.h"
#include "platform/desktop/desktop_store.h"
#include "runtime/preferences.h"
#include "scenarios/game_process.h"
#include "scenarios/main_screen_scenario.h"

#include <chrono>
#include <random>
#include <thread>

namespace Pelagrin::Game::Features::Shop {
namespace {

/// Purchases in the simulated store with the game killed at random moments, each start checked in this process.
class PurchaseKillRun : public MainScreenScenario {
protected:
    static int Coins() { return Resolve<ProgressSystem::ICoinProgress>()->GetCoins(); }
    static int Paid() { return static_cast<int>(Platform::DesktopStore::Paid().size()); }
    /// The coins of every purchase paid: the coin pack of each spending cohort, as configured.
    static int PaidCoins() {
        int coins = 0;
        for (const Platform::StorePurchase& paid : Platform::DesktopStore::Paid()) {
            const auto deal = std::ranges::find(
                Resolve<IShopConfigService>()->GetInAppConfiguration(paid.ProductId.back() - '0').InApps,
                paid.ProductId, &Core::Data::ActualInAppConfig::Id);
            coins += deal->Resources.at(0).Amount;
        }
        return coins;
    }

    /// Starts the game on the save, as a player would after the kill, and lets it take what the store still holds.
    void StartAndSettle() {
        Start({.Data = _save.Path(), .Overlay = OverlayFolder()});
        AwaitState("GameState");
        AwaitUnlocked();
        // Each purchase the store still holds is granted on the main screen, with its popup and flight.
        const auto settled = [] {
            return Platform::DesktopStore::Pending().empty() && Resolve<IShopService>()->PurchaseProductIds().empty() &&
                   !IsShown("IPurchaseResultPopupView");
        };
        for (int second = 0; second < 120 && !settled(); ++second) {
            if (CanPress("PurchaseResultPopup/Ok"))
                _driver->Tap("PurchaseResultPopup/Ok");
            _driver->Wait(0.5);
        }
        ASSERT_TRUE(settled()) << Platform::DesktopStore::Pending().size() << " purchases wait in the store, "
                               << Resolve<IShopService>()->PurchaseProductIds().size() << " in the game; "
                               << Do("state").Dump();
        _driver->Wait(2);
    }

    Files::TemporaryFolder _save;
};

TEST_F(PurchaseKillRun, EveryPaidPurchaseIsGrantedOnceWhereverTheGameIsKilled) {
    const int purchases = std::getenv("KILL_RUN_PURCHASES") ? std::atoi(std::getenv("KILL_RUN_PURCHASES")) : 20;
    std::mt19937 random(25);
    auto between = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };

    BootToGameState();
    _driver.reset();
    StartAndSettle();
    const int start = Coins();
    _driver.reset();

    int kills = 0;
    int paid = 0;
    for (int round = 0; paid < purchases && round < purchases * 4; ++round) {
        {
            GameProcess game(_save.Path(), OverlayFolder());
            std::string commands = "wait 1.5\nstore answer Buy\n";
            for (int buy = between(1, 4); buy > 0; --buy)
                commands += "store late " + std::to_string(between(0, 40)) + "\nstore twice " +
                            std::to_string(between(0, 3) == 0) + "\nbuy coins_1000." + std::to_string(between(1, 3)) +
                            "\nwait " + std::to_string(between(2, 80) / 100.0) +
                            "\ntap PurchaseResultPopup/Ok\nwait 0.3\n";
            game.Send(commands);
            // Started and ready to buy: from here on, any moment will do.
            game.AwaitAnswers(2);
            std::this_thread::sleep_for(std::chrono::milliseconds(between(0, 1500)));
            game.Kill();
            ++kills;
        }
        StartAndSettle();
        if (HasFailure())
            break;
        EXPECT_EQ(Coins(), start + PaidCoins()) << "after kill " << kills << ", each paid purchase is granted once";
        EXPECT_TRUE(Platform::DesktopStore::Pending().empty());
        EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty()) << "the save opens whole after kill " << kills;
        if (HasFailure())
            break;
        paid = Paid();
        _driver.reset();
    }
    EXPECT_GE(paid, purchases);
    RecordProperty("kills", kills);
    RecordProperty("paid", paid);
}

}
}
