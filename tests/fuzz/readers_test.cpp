#include "driver/player.h"
#include "driver/puzzle_access.h"
#include "engine/assets/assets.h"
#include "fuzz/cases.h"
#include "fuzz/mutator.h"
#include "fuzz/visit.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/launch.h"
#include "puzzle/api/level_services.h"
#include "puzzle/builder/level_check.h"
#include "runtime/preferences.h"

#include <gmock/gmock.h>

namespace Pelagrin::Fuzz {
namespace {

namespace fs = std::filesystem;

std::string PickAsset(Random& random, std::string_view folder) {
    std::vector<std::string> files = Assets::List(".json");
    std::erase_if(files, [&](const std::string& file) { return !file.starts_with(folder); });
    const std::string file = random.Pick(files);
    std::cerr << file << '\n';
    return file;
}

/// Levels name their tiles alike, so the blockers of one land on the other, in combinations that nobody designed.
void AddBlockersOf(const Json& donor, Json& level) {
    const Json* blockers = donor.At("Stages").Items().front().Find("MechanicsOptions");
    Json* own = level.Find("Stages")->Items().front().Find("MechanicsOptions");
    if (!blockers || !own)
        return;
    for (const auto& [name, options] : blockers->Members()) {
        if (Json* list = own->Find(name); list && list->IsArray())
            std::ranges::copy(options.Items(), std::back_inserter(list->Items()));
        else
            own->Set(name, options);
    }
}

bool IsAccepted(const std::string& level) {
    try {
        return !Mahjong::Builder::FindLevelFault(*Mahjong::MahjongLevel::Parse(level));
    } catch (const JsonError&) {
        return false;
    }
}

/// Most damage is refused at once and costs little, so this goes on until some gets through.
std::string DamagedButAcceptedLevel(Random& random) {
    while (true) {
        Json level = Assets::ReadJson(PickAsset(random, "levels/main/"));
        if (random.Range(0, 3) == 0)
            AddBlockersOf(Assets::ReadJson(PickAsset(random, "levels/main/")), level);
        if (std::string text = Mutator(random).Mutate(level.Dump()); IsAccepted(text))
            return text;
    }
}

/// The save of someone who won the first level, and is now in one where most features have opened.
void PlayASave(const fs::path& folder) {
    constexpr int LaterLevel = 24;

    Random random;
    Visit visit({.Data = folder}, random);
    visit.ReachTurn();
    ASSERT_EQ(PlayLevel(visit.Game), PlayResult::won);
    visit.ReachTurn();
    const auto sequences = Game::InnermostContainer()->Resolve<Mahjong::IMahjongSequenceManager>();
    sequences->ActualSequence()->SetLevelNumber(LaterLevel, true);
    visit.Game.Restart();
    visit.ReachTurn();
    visit.MakeMoves(3);
    ASSERT_THAT(visit.Game.TakeErrors(), testing::IsEmpty());
}

/// Then, with energy to spend, into the story and through its first stages, which leaves their scenes' states saved.
void PlayIntoTheStory(const fs::path& folder) {
    constexpr int Energy = 400;

    Random random;
    Visit visit({.Data = folder}, random);
    visit.Game.Wait(3);
    Game::InnermostContainer()->Resolve<Game::Features::ProgressSystem::IEnergyProgress>()->AddEnergies(Energy);
    visit.Tap("GoStoryButton/Button");
    visit.LookAround(60);
    visit.ReachTurn();
    ASSERT_THAT(visit.Game.TakeErrors(), testing::IsEmpty());
}

void DamageAPreference(Random& random) {
    const std::string key = random.Pick(Preferences::Keys());
    std::cerr << key << '\n';
    Mutator mutator(random);
    const bool isText = Preferences::TypeOf(key) == Preferences::Type::String;
    const bool keepsItsType = random.Range(0, 12) != 0;
    if (random.Range(0, 15) == 0)
        Preferences::DeleteKey(key);
    else if (isText == keepsItsType)
        Preferences::SetString(key, mutator.Mutate(isText ? Preferences::GetString(key) : ""));
    else
        Preferences::SetInt(key, mutator.Mutate(0));
}

void DamageTheFile(const fs::path& file, Random& random) {
    std::cerr << "the bytes of " << file.filename() << '\n';
    std::string bytes = Files::ReadText(file);
    const int size = static_cast<int>(bytes.size());
    for (int changes = random.Range(1, 40); changes > 0; --changes)
        bytes[random.Range(0, size)] = static_cast<char>(random.NextBits());
    Files::WriteText(file, bytes.substr(0, random.Range(0, 4) == 0 ? random.Range(0, size) : size));
}

/// Starts, looks at the main screen, now and then goes into the story, plays, and now and then goes on through the
/// level's end and a restart.
void UseTheGame(DriverOptions options, Random& random) {
    Visit visit(std::move(options), random);
    visit.Game.Wait(3);
    visit.LookAround(random.Range(0, 6));
    if (random.Range(0, 2) == 0 && Visitor::CanTap("GoStoryButton/Button")) {
        visit.Tap("GoStoryButton/Button");
        visit.LookAround(random.Range(5, 40));
    }
    visit.ReachTurn();
    visit.MakeMoves(3);
    if (random.Range(0, 3) != 0)
        return;
    if (!TilesOnField().empty() && PuzzleResult()->LoseReason == Mahjong::MahjongLoseReason::None)
        PlayLevel(visit.Game);
    visit.ReachTurn();
    visit.Game.Restart();
    visit.ReachTurn();
}

TEST(Fuzz, Levels) {
    RunCases(3, [](Random& random, const fs::path& folder) {
        Visit visit({.Data = folder}, random);
        StartLevel(visit.Game, "L30", DamagedButAcceptedLevel(random));
        visit.MakeMoves(random.Range(5, 50));

        StartLevel(visit.Game, "L30", Assets::ReadText("levels/main/001.json"));
        if (PlayLevel(visit.Game) != PlayResult::won)
            throw std::runtime_error("a sound level cannot be won afterwards");
    });
}

TEST(Fuzz, Saves) {
    const Files::TemporaryFolder played;
    ASSERT_NO_FATAL_FAILURE(PlayASave(played.Path()));
    ASSERT_NO_FATAL_FAILURE(PlayIntoTheStory(played.Path()));
    RunCases(2, [&](Random& random, const fs::path& folder) {
        fs::copy(played.Path(), folder);
        if (random.Range(0, 10) == 0) {
            DamageTheFile(folder / "preferences.db", random);
        } else {
            Preferences::Open(folder);
            // Any place in the game, the endless levels included.
            Preferences::SetString("MahjongLevel", std::to_string(random.Range(0, 160)));
            for (int keys = random.Range(1, 16); keys > 0; --keys)
                DamageAPreference(random);
            Preferences::Close();
        }
        UseTheGame({.Data = folder}, random);
    });
}

/// Its only way out is Confirm, which waits for a name of three characters. A save may hold a shorter one.
TEST(Fuzz, TheAccountPopupCanAlwaysBeLeft) {
    const Files::TemporaryFolder played;
    ASSERT_NO_FATAL_FAILURE(PlayASave(played.Path()));
    RunCases(1, [&](Random& random, const fs::path& folder) {
        fs::copy(played.Path(), folder);
        Visit visit({.Data = folder}, random);
        visit.Game.Wait(3);
        const auto avatars = Game::InnermostContainer()->Resolve<Game::Features::Player::IAvatarService>();
        avatars->SaveNickname(random.Pick(std::array{"", "0", "Al"}));
        avatars->SaveProfileAvatar(random.Pick(std::array{"", "-", "avatar_001", "nobody"}));
        visit.Tap("Bar/Avatar");
        visit.Tap("Panel/Name");
        visit.LookAround(random.Range(0, 20));
        visit.ReachTurn();
    });
}

/// The story's own documents: its roadmap and stage lists, the stages' scenes, rails and strings, and its pages.
TEST(Fuzz, StoryDocuments) {
    const Files::TemporaryFolder played;
    ASSERT_NO_FATAL_FAILURE(PlayASave(played.Path()));
    ASSERT_NO_FATAL_FAILURE(PlayIntoTheStory(played.Path()));
    RunCases(2, [&](Random& random, const fs::path& folder) {
        for (int documents = random.Range(1, 4); documents > 0; --documents) {
            const fs::path file = PickAsset(random, "story/");
            Files::WriteText(folder / "overlay" / file, Mutator(random).Mutate(Assets::ReadText(file.string())));
        }
        fs::copy(played.Path(), folder / "save");
        UseTheGame({.Data = folder / "save", .Overlay = folder / "overlay"}, random);
    });
}

TEST(Fuzz, RemoteDocuments) {
    const Files::TemporaryFolder played;
    ASSERT_NO_FATAL_FAILURE(PlayASave(played.Path()));
    RunCases(2, [&](Random& random, const fs::path& folder) {
        for (int documents = random.Range(4, 26); documents > 0; --documents) {
            const fs::path file = PickAsset(random, "remote/");
            Files::WriteText(folder / "overlay/remote/delivered" / file.filename(),
                             Mutator(random).Mutate(Assets::ReadText(file.string())));
        }
        if (random.Range(0, 4) != 0)
            fs::copy(played.Path(), folder / "save");
        UseTheGame({.Data = folder / "save", .Overlay = folder / "overlay"}, random);
    });
}

}
}
