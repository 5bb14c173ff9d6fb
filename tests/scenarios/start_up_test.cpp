#include "core/data/remote/event_calendar_config.h"
#include "core/data/remote/mega_booster_config.h"
#include "core/fsm/bootstrap.h"
#include "core/services/norva_config_service.h"
#include "core/services/story_provider.h"
#include "core/sound/sound_service.h"
#include "core/views/view_holder.h"
#include "engine/audio/audio.h"
#include "engine/ui/button.h"
#include "game/entry/global_entry.h"
#include "game/entry/launch_work.h"
#include "game/entry/view_lists_check.h"
#include "game/features/logger/engine_logger.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/features/server/account.h"
#include "game/popups/update/update_popup.h"
#include "game/screens/loader/progress_loader_rule.h"
#include "platform/desktop/desktop_device.h"
#include "platform/platform_installer.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/multiplier_config_service.h"
#include "puzzle/api/progress.h"
#include "puzzle/api/session.h"
#include "runtime/collections.h"
#include "runtime/preferences.h"
#include "scenarios/game_process.h"
#include "support/shell_scenario.h"

#include <csignal>
#include <map>
#include <set>

#include <sys/resource.h>
#include <sys/stat.h>

namespace Pelagrin::Game {
namespace {

using namespace Features::ProgressSystem;
using testing::ElementsAre;
using testing::HasSubstr;

class StartUp : public ShellScenario {
protected:
    static int Percent() { return std::stoi(TextOf("Percent")); }

    static auto MusicStarts() {
        return std::ranges::count(Audio::History(), AudioMixerGroup::Music, &PlayedSound::Group);
    }

    /// Launches and runs the frames in which the start checks the shipped content: a fault that the checks find ends
    /// the start, and this throws it.
    void LaunchThroughTheChecks() {
        Launch();
        const Task<> checked = Resolve<Entry::LaunchWork>()->Done();
        Await("the start's checks", [&] { return checked.Status() != TaskStatus::Pending; });
    }

    /// The loader, or the curtain in front of the first state: nothing of the game shows.
    static bool NothingOfTheGameShows() {
        const std::string state = DescribeGame().State;
        return state.empty() || state == "InitializationState" || state == "LoaderState" ||
               Scenes::FindFirst<Components::ICurtain>();
    }

    void StartOver(bool clearPrefs = false) {
        FSM::GoInitialization(StateMachine(), {.Reinitialize = true, .ClearPrefs = clearPrefs});
        AwaitState("MahjongState");
        AwaitOpenCurtain();
    }
};

TEST_F(StartUp, TheLoaderFillsToHalfWhileTheSdkStartsAndOnlyThenOffersSupport) {
    Patch("platform/settings.json", R"("SdkStartSeconds": 0)", R"("SdkStartSeconds": 2)");
    std::vector<int> shown;
    _eachFrame = [&] {
        if (IsVisible("Percent"))
            shown.push_back(Percent());
    };
    Launch();
    _driver->Wait(1);
    EXPECT_EQ(TextOf("ProgressLoader/Title"), "Loading...");
    EXPECT_NEAR(Percent(), 25, 2);
    EXPECT_FALSE(IsVisible("Support"));

    AwaitVisible("Support");
    EXPECT_NEAR(Percent(), 50, 1);

    AwaitView("IProgressLoaderView");
    EXPECT_GE(Percent(), 50) << "the initialization state's loader goes on from the first";
    AwaitState("MahjongState");
    EXPECT_FALSE(IsVisible("ProgressLoader"));
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::ranges::is_sorted(shown)) << "the bar never goes back: " << testing::PrintToString(shown);
}

TEST_F(StartUp, TheFirstLoaderRunsOnByTheClockWhileTheNetworkIsMissed) {
    Overlay("platform/settings.json", R"({"Reachability": "NotReachable", "SupportLink": "https://example.com/help"})");
    Launch();
    _driver->Wait(0.7);
    EXPECT_EQ(Percent(), 52) << "half of the bar takes 15 seconds";
    _driver->Tap("Support");
    EXPECT_THAT(Resolve<Platform::DesktopLinkOpener>()->Opened, ElementsAre(HasSubstr("example.com/help")));
    AwaitState("MahjongState");
}

TEST_F(StartUp, TheBarRisesAtItsPaceAndACancelledRiseFillsIt) {
    BootToGameState();
    using namespace Screens::Loader;
    auto loader = Resolve<ProgressLoaderRule>();
    CancellationSource cancellation;
    loader->ShowView(Make<ProgressLoaderViewInput>(OverCurtainSortLayer, LoaderType::Progress));
    loader->LerpProgress(0, 1, TimeSpan::FromSeconds(8), cancellation.Token());
    _driver->Wait(2);
    EXPECT_NEAR(Percent(), 25, 1);
    cancellation.Cancel();
    _driver->RunFrames(1);
    EXPECT_EQ(Percent(), 100);
}

TEST_F(StartUp, ALoaderThatIsGoneIsNotWrittenTo) {
    BootToGameState();
    using namespace Screens::Loader;
    auto loader = Resolve<ProgressLoaderRule>();
    CancellationSource cancellation;
    loader->ShowView(Make<ProgressLoaderViewInput>(0, LoaderType::Progress));
    const Task<> rise = loader->LerpProgress(0, 1, TimeSpan::FromSeconds(8), cancellation.Token());
    _driver->Wait(1);
    Resolve<IViewHolder>()->Loader()->DestroyNow();
    cancellation.Cancel();
    _driver->RunFrames(2);
    EXPECT_EQ(rise.Status(), TaskStatus::Succeeded);
}

TEST_F(StartUp, OldStarsBecomeEnergyOnce) {
    Boot();
    auto energy = Resolve<IEnergyProgress>();
    energy->RemoveEnergy(energy->GetEnergy());
    energy->AddEnergies(5);
    Resolve<IStarProgress>()->AddStars(3);
    energy = nullptr;

    for (int start = 0; start < 2; ++start) {
        _driver->Restart();
        AwaitState("MahjongState");
        EXPECT_EQ(Resolve<IEnergyProgress>()->GetEnergy(), 35);
        EXPECT_EQ(Resolve<IStarProgress>()->GetStars(), 0);
    }
}

TEST_F(StartUp, ADamagedSaveIsKeptAsideAndReportedInTheErrorLog) {
    const Files::TemporaryFolder data;
    Files::WriteText(data.Path() / "preferences.db", std::string(5000, 'x'));
    Start({.Data = data.Path()});
    AwaitState("MahjongState");
    const std::vector<std::string> errors = _driver->TakeErrors();
    ASSERT_THAT(errors, testing::SizeIs(1));
    _driver->Restart();
    AwaitState("MahjongState");
    _driver.reset();
    Features::Logger::EngineLogger::Flush();

    EXPECT_EQ(Files::ReadText(data.Path() / "preferences.db.damaged-1"), std::string(5000, 'x'));
    EXPECT_THAT(Files::ReadText(data.Path() / "Logs_1.txt"), HasSubstr(errors[0]));
    const std::string headers = Files::ReadText(data.Path() / "Info.txt");
    EXPECT_THAT(headers, testing::ContainsRegex("Session start time.*Session start time"));
}

TEST_F(StartUp, ASaveThatCantBeWrittenIsPlayedOnceThePlayerIsToldSo) {
    const Files::TemporaryFolder data;
    Start({.Data = data.Path()});
    AwaitState("MahjongState");
    _driver.reset();
    std::filesystem::permissions(data.Path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const std::string saved = Files::ReadText(data.Path() / "preferences.db");
    // As after a sign-out, which makes the device anew.
    std::filesystem::remove(data.Path() / Features::Server::AccountFiles::DEVICE_ID_FILE);

    // As another user, who may read the save but not write it.
    EXPECT_EXIT(
        {
            constexpr uid_t nobody = 65534;
            if (setgid(nobody) != 0 || setuid(nobody) != 0)
                std::_Exit(2);
            Start({.Data = data.Path()});
            AwaitView("ISaveReadOnlyPopupView");
            const bool toldOnce = _driver->TakeErrors().size() == 1;
            _driver->Tap("PlayOn");
            _driver->Wait(2);
            const bool isPlaying = !IsShown("ISaveReadOnlyPopupView") && Game::DescribeGame().State == "MahjongState";
            // The phone's store sells as ever, whatever becomes of the game's folder, and the purchase is granted.
            _driver->Run("store answer Buy");
            const int coins = Resolve<ICoinProgress>()->GetCoins();
            _driver->Run("buy coins_1000.1");
            _driver->Wait(3);
            const bool isGranted = Resolve<ICoinProgress>()->GetCoins() > coins && _driver->TakeErrors().empty();
            // What the phone keeps beside the save lasts the session.
            const bool hasDevice = !Platform::Get<Platform::IDevice>()->UniqueIdentifier().empty() &&
                                   !Features::Server::AccountFiles::DeviceId().empty() && _driver->TakeErrors().empty();
            std::_Exit(!toldOnce ? 1 : !isPlaying ? 3 : !isGranted ? 4 : !hasDevice ? 5 : 0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(Files::ReadText(data.Path() / "preferences.db"), saved);
}

// A full disk: the writes fail, and the player is told as for a save that can't be written. The game keeps trying,
// and once there is room again what was played is kept.
TEST_F(StartUp, AFullDiskIsToldToThePlayerAndTriedAgainUntilTheSaveIsKept) {
    const Files::TemporaryFolder data;
    Start({.Data = data.Path()});
    AwaitState("MahjongState");
    _driver->Wait(3);
    _driver->TakeErrors();
    const int coins = Resolve<ICoinProgress>()->GetCoins();
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    {
        // Every write that would grow a file fails, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
        Resolve<ICoinProgress>()->AddCoins(250, "test");
        AwaitView("ISaveReadOnlyPopupView");
        EXPECT_EQ(TextOf("SaveReadOnlyPopup/Title"), "Progress not saved");
        EXPECT_THAT(TextOf("SaveReadOnlyPopup/Description"), HasSubstr("no room left"));
        EXPECT_THAT(_driver->TakeErrors(), testing::Contains(HasSubstr("Can't write the save")));
        _driver->Tap("PlayOn");
        _driver->Wait(5);
        EXPECT_FALSE(IsShown("ISaveReadOnlyPopupView")) << "told once while the disk stays full";
        setrlimit(RLIMIT_FSIZE, &before);
    }
    _driver->Wait(4);
    EXPECT_FALSE(Preferences::IsFailing());
    _driver->Restart();
    AwaitState("MahjongState");
    EXPECT_EQ(Resolve<ICoinProgress>()->GetCoins(), coins + 250);
    EXPECT_FALSE(IsShown("ISaveReadOnlyPopupView"));
}

// The save folder deleted while the game runs: the save is made again whole, and the next start goes on from there.
TEST_F(StartUp, ASaveFolderDeletedWhileTheGameRunsIsWrittenAgainWhole) {
    const Files::TemporaryFolder data;
    Start({.Data = data.Path()});
    AwaitState("MahjongState");
    _driver->Wait(3);
    ASSERT_EQ(Do("play").At("result").AsString(), "won");
    _driver->Wait(2);
    const int level = Resolve<Mahjong::API::IMahjongLevelProgress>()->LevelNumber();
    _driver->TakeErrors();
    std::filesystem::remove_all(data.Path());
    const int coins = Resolve<ICoinProgress>()->GetCoins();
    Resolve<ICoinProgress>()->AddCoins(250, "test");
    _driver->Wait(1);
    EXPECT_THAT(_driver->TakeErrors(), testing::Contains(HasSubstr("was deleted while the game ran")));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "preferences.db"));

    _driver->Restart();
    AwaitState("MahjongState");
    EXPECT_GT(level, 0);
    EXPECT_EQ(Resolve<Mahjong::API::IMahjongLevelProgress>()->LevelNumber(), level);
    EXPECT_EQ(Resolve<ICoinProgress>()->GetCoins(), coins + 250);
}

// An older copy of the save renamed over it while the game runs, as a backup or sync tool puts one back: the game
// notices at its next write, and its own save goes on at the path, whole.
TEST_F(StartUp, ASaveReplacedWhileTheGameRunsIsWrittenAgainWhole) {
    const Files::TemporaryFolder data;
    const auto file = data.Path() / "preferences.db";
    Start({.Data = data.Path()});
    AwaitState("MahjongState");
    _driver->Wait(3);
    ASSERT_EQ(Do("play").At("result").AsString(), "won");
    _driver->Wait(2);
    std::filesystem::copy_file(file, data.Path() / "older");
    // What was played since the copy, and written into the save.
    const int coins = Resolve<ICoinProgress>()->GetCoins();
    Resolve<ICoinProgress>()->AddCoins(100, "test");
    _driver->Wait(1);
    Preferences::Checkpoint();
    const int level = Resolve<Mahjong::API::IMahjongLevelProgress>()->LevelNumber();
    _driver->TakeErrors();
    std::filesystem::rename(data.Path() / "older", file);
    Resolve<ICoinProgress>()->AddCoins(250, "test");
    _driver->Wait(1);
    EXPECT_THAT(_driver->TakeErrors(), ElementsAre(HasSubstr("was replaced or changed while the game ran")));
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".replaced-1"));

    _driver->Restart();
    AwaitState("MahjongState");
    EXPECT_EQ(Resolve<Mahjong::API::IMahjongLevelProgress>()->LevelNumber(), level);
    EXPECT_EQ(Resolve<ICoinProgress>()->GetCoins(), coins + 350);
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty()) << "nothing lost";
}

// A save that this device left whole is found damaged at the next start: the new game begins with a word to the
// player, once. One brought from elsewhere was never theirs, and is only logged (above).
TEST_F(StartUp, ADamagedSaveThatThisDeviceWroteIsToldToThePlayerOnce) {
    const Files::TemporaryFolder data;
    const auto file = data.Path() / "preferences.db";
    Start({.Data = data.Path()});
    AwaitState("MahjongState");
    ASSERT_EQ(Do("play").At("result").AsString(), "won");
    _driver->Wait(2);
    _driver.reset();
    std::string damaged = Files::ReadText(file);
    damaged.replace(0, 200, 200, 'x');
    Files::WriteText(file, damaged);

    Start({.Data = data.Path()});
    AwaitView("ISaveReadOnlyPopupView");
    EXPECT_EQ(TextOf("SaveReadOnlyPopup/Title"), "Save damaged");
    EXPECT_THAT(TextOf("SaveReadOnlyPopup/Description"), HasSubstr("starts here afresh")) << "no account to restore";
    EXPECT_THAT(_driver->TakeErrors(), ElementsAre(HasSubstr("The save is damaged")));
    EXPECT_EQ(Files::ReadText(file.string() + ".damaged-1"), damaged);
    _driver->Tap("PlayOn");
    _driver->Wait(2);
    EXPECT_FALSE(IsShown("ISaveReadOnlyPopupView"));

    _driver->Restart();
    AwaitState("MahjongState");
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("ISaveReadOnlyPopupView"));
}

// A folder, a pipe or a link in the save's place ended every start with the file system's words, and the player had no
// game at all. It is moved aside as it stands, and the player is told as of a damaged save, and plays a new game.
TEST_F(StartUp, WhatStandsInTheSavesPlaceAndIsNoFileIsToldToThePlayerAndANewGameBegins) {
    namespace fs = std::filesystem;
    const std::pair<std::string, std::function<void(const fs::path&)>> cases[] = {
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }},
        {"a pipe", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        {"a link", [](const fs::path& file) { fs::create_symlink(file, file); }},
        {"a link", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
    };
    for (const auto& [odd, put] : cases) {
        SCOPED_TRACE(odd);
        const Files::TemporaryFolder data;
        const fs::path file = data.Path() / "preferences.db";
        Start({.Data = data.Path()});
        AwaitState("MahjongState");
        ASSERT_EQ(Do("play").At("result").AsString(), "won");
        _driver->Wait(2);
        _driver.reset();
        fs::remove(file);
        fs::remove(file.string() + "-wal");
        put(file);

        Start({.Data = data.Path()});
        AwaitView("ISaveReadOnlyPopupView");
        EXPECT_EQ(TextOf("SaveReadOnlyPopup/Title"), "Save damaged");
        EXPECT_THAT(_driver->TakeErrors(), ElementsAre(HasSubstr("is " + odd + ", not a file; it was moved to")));
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file.string() + ".damaged-1")));
        _driver->Tap("PlayOn");
        AwaitState("MahjongState");
        _driver->Restart();
        AwaitState("MahjongState");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
        _driver.reset();
    }
}

// The save that a start finds lacks the last writes that this device made, as when an older copy is put back while
// the game is closed, or its log was lost: the game goes on from it, and tells the player once.
TEST_F(StartUp, ASaveThatLacksItsLastWritesIsToldToThePlayerOnce) {
    const Files::TemporaryFolder data;
    const auto file = data.Path() / "preferences.db";
    Start({.Data = data.Path()});
    AwaitState("MahjongState");
    _driver->Wait(2);
    Preferences::Checkpoint();
    std::filesystem::copy_file(file, data.Path() / "older");
    const int coins = Resolve<ICoinProgress>()->GetCoins();
    Resolve<ICoinProgress>()->AddCoins(250, "test");
    _driver->Wait(1);
    _driver.reset();
    std::filesystem::rename(data.Path() / "older", file);

    Start({.Data = data.Path()});
    AwaitView("ISaveReadOnlyPopupView");
    EXPECT_EQ(TextOf("SaveReadOnlyPopup/Title"), "Progress lost");
    EXPECT_THAT(TextOf("SaveReadOnlyPopup/Description"), HasSubstr("older copy"));
    EXPECT_THAT(_driver->TakeErrors(), ElementsAre(HasSubstr("lost")));
    EXPECT_EQ(Resolve<ICoinProgress>()->GetCoins(), coins);
    _driver->Tap("PlayOn");
    _driver->Wait(2);
    EXPECT_FALSE(IsShown("ISaveReadOnlyPopupView"));

    _driver->Restart();
    AwaitState("MahjongState");
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("ISaveReadOnlyPopupView")) << "told once";
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
}

// A file size limit makes a write past it fail as on a full disk: told and tried again, never the end of the game,
// whichever file (the save, the error log) reaches it first.
TEST_F(StartUp, AFileSizeLimitIsAFullDiskAndNeverEndsTheGame) {
    const Files::TemporaryFolder data;
    // Every write that would grow a file goes past the limit.
    const auto limitFiles = [] {
        rlimit none{};
        none.rlim_max = RLIM_INFINITY;
        setrlimit(RLIMIT_FSIZE, &none);
    };
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            Start({.Data = data.Path()});
            AwaitState("MahjongState");
            _driver->Wait(3);
            limitFiles();
            Diagnostics::Error("An error for the error log");
            Features::Logger::EngineLogger::Flush();
            Resolve<ICoinProgress>()->AddCoins(250, "test");
            AwaitView("ISaveReadOnlyPopupView");
            const bool isTold = TextOf("SaveReadOnlyPopup/Title") == "Progress not saved";
            _driver->Tap("PlayOn");
            _driver->Wait(2);
            std::_Exit(isTold && Preferences::IsFailing() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(StartUp, ALevelFileThatCantBeReadOrListsNothingStopsTheStartWithItsName) {
    const std::pair<std::string, std::string> cases[] = {
        {"levels/level_list.json", "ended (line "},
        {"levels/sequence.json", "ended (line "},
        {"levels/endless.json", "ended (line "},
        {"levels/level_list.json", "it lists no level (line 1)"},
        {"levels/sequence.json", "it lists no level (line 1)"},
    };
    for (const auto& [file, fault] : cases) {
        const std::string shipped = Assets::ReadText(file);
        Overlay(file, fault.starts_with("it lists") ? "{}" : shipped.substr(0, shipped.find('\n', 200)));
        EXPECT_THAT([&] { LaunchThroughTheChecks(); },
                    testing::ThrowsMessage<JsonError>(AllOf(HasSubstr(file), HasSubstr(fault))));
        Overlay(file, shipped);
    }
}

TEST_F(StartUp, StoryOrEventDataThatCantBeReadStopsTheStartWithItsFileAndLine) {
    const auto cut = [](const std::string& file) {
        const std::string shipped = Assets::ReadText(file);
        return shipped.substr(0, shipped.find('\n', 200));
    };
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"story/roadmap.config.json", cut("story/roadmap.config.json"), "ended (line "},
        {"story/mapper.config.json", cut("story/mapper.config.json"), "ended (line "},
        {"events/solo/solo_events.config.json", cut("events/solo/solo_events.config.json"), "ended (line "},
        {"story/roadmap.config.json", R"({"Roadmap": {}})", "needs a \"$type\""},
        {"story/special_mapper.config.json", "{\n\"$type\": 5}", "(line 2)"},
        {"events/solo/solo_events.config.json", R"({"$type": "SoloBasicEventConfig", "Events": 3})", ":1"},
    };
    for (const auto& [file, text, fault] : cases) {
        const std::string shipped = Assets::ReadText(file);
        Overlay(file, text);
        EXPECT_THAT([&] { LaunchThroughTheChecks(); },
                    testing::ThrowsMessage<JsonError>(AllOf(HasSubstr(file), HasSubstr(fault))))
            << file << ": " << text.substr(0, 40);
        Overlay(file, shipped);
    }
    Assets::SetOverlay({});
}

/// The features' lists of views are read behind the loader, and the story's templates are made when a stage or one of
/// its screens opens: a fault in either would leave the player on a screen with no way on.
TEST_F(StartUp, AViewListOrAStoryTemplateThatCantBeMadeStopsTheStartWithItsFileAndLine) {
    struct Case {
        std::string File;
        std::string From;
        std::string To;
        std::string Fault;
    };
    const Case cases[] = {
        {"story/special/views.config.json", R"("views")", R"("Type 41": 0, "views")", "unknown field \"Type 41\""},
        {"story/coming_soon/views.config.json", R"("Popups")", R"("Type 41")", "unknown name \"Type 41\""},
        {"popups/menu/views.config.json", R"("popups/menu/popup")", R"("popups/menu/")", "unknown template"},
        {"popups/menu/views.config.json", R"("popups/menu/popup")", R"("popups/settings/popup")",
         "holds no IMenuPopupView"},
        {"popups/menu/views.config.json", R"("IMenuPopupView")", R"("IMenuPopupVew")", "no view is called"},
        {"popups/menu/views.config.json", R"("IMenuPopupView")", R"("IMenuPopupView\u0000, and on")",
         R"(no view is called "IMenuPopupView\u0000, and on")"},
        // A number names no anchor, where it would place the layer far off the screen.
        {"ui/views/views.config.json", R"("stretch"})", "99}", ":4: 99 names no anchor (known: bottom, "},
        // Nor does a point far outside the parent, or a pivot far outside the node: the layer, and Play on it, were
        // off the screen.
        {"ui/views/views.config.json", R"("stretch"})", "[99, 99]}", ":4: 99 puts the anchor outside what can be seen"},
        {"ui/views/views.config.json", R"("stretch"})", "[0, 0, 1, 1.5]}", ":4: 1.5 puts the anchor outside"},
        {"ui/views/views.config.json", R"("stretch"})", R"("stretch", "pivot": [0.5, -40]})",
         ":4: -40 puts the pivot outside what can be seen: it takes numbers from -1 to 2"},
        {"popups/menu/views.config.json", R"(, "template": "popups/menu/popup")", "", "empty template"},
        {"ui/views/views.config.json", R"("stretch"})", R"("stretch", "Image": {"sprite": "no/such"}})", "no/such"},
        {"story/pages/story_views.config.json", R"("story/pages/reading_pause")", R"("story/pages/reading")",
         "unknown template"},
        {"story/marks/quest_marks.template.json", R"("story/marks/mark")", R"("0")", "unknown template \"0\""},
        {"story/roadmap/row.template.json", R"(["Slot0", "Slot1"])", R"(["Slot0", "Slot9"])", "\"Slot9\""},
        {"story/silent_stages.config.json", R"("IgnorePlaces": [])", R"("IgnorePlaces": [0])", "expected an object"},
        {"puzzle/ui/views.config.json", R"("GameRoot")", "12345", ":2 at groups.rootType: 12345 names no member"},
        {"puzzle/tutorial/views.config.json", R"("Tutorials")", R"("12345")", "12345 names no member"},
        {"puzzle/slots/views.config.json", R"("Frogs")", "12345", ":3 at pairs.Mechanic: 12345 names no member"},
        {"story/story_views.config.json", R"("ChapterMessage")", "12345", ":3: no title's message is called \"12345\""},
        {"popups/menu/views.config.json", R"("views")", R"("Views": [], "views")", "\"views\" sets"},
    };
    for (const auto& [file, from, to, fault] : cases) {
        const std::string shipped = Assets::ReadText(file);
        Patch(file, from, to);
        EXPECT_THAT([&] { LaunchThroughTheChecks(); },
                    testing::Throws<std::exception>(
                        testing::Property(&std::exception::what, AllOf(HasSubstr(file + ":"), HasSubstr(fault)))))
            << file;
        Overlay(file, shipped);
    }
    Launch();
    AwaitState("MahjongState");
}

// A template that others start as may be made alone and still break them: without the component that needs its
// background's picture, or its children, it passes, and the start ended naming a template built on it that nothing had
// damaged, whichever came first. The failure names what it starts as, and one of those that fails alone is named
// instead. As two damaged forms of a character's card, one beside a damaged row of the roadmap, ended the start.
TEST_F(StartUp, ADamagedTemplateThatOthersStartAsIsNamedWhereverItsDamageShows) {
    const std::string card = "story/pages/skeleton_item.template.json";
    const std::string row = "story/roadmap/row.template.json";
    Json lost = Json::Parse(Assets::ReadText(card));
    std::erase_if(lost.Members(), [](const Json::Member& member) { return member.first == "SkeletonFullscreenItem"; });
    std::erase_if(lost.Find("children")->Items().front().Members(),
                  [](const Json::Member& member) { return member.first == "Image"; });
    Json bare = Json::Parse(Assets::ReadText(card));
    std::erase_if(bare.Members(), [](const Json::Member& member) { return member.first == "children"; });
    Json empty = bare;
    std::erase_if(empty.Members(), [](const Json::Member& member) { return member.first == "SkeletonFullscreenItem"; });
    Json background = Json::Parse(Assets::ReadText(card));
    std::erase_if(background.Find("children")->Items().front().Members(),
                  [](const Json::Member& member) { return member.first == "Image"; });
    struct Case {
        std::map<std::string, std::string> Files;
        std::string Fault;
    };
    const Case cases[] = {
        {{{card, lost.Dump()}}, "found no Image at \"Background\" (in the copy of " + card + " that it starts as)"},
        {{{card, bare.Dump()},
          {row, R"({"name": "Cells", "size": [0, 450, 450], "GroupCellView": {"rowCellViews": ["Slot0", "Slot0"]},
                  "children": [{"name": "Slot0", "template": "story/roadmap/card", "position": [-265, 0]}]})"}},
         card + ":1 at background: found no Image at \"Background\""},
        {{{card, background.Dump()}}, card + ":1 at background: found no Image at \"Background\""},
        {{{card, empty.Dump()}}, "there is no \"Figure\" to override (in the copy of " + card + " that it starts as)"},
    };
    for (const auto& [files, fault] : cases) {
        std::map<std::string, std::string> shipped;
        for (const auto& [file, text] : files) {
            shipped[file] = Assets::ReadText(file);
            Overlay(file, text);
        }
        EXPECT_THAT([&] { LaunchThroughTheChecks(); },
                    testing::Throws<std::exception>(testing::Property(&std::exception::what, HasSubstr(fault))));
        for (const auto& [file, text] : shipped)
            Overlay(file, text);
    }
    Launch();
    AwaitState("MahjongState");
}

// A story template that starts as one there is not ended the start naming that one alone, neither file nor line, and
// one that takes away what its base's view needs named the base's line, which nothing had damaged, as the story
// fuzzing's seeds 88143, 88149, 88285 and 88249 ended. Each names the damaged file first.
TEST_F(StartUp, AStoryTemplateThatStartsAsNoneOrBreaksItsBaseIsNamedItself) {
    const std::string mira = "story/lighthouse_shine/lighthouse_storm/mira_cheers.template.json";
    const std::string comingSoon = "story/coming_soon/scene.template.json";
    const auto replaced = [](const std::string& file, const std::string& from, const std::string& to) {
        std::string text = Assets::ReadText(file);
        return text.replace(text.find(from), from.size(), to);
    };
    Json bare = Json::Parse(Assets::ReadText(mira));
    bare.Find("overrides")->Find("Figure")->Set("SkeletonAnimation", Json());
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {mira, replaced(mira, "story/pages/skeleton_item", "nowhere/none"), mira + ":3: "},
        {mira, replaced(mira, "story/pages/skeleton_item", ""), mira + ":3: "},
        {comingSoon, replaced(comingSoon, "story/test/town/scene", ""), comingSoon + ":4: "},
        {mira, bare.Dump(true), mira + ":1: "},
    };
    for (const auto& [file, damaged, fault] : cases) {
        const std::string shipped = Assets::ReadText(file);
        Overlay(file, damaged);
        EXPECT_THAT([&] { LaunchThroughTheChecks(); }, testing::Throws<std::exception>(testing::Property(
                                                           &std::exception::what, testing::StartsWith(fault))))
            << damaged;
        Overlay(file, shipped);
    }
    Launch();
    AwaitState("MahjongState");
}

/// Lists of views are found by their files' names, so that one damaged past reading its type is read too, and each is
/// read whole: the game would otherwise sit on a dead loader, or fail at every Play, naming nothing. A second member of
/// one name would silently replace the first, and a list that is gone, or a folder in its place, would leave its views
/// unmade.
TEST_F(StartUp, EveryListOfViewsDamagedStopsTheStartWithItsFile) {
    struct Case {
        std::string File;
        /// Nothing for a folder in the file's place.
        std::optional<std::string> Text;
        std::string Fault = ":";
    };
    const auto without = [](Json document, std::string_view member) {
        std::erase_if(document.Members(), [&](const Json::Member& each) { return each.first == member; });
        return document.Dump(true);
    };
    const auto again = [](const std::string& shipped, const Json::Member& last) {
        const std::string value = last.second.IsArray() ? "[]" : last.second.Dump();
        return shipped.substr(0, shipped.rfind('}')) + ",\n\"" + last.first + "\": " + value + "}\n";
    };
    std::vector<Case> cases;
    const std::vector<std::string> files = Entry::ViewListsCheck::Files();
    for (const std::string& file : files) {
        const std::string shipped = Assets::ReadText(file);
        const Json document = Json::Parse(shipped);
        cases.push_back({file, shipped.substr(0, shipped.size() / 2)});
        for (const auto& [member, value] : document.Members())
            cases.push_back({file, without(document, member)});
        cases.push_back({file, std::nullopt, ": the game ships this list of views, and it is gone"});
    }
    EXPECT_THAT(files, testing::IsSupersetOf({"ui/views/views.config.json", "shop/shop_views.config.json",
                                              "puzzle/slots/views.config.json", "puzzle/ui/views.config.json",
                                              "story/pages/story_views.config.json", "popups/menu/views.config.json"}));
    const std::string root = Assets::ReadText("ui/views/views.config.json");
    const std::string viewRoot = R"(, "ViewRoot": {"root": ".", "canvas": "."})";
    ASSERT_NE(root.find(viewRoot), std::string::npos);
    cases.push_back({"ui/views/views.config.json", std::string(root).erase(root.find(viewRoot), viewRoot.size())});
    // A name is refused twice by the reader that all content goes through, whatever the list.
    for (const std::string file :
         {"screens/views.config.json", "screens/story/views.config.json", "mega_booster/views.config.json",
          "star_box/views.config.json", "puzzle/ui/views.config.json", "ui/views/views.config.json"}) {
        const std::string shipped = Assets::ReadText(file);
        cases.push_back({file, again(shipped, Json::Parse(shipped).Members().back()), "is given twice (line "});
    }

    for (const auto& [file, text, fault] : cases) {
        Assets::SetOverlay({});
        const std::string shipped = Assets::ReadText(file);
        std::filesystem::remove_all(OverlayFolder() / file);
        if (text)
            Overlay(file, *text);
        else
            std::filesystem::create_directories(OverlayFolder() / file);
        EXPECT_THAT([&] { LaunchThroughTheChecks(); },
                    testing::ThrowsMessage<JsonError>(AllOf(HasSubstr(file), HasSubstr(fault))))
            << text.value_or("(a folder)");
        std::filesystem::remove_all(OverlayFolder() / file);
        Overlay(file, shipped);
    }
    Launch();
    AwaitState("MahjongState");
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
}

// A list of views that gives one entry again, as often as 100,000 times, had the start make its template again for
// each: the player waited minutes on the loader with nothing to tap. An entry given again is refused, naming the file
// and the line, as a name given twice in an object is, in each list of every list of views that holds one, and so is
// one given again in another spelling that names the same (a view with more of its namespaces, a mechanic in small
// letters or by its number), which had stood behind the first unseen. An empty object where a list stands was taken as
// an empty list: the menu's Settings never opened, and a new player's hearts went at every Play of a level that never
// started.
TEST_F(StartUp, AListOfViewsThatGivesAnEntryAgainOrNoListStopsTheStartWithItsFileAndLine) {
    struct Case {
        std::string File;
        std::string Text;
        std::string Fault;
    };
    const std::string twice = ":[0-9]+: the [A-Za-z]+ .* is given twice in the list \\(first on line [0-9]+\\)";
    std::vector<Case> cases;
    {
        const std::string file = "popups/menu/views.config.json";
        const Json document = Json::Parse(Assets::ReadText(file));
        const std::string entry = document.Find("views")->Items().front().Dump();
        std::string entries = entry;
        for (int copy = 1; copy < 100'000; ++copy)
            entries += ",\n" + entry;
        cases.push_back({file, R"({"$type": "ViewList", "views": [)" + entries + "]}", twice});
    }
    // The lists within each, by the kind of list: the path to them, from the document.
    const std::map<std::string, std::vector<std::vector<std::string>>> lists = {
        {"ViewList", {{"views"}}},
        {"UIConfig", {{"groups"}, {"groups", "pairs"}}},
        {"SlotsMechanicsViewConfig", {{"pairs"}, {"staticPairs"}}},
        {"StoryViewConfig", {{"Titles"}}},
    };
    std::set<std::string> withLists;
    for (const std::string& file : Entry::ViewListsCheck::Files()) {
        const Json shipped = Json::Parse(Assets::ReadText(file));
        const auto paths = lists.find(shipped.Find("$type")->AsString());
        for (const std::vector<std::string>& path :
             paths == lists.end() ? std::vector<std::vector<std::string>>{} : paths->second) {
            Json document = shipped;
            Json* list = &document;
            for (const std::string& member : path) {
                list = list->IsArray() ? list->Items().front().Find(member) : list->Find(member);
                if (!list)
                    break;
            }
            if (!list || list->Items().empty())
                continue;
            const Json entries = *list;
            *list = Json::Object();
            cases.push_back({file, document.Dump(true), ":[0-9]+ at .*: Expected an array but found an object"});
            *list = entries;
            if (path.back() == "groups")
                continue;
            list->Items().insert(list->Items().begin() + 1, list->Items().front());
            cases.push_back({file, document.Dump(true), twice});
            withLists.insert(file);
        }
    }
    EXPECT_EQ(withLists.size(), 42u);
    // The same entry in another spelling, right after the first.
    for (const auto& [file, first, again] : std::initializer_list<std::tuple<std::string, std::string, std::string>>{
             {"puzzle/ui/views.config.json", R"("type": "ILevelTitleView")", R"("type": "UI.ILevelTitleView")"},
             {"puzzle/ui/views.config.json", R"("type": "ILevelTitleView")", R"("type": "Mahjong.UI.ILevelTitleView")"},
             {"puzzle/ui/views.config.json", R"("type": "ILevelTitleView")",
              R"("type": "Mahjong::UI::ILevelTitleView")"},
             {"puzzle/slots/views.config.json", R"("Mechanic": "Frogs")", R"("Mechanic": "frogs")"},
             {"puzzle/slots/views.config.json", R"("Mechanic": "Frogs")", R"("Mechanic": 1)"},
             {"puzzle/slots/views.config.json", R"("Mechanic": "Frogs")", R"("Mechanic": "1")"},
         }) {
        std::string text = Assets::ReadText(file);
        const size_t entry = text.rfind('{', text.find(first));
        const std::string copy = text.substr(entry, text.find('}', entry) + 1 - entry);
        std::string alias = copy;
        alias.replace(alias.find(first), first.size(), again);
        text.insert(entry + copy.size(), ", " + alias);
        cases.push_back(
            {file, text, twice.substr(0, twice.size() - 2) + ", as " + first.substr(first.find(": ") + 2) + "\\)"});
    }

    for (const auto& [file, text, fault] : cases) {
        const std::string shipped = Assets::ReadText(file);
        Overlay(file, text);
        EXPECT_THAT([&] { LaunchThroughTheChecks(); },
                    testing::ThrowsMessage<JsonError>(testing::ContainsRegex(file + fault)))
            << file << ": " << text.substr(0, 300);
        Overlay(file, shipped);
    }

    // However often a list names one template, the start makes it once: 100,000 names that no puzzle view has cost it
    // a piece, where they cost 100,000.
    const auto piecesOfTheChecks = [&] {
        LaunchThroughTheChecks();
        return Resolve<Entry::LaunchWork>()->PieceCount();
    };
    const size_t shippedPieces = piecesOfTheChecks();
    const std::string puzzle = "puzzle/ui/views.config.json";
    const std::string shipped = Assets::ReadText(puzzle);
    std::string pairs;
    for (int name = 0; name < 100'000; ++name)
        pairs += R"({"type": "IUnusedView)" + std::to_string(name) + R"(", "template": "puzzle/ui/hud/settings"}, )";
    Patch(puzzle, R"("pairs": [)", R"("pairs": [)" + pairs);
    EXPECT_LE(piecesOfTheChecks(), shippedPieces + 1);
    Overlay(puzzle, shipped);
    Launch();
    AwaitState("MahjongState");
}

// The global container reads the lists of views before the checks reach them: a damaged one ends the start in the
// checks' words, naming the file and the line, and the start's own flow fails no sooner.
TEST_F(StartUp, AListOfViewsThatTheStartReadsBeforeItsCheckEndsTheStartInTheChecksWords) {
    const std::string file = "ui/views/views.config.json";
    const std::string shipped = Assets::ReadText(file);
    Overlay(file, shipped.substr(0, shipped.size() / 2));
    EXPECT_THAT([&] { LaunchThroughTheChecks(); },
                testing::ThrowsMessage<JsonError>(AllOf(HasSubstr(file + ":"), HasSubstr("(line "))));
    EXPECT_THAT(_driver->TakeErrors(), testing::Not(testing::Contains(HasSubstr("Unhandled exception"))));
    Overlay(file, shipped);
}

// The start reads every list and document of the story and makes each of its templates once, 870,000 characters of
// content: done in one block between two frames, that held the loader still for 45 to 69 ms here. It is done a share
// of each frame while the loader moves, beside the rest of the start and behind its first curtain.
TEST_F(StartUp, TheStartChecksTheContentAShareOfEachFrameWhileTheLoaderMoves) {
    Launch();
    const Ref<Entry::LaunchWork> work = Resolve<Entry::LaunchWork>();
    EXPECT_EQ(work->PiecesRun(), 0u) << "the launch itself checks nothing";
    const Task<> checked = work->Done();
    std::vector<size_t> pieces;
    uint64_t mostRead = 0;
    std::vector<int> percents;
    while (checked.Status() == TaskStatus::Pending) {
        ASSERT_LT(pieces.size(), 300u);
        const size_t run = work->PiecesRun();
        const uint64_t read = Json::ParsedCharacters();
        _driver->RunFrames(1);
        EXPECT_TRUE(NothingOfTheGameShows())
            << "shown before the content is checked: " << DescribeGame().State << " in frame " << pieces.size() + 1;
        if (checked.Status() == TaskStatus::Pending)
            mostRead = std::max(mostRead, Json::ParsedCharacters() - read);
        pieces.push_back(work->PiecesRun() - run);
        if (IsShown("IProgressLoaderView"))
            percents.push_back(Percent());
    }
    EXPECT_EQ(work->PiecesRun(), work->PieceCount());
    EXPECT_GT(pieces.size(), 20u);
    EXPECT_LE(std::ranges::max(pieces), 12u);
    EXPECT_LT(mostRead, 100'000u);
    ASSERT_FALSE(percents.empty());
    EXPECT_GT(percents.back(), percents.front()) << "the loader moves meanwhile";
    AwaitState("MahjongState");
}

// The checks take what the start's own work leaves of each frame, and the first curtain waits for them: a player who
// starts on the main screen waits no more frames for a Play that takes a tap than a start that checks nothing (150,
// 211 while the start waited for the checks before it went on).
TEST_F(StartUp, TheChecksHoldUpNoStartToThePlayButton) {
    for (const auto& [from, to] : {std::pair{R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)"},
                                   {R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 10000)"},
                                   {R"("ShowBubbleAdsAfterLevel": 16)", R"("ShowBubbleAdsAfterLevel": 10000)"}})
        Patch("remote/ftue_config.json", from, to);
    Launch();
    const int64_t launched = FrameTime::FrameCount();
    const Task<> checked = Resolve<Entry::LaunchWork>()->Done();
    Await("Play to take a tap", [] {
        return IsVisible("GoMahjongButton/Play") &&
               FindVisible("GoMahjongButton/Play")->GetComponent<Button>()->CanBePressed();
    });
    const int64_t frames = FrameTime::FrameCount() - launched;
    RecordProperty("frames_to_play", std::to_string(frames));
    EXPECT_EQ(checked.Status(), TaskStatus::Succeeded);
    EXPECT_LE(frames, 150);
}

// A start that ends on damaged content ends its process while the thread that prepares the random bytes may still be
// inside the TLS library: the library's clean-up at exit freed the lock that the thread held (a crash, 1 start in 200),
// or the exit waited for the thread while it waited on that lock (a hang). Each start ends the same way.
TEST_F(StartUp, AStartThatEndsOnDamagedContentEndsTheSameWayEveryTime) {
    const std::string file = "story/marks/story_views.config.json";
    std::string damaged = Assets::ReadText(file);
    damaged.insert(damaged.find('"') + 1, "\xff");
    Overlay(file, damaged);
    const Files::TemporaryFolder folder;
    const std::string log = (folder.Path() / "log").string();
    setenv("GAME_PROCESS_LOG", log.c_str(), 1);
    constexpr int Starts = 100;
    for (int start = 0; start < Starts; ++start) {
        const Files::TemporaryFolder data;
        GameProcess game(data.Path(), OverlayFolder());
        game.Send("wait 60\n");
        const std::optional<int> status = game.AwaitEnd(std::chrono::seconds(120));
        ASSERT_TRUE(status) << "start " << start << " hangs on its way out";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "start " << start << " ended as " << *status;
    }
    unsetenv("GAME_PROCESS_LOG");
    const std::string written = Files::TryReadText(log).value_or("");
    int named = 0;
    for (size_t at = written.find("pelagrin-drive: " + file + ":"); at != std::string::npos;
         at = written.find("pelagrin-drive: " + file + ":", at + 1))
        ++named;
    EXPECT_EQ(named, Starts) << written.substr(0, 4000);
    EXPECT_THAT(written, testing::Not(HasSubstr("Sanitizer"))) << written.substr(0, 4000);
}

// A fault found in a later frame ends the start there, before anything of the game shows, and the start stays ended.
TEST_F(StartUp, AFaultThatTheChecksFindInALaterFrameEndsTheStartThere) {
    const auto namesTheFile = testing::Throws<std::exception>(
        testing::Property(&std::exception::what, HasSubstr("story/roadmap/row.template.json:")));
    Patch("story/roadmap/row.template.json", R"(["Slot0", "Slot1"])", R"(["Slot0", "Slot9"])");
    Launch();
    const int64_t launched = FrameTime::FrameCount();
    EXPECT_THAT([&] { _driver->Wait(10); }, namesTheFile);
    EXPECT_GT(FrameTime::FrameCount(), launched + 10);
    EXPECT_TRUE(NothingOfTheGameShows());
    EXPECT_THAT([&] { _driver->RunFrames(1); }, namesTheFile);
    EXPECT_THAT(_driver->Run("wait 1").At("error").AsString(), HasSubstr("story/roadmap/row.template.json:"));
}

// Content that an earlier run downloaded is taken up only once the checks are through, so that they read what shipped:
// a story template that a download replaced, damaged, is left to the story, which meets it when the stage opens.
TEST_F(StartUp, TheChecksReadWhatShippedWhereADownloadReplacedIt) {
    const std::string file = "story/roadmap/row.template.json";
    const std::string slots = R"(["Slot0", "Slot1"])";
    std::string damaged = Assets::ReadText(file);
    damaged.replace(damaged.find(slots), slots.size(), R"(["Slot0", "Slot9"])");
    const Files::TemporaryFolder data;
    Files::WriteText(data.Path() / "content/files" / file, damaged);
    Start({.Data = data.Path(), .Overlay = OverlayFolder()});
    const Task<> checked = Resolve<Entry::LaunchWork>()->Done();
    Await("the start's checks", [&] { return checked.Status() != TaskStatus::Pending; });
    EXPECT_EQ(checked.Status(), TaskStatus::Succeeded);
    AwaitState("MahjongState");
    EXPECT_EQ(Assets::ReadText(file), damaged) << "the download is taken up after the checks";
    _driver.reset();
}

TEST_F(StartUp, ADeliveredDocumentThatBreaksItsRulesGivesWayToTheShippedOne) {
    struct Case {
        std::string StartCoins;
        std::string Multiplier;
        std::string FtueFault;
        std::string MultiplierFault;
    };
    // A number written as text is held to the same range as the number.
    const Case cases[] = {
        {"-5", R"({"NormalLevel": -2, "HardLevel": 2, "SuperHardLevel": 3})", "-5", "outside 1 to 100"},
        {"", R"({"NormalLevel": 1, "HardLevel": 2})", "no \"", "no \"SuperHardLevel\""},
        {R"("-5000")", R"({"NormalLevel": "-2", "HardLevel": 2, "SuperHardLevel": 3})", "-5000", "outside 1 to 100"},
        {R"("2000000000")", R"({"NormalLevel": "1", "HardLevel": "200", "SuperHardLevel": 3})", "2000000000",
         "\"HardLevel\" is 200"},
    };
    for (const auto& [startCoins, multiplier, ftueFault, multiplierFault] : cases) {
        SCOPED_TRACE(startCoins);
        std::string delivered = Assets::ReadText("remote/ftue_config.json");
        delivered.replace(delivered.find(R"("StartCoins": 3000)"), 18, R"("StartCoins": )" + startCoins);
        Overlay("remote/delivered/ftue_config.json", startCoins.empty() ? "{}" : delivered);
        Overlay("remote/delivered/multiplier_config.json", multiplier);
        Boot();
        EXPECT_EQ(Resolve<ICoinProgress>()->GetCoins(), 3000);
        EXPECT_EQ(Resolve<Mahjong::API::IMultiplierConfigService>()->NormalLevel(), 1);
        // A document is read, and refused, when it is first asked for.
        EXPECT_THAT(_driver->TakeErrors(),
                    ElementsAre(AllOf(HasSubstr("\"ftue_config\""), HasSubstr(ftueFault)),
                                AllOf(HasSubstr("\"multiplier_config\""), HasSubstr(multiplierFault))));
    }
}

// The calendar's and the mega booster's documents may leave out their lists, which are then empty: the shipped calendar
// without "EventList" left the start on its loader for good, and a delivered one was refused whole, and its weekly
// slots with it. A totem without its settings is not built, and is off.
TEST_F(StartUp, ADocumentThatLeavesOutAListReadsItAsAnEmptyOne) {
    const std::string calendar = "remote/event_calendar_data.json";
    const std::string totem = "remote/mega_booster_config.json";
    const auto without = [](const std::string& file, std::initializer_list<std::string_view> members) {
        Json document = Json::Parse(Assets::ReadText(file));
        std::erase_if(document.Members(), [&](const Json::Member& each) { return Contains(members, each.first); });
        return document.Dump(true);
    };
    const auto documents = [] { return Resolve<Core::Services::INorvaConfigService>(); };
    const std::string shippedCalendar = Assets::ReadText(calendar);
    const std::string shippedTotem = Assets::ReadText(totem);
    Overlay(calendar, without(calendar, {"EventList"}));
    Overlay(totem, without(totem, {"ConfigItems"}));
    Boot();
    EXPECT_TRUE(documents()->GetEventCalendarConfigContainer().EventList.empty());
    EXPECT_FALSE(documents()->GetEventCalendarConfigContainer().EventSoloList.empty());
    EXPECT_TRUE(documents()->GetMegaBoostersConfig().ConfigItems.empty());
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());

    Overlay(calendar, shippedCalendar);
    Overlay(totem, shippedTotem);
    Json delivered = Json::Parse(without(calendar, {"EventList"}));
    delivered.Set("EventCompetitionData", Json::Array());
    Overlay("remote/delivered/event_calendar_data.json", delivered.Dump(true));
    Overlay("remote/delivered/mega_booster_config.json", without(totem, {"ConfigItems"}));
    Boot();
    EXPECT_TRUE(documents()->GetEventCalendarConfigContainer().EventCompetitionData.empty()) << "the delivered one";
    EXPECT_EQ(documents()->GetEventCalendarConfigContainer().EventSoloList.size(),
              Json::Parse(shippedCalendar).At("EventSoloList").Items().size());
    EXPECT_TRUE(documents()->GetMegaBoostersConfig().ConfigItems.empty());
    EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
}

TEST_F(StartUp, ADamagedStoryAssetFallsBackOnTheLocalOne) {
    Overlay("story/spare_roadmap.config.json", Assets::ReadText("story/roadmap.config.json"));
    Patch("story/story_assets.config.json", R"("story/roadmap")", R"("story/spare_roadmap")");
    Overlay("story/roadmap.config.json", R"({"$type": "RoadmapAsset", "Roadmap": 7})");
    Boot();
    EXPECT_THAT(_driver->TakeErrors(), ElementsAre(HasSubstr("[Default] Story remote configs is null: ")));
    EXPECT_TRUE(Core::Services::StoryData::RoadmapAsset);
}

TEST_F(StartUp, ASessionThatFailsLeadsToTheMainScreenAndBlocksNoLaterEntry) {
    Overlay("puzzle/board/opening.config.json", R"({"$type": "NoSuchClass"})");
    BootToGameState();
    for (int entry = 0; entry < 2; ++entry) {
        FSM::GoMahjong(StateMachine(), {Make<Mahjong::API::SessionPayload>()});
        _driver->Wait(2);
        EXPECT_THAT(_driver->TakeErrors(), testing::Contains(HasSubstr("The level could not be played")));
        EXPECT_EQ(DescribeGame().State, "GameState");
    }
}

// A level whose views could not be made had taken its heart as it started: a player who tapped Play saw a heart go at
// each tap, and never a level. A level that could not be played costs none.
TEST_F(StartUp, ALevelThatCouldNotBePlayedCostsNoHeart) {
    Patch("puzzle/ui/views.config.json", R"({"type": "ILevelTitleView", "template": "puzzle/ui/hud/level_title"},)",
          "");
    BootToGameState();
    const auto hearts = [] { return Resolve<IHealthProgress>()->GetHealthStatus(false).Hearts; };
    const int before = hearts();
    ASSERT_GT(before, 0);
    int changes = 0;
    const Ref<Object> listener = Make<Object>();
    StateMachine()->OnChangeState.Subscribe(listener.Get(), [&] { ++changes; });
    for (int entry = 0; entry < 3; ++entry) {
        FSM::GoMahjong(StateMachine(), {Make<Mahjong::API::SessionPayload>()});
        Await("the level to fail", [&] { return changes == 2 * (entry + 1) && DescribeGame().State == "GameState"; });
        EXPECT_THAT(_driver->TakeErrors(), testing::Contains(HasSubstr("The level could not be played")));
        EXPECT_EQ(hearts(), before) << "after Play " << entry + 1;
    }
}

TEST_F(StartUp, ANewPlayerPlaysOnUntilLeavingAndFromThenOnStartsOnTheMainScreen) {
    Boot();
    const auto musicStarts = MusicStarts();
    int changes = 0;
    Ref<Object> listener = Make<Object>();
    StateMachine()->OnChangeState.Subscribe(listener.Get(), [&] { ++changes; });
    ASSERT_EQ(Do("play").At("result").AsString(), "won");
    AwaitVisible("WinScreen/Continue");
    _driver->Wait(4);
    _driver->Tap("WinScreen/Continue");
    _driver->Wait(5);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Resolve<Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->LevelID(), 1);

    for (const char* button : {"Gear", "SettingsColumn/Exit"}) {
        _driver->Tap(button);
        _driver->Wait(1);
    }
    if (IsVisible("ExitPopup/Leave"))
        _driver->Tap("ExitPopup/Leave");
    AwaitState("GameState");
    EXPECT_FALSE(Scenes::FindFirst<Components::ICurtain>());
    EXPECT_THAT(Resolve<Mahjong::API::MahjongModel>()->SessionResults, testing::SizeIs(2));
    _driver->Wait(2);
    EXPECT_EQ(MusicStarts(), musicStarts) << "the music goes on from screen to screen";
    AwaitView("IMainScreenView");

    _driver->Restart();
    AwaitState("LoaderState");
    AwaitView("IMainScreenView");
    _driver->Wait(3);
    EXPECT_EQ(DescribeGame().State, "GameState");
}

TEST_F(StartUp, StartingOverWithAPopupOpenReachesAWorkingGameWithOneMusicTrack) {
    Boot();
    Resolve<ICoinProgress>()->AddCoins(7, "test");
    int coins = Resolve<ICoinProgress>()->GetCoins();
    Task<> popup = Views()->Show<Popups::IUpdatePopupView>(Make<Popups::UpdatePopupViewInput>(true));
    _driver->Wait(1);

    FSM::GoInitialization(StateMachine(), {.Reinitialize = true});
    _driver->Wait(0.6);
    EXPECT_TRUE(IsVisible("Flight/Plane"));
    AwaitState("MahjongState");
    AwaitOpenCurtain();
    _driver->Wait(5);

    EXPECT_EQ(popup.Status(), TaskStatus::Cancelled);
    EXPECT_FALSE(IsVisible("UpdatePopup"));
    EXPECT_FALSE(Do("board").At("tiles").Items().empty());
    EXPECT_TRUE(Resolve<Core::SoundSystem::ISoundService>()->IsMusicPlayed());
    EXPECT_THAT(Scenes::FindAll<Core::SoundSystem::ISoundController>(), testing::SizeIs(1));
    EXPECT_EQ(Resolve<ICoinProgress>()->GetCoins(), coins);

    StartOver(true);
    EXPECT_EQ(Resolve<ICoinProgress>()->GetCoins(), coins - 7) << "a cleared save is a new player's";
}

TEST_F(StartUp, BootstrapStepsRunOneAfterAnotherByTheirOrder) {
    struct Step : Core::FSM::IBootstrap {
        Step(int order, char name, std::string* log) : Rank(order), Name(name), Log(log) {}
        int Order() const override { return Rank; }
        Task<> InitializeAsync() override {
            *Log += Name;
            co_await NextFrame();
            *Log += '.';
        }
        int Rank;
        char Name;
        std::string* Log;
    };
    std::string log;
    Boot();
    for (auto [order, name] : {std::pair(3, 'b'), {3, 'c'}, {INT32_MIN, 'a'}})
        Entry::GlobalEntry::GlobalContainer()->Bind<Step>(order, name, &log);
    StartOver();
    EXPECT_EQ(log, "a.b.c.");
}

TEST_F(StartUp, StartingOverFromTheMenuLeadsToAFreshMainScreenAndLeaksNothing) {
    BootToGameState();
    auto startOverAndCount = [this] {
        _driver->Tap("Bar/Settings");
        _driver->Wait(1);
        EXPECT_TRUE(IsShown("IMenuPopupView"));
        FSM::GoInitialization(StateMachine(), {.Reinitialize = true});
        AwaitState("GameState");
        _driver->Wait(5);
        EXPECT_FALSE(IsVisible("Drawer/Paper"));
        return std::pair(Object::LiveCount(), LiveTaskCount());
    };
    auto afterFirst = startOverAndCount();
    startOverAndCount();
    EXPECT_EQ(startOverAndCount(), afterFirst);
    _driver->Tap("GoMahjongButton/Play");
    AwaitState("MahjongState");
}

TEST_F(StartUp, StartingOverTwentyTimesLeaksNothing) {
    Boot();
    auto startOverAndCount = [this] {
        StartOver();
        _driver->Wait(4);
        return std::pair(Object::LiveCount(), LiveTaskCount());
    };
    auto afterFirst = startOverAndCount();
    for (int round = 2; round < 20; ++round)
        StartOver();
    EXPECT_EQ(startOverAndCount(), afterFirst);
}

}
}
