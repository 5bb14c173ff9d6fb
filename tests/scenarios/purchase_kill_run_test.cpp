#include "game/features/progress_system/currency_progress.h"
#include "game/features/server/cloud_save.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_transaction.h"
#include "platform/desktop/desktop_store.h"
#include "puzzle/api/level_services.h"
#include "runtime/preferences.h"
#include "scenarios/game_process.h"
#include "scenarios/local_server.h"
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
    void StartAndSettle(DriverOptions options = {}) {
        options.Data = _save.Path();
        options.Overlay = OverlayFolder();
        Start(std::move(options));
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

    /// The purchases begin once the game has started, however long its start takes on this machine.
    static void AwaitStarted(GameProcess& game) {
        const auto started = [&game] {
            const Json answer = game.Run("state");
            const Json* state = answer.Find("state");
            return state && state->IsString() && !state->AsString().empty() &&
                   state->AsString() != "InitializationState";
        };
        for (int waited = 0; !started(); ++waited) {
            ASSERT_LT(waited, 480) << "the game never started";
            game.Run("wait 0.25");
        }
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
            AwaitStarted(game);
            std::string commands = "store answer Buy\n";
            for (int buy = between(1, 4); buy > 0; --buy)
                commands += "store late " + std::to_string(between(0, 40)) + "\nstore twice " +
                            std::to_string(between(0, 3) == 0) + "\nbuy coins_1000." + std::to_string(between(1, 3)) +
                            "\nwait " + std::to_string(between(2, 80) / 100.0) +
                            "\ntap PurchaseResultPopup/Ok\nwait 0.3\n";
            game.Send(commands);
            // Ready to buy: from here on, any moment will do.
            game.AwaitAnswers(1);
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

// The save's log deleted, or put back from an older copy of itself, under the running game, then coins bought and the
// game killed: the game notices at its next write and writes the save again whole, so the next start keeps the
// purchase and has lost nothing.
TEST_F(PurchaseKillRun, APurchaseMadeAfterTheSavesLogWentIsKeptThroughAKill) {
    namespace fs = std::filesystem;
    const fs::path log = _save.Path() / "preferences.db-wal";
    BootToGameState();
    _driver.reset();
    StartAndSettle();
    const int start = Coins();
    _driver.reset();
    for (const bool isReplaced : {false, true}) {
        SCOPED_TRACE(isReplaced ? "renamed over by an older copy" : "deleted");
        {
            GameProcess game(_save.Path(), OverlayFolder());
            game.Run("wait 2");
            ASSERT_TRUE(fs::exists(log));
            fs::copy_file(log, _save.Path() / "older-wal", fs::copy_options::overwrite_existing);
            game.Run("wait 1");
            if (isReplaced)
                fs::rename(_save.Path() / "older-wal", log);
            else
                fs::remove(log);
            for (const char* command :
                 {"store answer Buy", "buy coins_1000.1", "wait 2", "tap PurchaseResultPopup/Ok", "wait 1"})
                game.Run(command);
            game.Kill();
        }
        StartAndSettle();
        EXPECT_EQ(Coins(), start + PaidCoins()) << "the purchase is kept";
        EXPECT_EQ(Paid(), isReplaced ? 2 : 1);
        EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty()) << "nothing lost";
        EXPECT_FALSE(IsShown("ISaveReadOnlyPopupView"));
        _driver.reset();
    }
}

// The same online, on a real Nakama that is killed and started again at random moments as the purchases and their
// uploads go: a restarted node refuses the game's session, and no purchase may be granted twice or lost for it.
TEST_F(PurchaseKillRun, EveryPaidPurchaseIsGrantedOnceWhileNakamaIsKilledAndStartedAgain) {
    const std::unique_ptr<GameServer> server = StartGameServer(ServerKind::Nakama);
    if (!server)
        GTEST_SKIP() << NoNakama;
    // Every level is past the first sign-in, so that the player has an account and each purchase uploads.
    Patch("remote/ftue_config.json", R"("PlayerSaveAfterLevel": 20)", R"("PlayerSaveAfterLevel": 1)");
    const DriverOptions online{.Server = server->Address(), .ServerKey = server->Key()};
    const int purchases = std::getenv("KILL_RUN_PURCHASES") ? std::atoi(std::getenv("KILL_RUN_PURCHASES")) : 8;
    std::mt19937 random(26);
    auto between = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };

    BootToGameState();
    _driver.reset();
    StartAndSettle(online);
    Resolve<::Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->SetLevelNumber(3, true);
    Await("the first upload",
          [] { return Preferences::HasKey(Server::ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY); });
    _driver->Wait(1);
    const int start = Coins();
    _driver.reset();

    int kills = 0;
    int restarts = 0;
    int paid = 0;
    for (int round = 0; paid < purchases && round < purchases * 4; ++round) {
        {
            GameProcess game(
                _save.Path(), OverlayFolder(),
                {"--server", server->Address(), "--server-key", server->Key(), "--seed", std::to_string(round + 1)});
            AwaitStarted(game);
            std::string commands = "store answer Buy\n";
            for (int buy = between(1, 3); buy > 0; --buy)
                commands += "store late " + std::to_string(between(0, 40)) + "\nbuy coins_1000." +
                            std::to_string(between(1, 3)) + "\nwait " + std::to_string(between(2, 150) / 100.0) +
                            "\ntap PurchaseResultPopup/Ok\nwait 0.3\n";
            game.Send(commands);
            game.AwaitAnswers(1, std::chrono::seconds(120));
            // Nakama goes down at a moment of the purchases, or not at all, and comes back before or after the kill.
            const bool lost = between(0, 1) == 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(between(0, 1500)));
            if (lost) {
                server->Stop(true);
                ++restarts;
                if (between(0, 1) == 1)
                    server->Start();
                std::this_thread::sleep_for(std::chrono::milliseconds(between(0, 1000)));
            }
            game.Kill();
            ++kills;
            if (!server->IsRunning())
                server->Start();
        }
        StartAndSettle(online);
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
    std::cerr << "[purchase kill run on Nakama] kills " << kills << ", Nakama restarts " << restarts << ", paid "
              << paid << "\n";
    EXPECT_GE(paid, purchases);
    RecordProperty("kills", kills);
    RecordProperty("restarts", restarts);
    RecordProperty("paid", paid);
}

}
}
