// A new player on a real Nakama, as a tester tries it: the game in a process of its own plays the first levels, signs
// in at the level of the first save and uploads each level after it; a second profile of the device restores them.
#include "game/features/server/account.h"
#include "runtime/files.h"
#include "scenarios/game_process.h"
#include "scenarios/local_server.h"

namespace Pelagrin::Game {
namespace {

TEST(NewPlayerOnNakama, TwentyOneLevelsReachTheServerAndASecondProfileRestoresThem) {
    const std::unique_ptr<GameServer> server = StartGameServer(ServerKind::Nakama);
    if (!server)
        GTEST_SKIP() << NoNakama;
    const std::vector<std::string> online{"--server", server->Address(), "--server-key", server->Key()};
    Files::TemporaryFolder first, second, overlay;
    {
        GameProcess game(first.Path(), overlay.Path(), online);
        const Json tour = game.Run("tour 21", std::chrono::seconds(1200));
        ASSERT_TRUE(tour.At("ok").AsBool()) << tour.Dump();
        EXPECT_EQ(tour.At("passed").AsInt(), 21);
        // The upload after the last level.
        game.Run("wait 5");
    }
    std::filesystem::copy_file(first.Path() / Features::Server::AccountFiles::DEVICE_ID_FILE,
                               second.Path() / Features::Server::AccountFiles::DEVICE_ID_FILE);
    GameProcess again(second.Path(), overlay.Path(), online);
    again.Run("wait 10", std::chrono::seconds(120));
    EXPECT_EQ(again.Run("pref MahjongLevel").At("value").AsString(), "21") << "the server's copy has level 21";
}

}
}
