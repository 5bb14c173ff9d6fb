/*
 * Steers a running program with one-line text commands and checks the JSON answers. One fixture
 * spawns a small form, taps and types in it, restarts, and feeds the driver commands that must
 * fail. A plain test compares the frame times that FrameRecord keeps with a full list of the same
 * times. The last fixture boots the whole game and restarts it, to see which settings of the
 * simulated phone last.
 */
#include "driver/driver.h"
#include "engine/render/bitmap.h"
#include "platform/desktop/desktop_accelerometer.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/platform_installer.h"
#include "support/shell_scenario.h"

#include <sys/stat.h>

namespace Pelagrin {
namespace {

using testing::HasSubstr;

class DriverTest : public Scenario {
protected:
    // The template is written before Start is given the folder that holds it. Open calls SetActive
    // on Popup with true and the popup's Close calls it with false, so these two buttons are all
    // that the form needs to show and hide its panel.
    DriverTest() {
        Files::WriteText(_overlay.Path() / "form.template.json", R"({"anchor": "stretch", "children": [
            {"name": "Open", "template": "ui/kit/button", "Button": {"onClick": {"call": "Popup:Node.SetActive", "with": true}}},
            {"name": "Popup", "template": "ui/kit/popup", "active": false, "Animation": {"PlayOnAwake": true}, "overrides": {
                "Close": {"Button": {"onClick": {"call": "Popup:Node.SetActive", "with": false}}},
                "Panel": {"children": [{"name": "Name", "template": "ui/kit/text_field"}]}}}]})");
        Start({.Start = DriverOptions::Program::Nothing, .Overlay = _overlay.Path(), .Size = {540, 960}});
    }

    // Goes to Run directly and reads the `error` member of the answer, so it suits commands that
    // are expected to be refused.
    std::string ErrorOf(std::string_view command) { return _driver->Run(command).At("error").AsString(); }

    Files::TemporaryFolder _overlay;
};

TEST_F(DriverTest, WorksASceneByRealInput) {
    Do("spawn form");
    EXPECT_EQ(Do("tree form/Open").At("nodes").Items().front().Dump(),
              R"({"path":"Stage/form/Open","rect":[140,440,260,80],"text":"","tappable":true})");
    // Close exists, but it sits under the inactive Popup.
    EXPECT_THAT(ErrorOf("tap Close"), HasSubstr("nothing on the screen"));

    // The centre of Open, from the rect above: 140 + 260 / 2 = 270 and 440 + 80 / 2 = 480. Once
    // the popup is up it covers that point, so the next tap by name is refused rather than landing
    // on the popup.
    Do("tap 270 480");
    Do("wait 0.5");
    EXPECT_THAT(ErrorOf("tap Open"), HasSubstr("would land on"));
    Do("tap Popup/Name");
    Do("type Old Salt");
    EXPECT_EQ(TextOf("Name/Label"), "Old Salt");

    const std::string shot = _overlay.Path() / "shot.png";
    Do("shot " + shot);
    EXPECT_GT(Bitmap::ReadPng(shot).At(270, 600)[0], 240) << "the cream panel";
    EXPECT_LT(Bitmap::ReadPng(shot).At(270, 50)[2], 120) << "the dimmed sea";

    Do("tap Close");
    EXPECT_FALSE(IsVisible("Panel"));
}

TEST_F(DriverTest, KeepsTheSaveAndTheDateOverARestart) {
    // The exact comparison below works only because the game's clock moves with the driver's
    // commands and not with real time.
    const DateTime start = Clock::UtcNow();
    Do("pref coins 12");
    Do(R"(pref model {"a": 1})");
    Do("wait 2");
    Do("clock 3600");
    Do("restart");

    EXPECT_EQ(Do("pref coins").At("value"), Json(12));
    EXPECT_EQ(Do("pref model").At("value"), Json(R"({"a": 1})"));
    EXPECT_TRUE(Do("pref absent").At("value").IsNull());
    // The 2 seconds of `wait 2` and the 3600 of `clock 3600` make 1:00:02; the restart adds
    // nothing.
    EXPECT_EQ(Clock::UtcNow() - start, TimeSpan(1, 0, 2));
    // Two seconds at 60 frames each: the jump of the clock runs no frames, and the restart does
    // not set the count back.
    EXPECT_EQ(Do("stats").At("frames"), Json(120));
}

TEST_F(DriverTest, ReportsFaultyCommandsAndLoggedErrors) {
    // In turn: an unknown word, a missing argument, one that is no number, too few numbers, a
    // template that does not exist and a folder that cannot be written to.
    for (const char* command :
         {"dance", "wait", "wait soon", "drag 1 2 3", "spawn nothing", "shot /no/such/folder.png"})
        EXPECT_FALSE(_driver->Run(command).At("ok").AsBool()) << command;
    Files::WriteText(_overlay.Path() / "cut.json", R"({"Stages": [)");
    EXPECT_THAT(ErrorOf("level cut.json"), HasSubstr("cut.json:"));
    // What is no ordinary file is refused before it is read, as the assets refuse it: a device reads without end, and
    // a pipe that nobody writes to waits for ever.
    const std::filesystem::path zero = _overlay.Path() / "zero.json", pipe = _overlay.Path() / "pipe.json";
    std::filesystem::create_symlink("/dev/zero", zero);
    // An assertion, because without the pipe the loop below would be testing a missing file
    // instead.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::filesystem::path& file : {zero, pipe})
        EXPECT_THAT(ErrorOf("level " + file.string()), HasSubstr(file.string() + ": not an ordinary file")) << file;
    Diagnostics::Error("Overboard");
    // Reading the state also empties the list of errors, which is why the same command gives an
    // empty array the second time.
    EXPECT_EQ(Do("state").At("errors"), Json::Array({"Overboard"}));
    EXPECT_EQ(Do("state").At("errors"), Json::Array());
}

}
}

namespace Pelagrin {
namespace {

// A long run that never asks for `stats` keeps the frame times of a few minutes, not of every frame it ran.
TEST(FrameRecordTest, ALongRunStaysInItsRoomCountsEveryFrameAndKeepsItsSlowest) {
    // Slowest is the index of the one slow frame. It comes near the start in two runs and near the
    // end in the longest, so neither early nor late frames may lose it when the record is thinned.
    struct Case {
        std::int64_t Frames;
        std::int64_t Slowest;
    };
    for (const Case& run :
         {Case{1000, 7}, Case{std::int64_t{FrameRecord::Room} * 5 + 3, 1}, Case{1'000'003, 999'999}}) {
        FrameRecord record;
        std::vector<double> all;
        // Times spread over 0 to 100 ms, with one slow frame of a second.
        std::uint64_t state = 1;
        for (std::int64_t frame = 0; frame < run.Frames; ++frame) {
            // A linear congruential generator with a fixed seed, so each run sees the same times.
            // The product wraps modulo 2 to the 64th, which is well defined for unsigned numbers.
            state = state * 6364136223846793005U + 1442695040888963407U;
            // The shift drops the low bits, the least random ones of such a generator. What is
            // left gives 0.00 to 99.99, so the 1000.0 is the single largest value.
            all.push_back(frame == run.Slowest ? 1000.0 : static_cast<double>((state >> 33) % 10000) / 100);
            record.Add(all.back());
        }
        // Count is read before Take, since Take empties the record and sets the count to zero.
        EXPECT_EQ(record.Count(), run.Frames);
        std::vector<double> kept = record.Take();
        EXPECT_LE(kept.size(), FrameRecord::Room) << run.Frames;
        std::ranges::sort(kept);
        std::ranges::sort(all);
        EXPECT_EQ(kept.back(), 1000.0) << run.Frames;
        // Both lists are sorted, and a rank scales with the length of each: of 1000 times,
        // percentile 50 is index 999 * 50 / 100 = 499 and percentile 99 is index 989. The kept
        // times may be fewer, hence the tolerance of 1 ms.
        for (const size_t rank : {50, 99})
            EXPECT_NEAR(kept[(kept.size() - 1) * rank / 100], all[(all.size() - 1) * rank / 100], 1.0)
                << run.Frames << " frames, percentile " << rank;
        EXPECT_EQ(record.Count(), 0);
        EXPECT_TRUE(record.Take().empty()) << "It starts again empty.";
    }
}

}
}

namespace Pelagrin::Game {
namespace {

using testing::Contains;
using testing::HasSubstr;

class DriverPhone : public ShellScenario {
protected:
    /// The game started over by the driver's command, back on the main screen.
    void RestartBy(std::string_view command) {
        Do(command);
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(1);
    }
    /// Buys as a screen does, and tells whether the store's own dialog asks for the purchase.
    bool StoreAsksToBuy(const std::string& product) {
        // Either view ends the wait, so a refused purchase does not run into the time limit.
        // Whichever view came up is left open for the caller to deal with.
        Do("buy " + product);
        Await("an answer to the purchase",
              [] { return IsShown("IStoreDialogView") || IsShown("IPurchaseResultPopupView"); });
        return IsShown("IStoreDialogView");
    }
};

// A phone keeps its settings when the game starts over: what the driver told its phone holds after the driver's
// restart, and only a settings file put in place, which stands for another phone, is read anew.
TEST_F(DriverPhone, KeepsWhatItWasToldOverARestart) {
    BootToGameState();
    for (const char* told : {"network off", "store failstart 1", "notifications answer Denied",
                             "notifications release 12", "accelerometer 0.5 0 -1"})
        Do(told);
    RestartBy("restart");
    EXPECT_EQ(Do("network").At("online"), Json(false));
    const std::vector<std::string> errors = _driver->TakeErrors();
    EXPECT_THAT(errors, Contains(HasSubstr("IAP module init failure, error: PurchasingUnavailable")))
        << "the store fails its start";
    EXPECT_THAT(errors, Contains(HasSubstr("IAP Init failure, reason: PurchasingUnavailable")))
        << "and hears the game's error back";
    // Looked up after the restart, so the checks read the object that the restarted game uses.
    const auto notifications = Platform::Get<Platform::ILocalNotifications>().As<Platform::DesktopNotifications>();
    EXPECT_EQ(notifications->Answer, Platform::NotificationPermissionStatus::Denied);
    EXPECT_EQ(notifications->AndroidRelease(), "12");
    EXPECT_EQ(Platform::Get<Platform::IAccelerometer>()->Acceleration(), Vec3(0.5f, 0, -1));

    for (const char* told : {"network on", "store failstart 0", "store unavailable coins_1000.1"})
        Do(told);
    RestartBy("restart device 600");
    EXPECT_FALSE(StoreAsksToBuy("coins_1000.1"));
    _driver->Wait(0.6);
    EXPECT_EQ(TextOf("PurchaseResultPopup/Panel/Ribbon/Title"), "Not available");
    Do("tap PurchaseResultPopup/Close");
    EXPECT_EQ(Do("network").At("online"), Json(true));

    // The file gets the very text it already had: putting it in place is enough for the next
    // restart to forget what the driver told the phone, even with no setting changed.
    _driver->OverlayFile("platform/settings.json", Assets::ReadText("platform/settings.json"));
    RestartBy("restart");
    EXPECT_TRUE(StoreAsksToBuy("coins_1000.1")) << "another phone's store has the product";
    EXPECT_EQ(Platform::Get<Platform::IAccelerometer>()->Acceleration(), Platform::DesktopAccelerometer::AtRest)
        << "and another phone lies at rest";
}

}
}
