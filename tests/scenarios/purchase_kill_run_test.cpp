#include "game/features/progress_system/currency_progress.h"
#include "game/features/shop/shop_service.h"
#include "game/features/shop/shop_transaction.h"
#include "platform/desktop/desktop_store.h"
#include "runtime/preferences.h"
#include "scenarios/main_screen_scenario.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Pelagrin::Game::Features::Shop {
namespace {

/// The game in a process of its own on a save folder, reading driver commands, until it is killed.
class GameProcess {
public:
    GameProcess(const std::filesystem::path& data, const std::filesystem::path& overlay) {
        const std::filesystem::path program =
            std::filesystem::canonical("/proc/self/exe").parent_path() / "pelagrin-drive";
        std::vector<std::string> arguments{program.string(), "--data",         data.string(),
                                           "--overlay",      overlay.string(), "--no-draw"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        int commands[2];
        int answers[2];
        if (pipe(commands) != 0 || pipe(answers) != 0)
            throw std::runtime_error("No pipes for the game's commands");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, commands[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, commands[1]);
        posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, answers[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&_process, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(commands[0]);
        close(answers[1]);
        _commands = commands[1];
        _answers = answers[0];
        if (spawned != 0)
            throw std::runtime_error("Could not start " + program.string());
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    ~GameProcess() { Kill(); }

    void Send(const std::string& lines) {
        if (write(_commands, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size()))
            throw std::runtime_error("The game took no commands");
    }
    /// Waits until the game has answered so many commands, one line each, however fast this machine runs it.
    void AwaitAnswers(int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        char byte = 0;
        while (count > 0) {
            pollfd answer{.fd = _answers, .events = POLLIN, .revents = 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || poll(&answer, 1, static_cast<int>(left.count())) != 1 ||
                read(_answers, &byte, 1) != 1)
                throw std::runtime_error("The game stopped answering");
            if (byte == '\n')
                --count;
        }
    }
    /// As the phone's system kills an app: at once, without a chance to save.
    void Kill() {
        if (_process == 0)
            return;
        kill(_process, SIGKILL);
        waitpid(_process, nullptr, 0);
        close(_commands);
        close(_answers);
        _process = 0;
    }

private:
    pid_t _process = 0;
    int _commands = -1;
    int _answers = -1;
};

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
