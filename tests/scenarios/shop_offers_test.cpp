#include "core/services/settings_progress.h"
#include "core/solo/solo_thread.h"
#include "driver/puzzle_access.h"
#include "engine/audio/audio.h"
#include "engine/clips/animation.h"
#include "engine/render/pixel_space.h"
#include "engine/render/screen.h"
#include "engine/scene/scenes.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/track_entry.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/shop_progress.h"
#include "game/features/shop/daily_shop_reward.h"
#include "game/features/shop/features/chain_offer/chain_offer.h"
#include "game/features/shop/shop_config.h"
#include "game/features/shop/shop_service.h"
#include "platform/desktop/desktop_device.h"
#include "platform/desktop/desktop_store.h"
#include "platform/platform_installer.h"
#include "puzzle/api/progress.h"
#include "runtime/preferences.h"
#include "runtime/strings.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game::Features::Shop {
namespace {

class ShopOffers : public MainScreenScenario {
protected:
    /// The main screen, over a start-up configuration with these passages changed.
    void OpenMainScreenWith(std::vector<std::pair<std::string, std::string>> changes) {
        changes.emplace_back(R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
        Assets::SetOverlay({});
        std::string text = Assets::ReadText("remote/ftue_config.json");
        for (const auto& [from, to] : changes)
            text.replace(text.find(from), from.size(), to);
        Overlay("remote/ftue_config.json", text);
        Launch();
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(1);
        AwaitUnlocked();
    }
    static int Coins() { return Resolve<ProgressSystem::ICoinProgress>()->GetCoins(); }
    /// Where a text's letters stand, in the canvas's space, with y up.
    static Rect Ink(const std::string& path) {
        const Handle<Text> text = FindVisible(path)->GetComponent<Text>();
        return PixelSpaceOf(text->GetNode()).Bounds(text->RebuildLayout().Bounds);
    }
    static void BuyInTheStore() { Resolve<Platform::PlatformSettings>()->Store.Answer = Platform::StoreAnswer::Buy; }
    /// Starts again at that level, so that the main screen runs its steps after a level.
    void RestartAtLevel(int number) {
        SetLevelNumber(number);
        _driver->Wait(0.5);
        _driver->Restart();
        AwaitState("GameState");
        _driver->Wait(2);
    }
    void StartLevelNumber(int number) {
        for (::Mahjong::API::TutorialTypes tutorial : EnumValues<::Mahjong::API::TutorialTypes>())
            Resolve<::Mahjong::API::IMahjongProgress>()->MarkTutorialViewed(tutorial);
        SetLevelNumber(number);
        _driver->Tap("GoMahjongButton/Play");
        Await("the level", [] { return PuzzleResult() && !TilesOnField().empty(); });
        _driver->Wait(3);
    }
    void ConfirmPurchase() {
        AwaitView("IPurchaseResultPopupView");
        _driver->Wait(0.6);
        EXPECT_EQ(TextOf("PurchaseResultPopup/Title"), "Thank you!");
        TapAndWait("PurchaseResultPopup/Ok");
    }
};

TEST_F(ShopOffers, TheDailyRewardIsClaimedInTheShopAndTheNextOneCountsDown) {
    OpenMainScreen();
    SetLevelNumber(20);
    _driver->Wait(0.5);
    TapAndWait("Bar/Coins");
    _driver->Drag({540, 1500}, {540, 500});
    _driver->Wait(1);
    ASSERT_TRUE(IsVisible("DailyReward/Free"));
    EXPECT_EQ(TextOf("DailyReward/Band/Counter"), "Daily 1/3");
    EXPECT_FALSE(IsVisible("ShopScreen/coins_6000.1")) << "the daily reward takes its place";
    const int before = Coins();
    TapAndWait("DailyReward/Free");
    EXPECT_EQ(Coins(), before + 50);
    EXPECT_EQ(TextOf("DailyReward/Band/Counter"), "Daily 2/3");
    EXPECT_TRUE(IsVisible("DailyReward/Timer"));
    EXPECT_FALSE(IsVisible("DailyReward/Ad"));
    _driver->Wait(2);
    EXPECT_EQ(TextOf("Wallet/Label"), std::to_string(before + 50)) << "the coins fly to the shop's own counter";

    // A second tap pays nothing: the item shows the reward that waits.
    TapAndWait("ShopScreen/Close");
    EXPECT_EQ(StatusBar()->CoinView()->GetCounter(), before + 50)
        << "the status bar that lay under the shop shows them once it has gone";
    Do("clock 1830");
    TapAndWait("Bar/Coins");
    _driver->Drag({540, 1500}, {540, 500});
    _driver->Wait(1);
    EXPECT_TRUE(IsVisible("DailyReward/Ad")) << "its cooldown has passed";
    _driver->Tap("ShowMore/Button");
    _driver->Wait(1);
    EXPECT_FALSE(IsVisible("ShopScreen/DailyReward/Ad") && IsVisible("CoinPacks/DailyReward"));
    for (int drag = 0; drag < 4; ++drag) {
        _driver->Drag({540, 1500}, {540, 300});
        _driver->Wait(0.6);
    }
    EXPECT_EQ(TextOf("DailyRewards/Band/Title"), "Daily gifts");
    EXPECT_EQ(TextOf("DailyRewards/Items/First/Band/Counter"), "1/3");
    EXPECT_TRUE(IsVisible("DailyRewards/Items/First/Claimed"));
    EXPECT_TRUE(IsVisible("DailyRewards/Items/Third/Locked"));
    _driver->TakeErrors();

    // The next local day starts again at 1/3.
    TapAndWait("ShopScreen/Close");
    Do("clock 86400");
    _driver->Wait(1.5);
    TapAndWait("Bar/Coins");
    _driver->Drag({540, 1500}, {540, 500});
    _driver->Wait(1);
    EXPECT_EQ(TextOf("DailyReward/Band/Counter"), "Daily 1/3");
    EXPECT_TRUE(IsVisible("DailyReward/Free"));
}

TEST_F(ShopOffers, TheStarterPackComesAfterALossAndIsGoneOnceBought) {
    OpenMainScreen();
    Resolve<IShopConfig>()->SaveLastSessionResult(2, 0, 1);
    RestartAtLevel(20);
    AwaitVisible("StarterPack/Buy");
    _driver->Wait(0.6);
    _driver->Shot(testing::TempDir() + "starter_pack.png");
    EXPECT_EQ(TextOf("StarterPack/Stock/Label"), "Left 1/1");
    EXPECT_EQ(TextOf("StarterPack/Buy/Label"), "$2.99");
    // Three days, of which the first second may have gone.
    EXPECT_THAT(TextOf("StarterPack/Timer/Label"),
                testing::AnyOf(testing::HasSubstr("03d"), testing::HasSubstr("02d 23h")));
    TapAndWait("StarterPack/Close");
    _driver->Wait(1);
    ASSERT_TRUE(IsVisible("StarterPackButton"));

    const int before = Coins();
    BuyInTheStore();
    TapAndWait("StarterPackButton");
    AwaitVisible("StarterPack/Buy");
    _driver->Wait(0.6);
    _driver->Tap("StarterPack/Buy");
    ConfirmPurchase();
    _driver->Wait(3);
    EXPECT_EQ(Coins(), before + 3000);
    EXPECT_FALSE(IsShown("IGoStarterPackButtonView"));

    _driver->Restart();
    AwaitState("GameState");
    _driver->Wait(3);
    EXPECT_FALSE(IsShown("IGoStarterPackButtonView"));
    EXPECT_FALSE(IsVisible("StarterPack/Buy"));
    _driver->TakeErrors();
}

TEST_F(ShopOffers, TheLuckyCouponOpensTheShopWithMoreCoinsUntilAPurchaseUsesIt) {
    Patch("remote/competition_events_config.json", R"("IsFeatureEnabled": true)", R"("IsFeatureEnabled": false)");
    OpenMainScreenWith(
        {{R"("StartStarterPackAfterLevelLoose": 17)", R"("StartStarterPackAfterLevelLoose": 170)"},
         {R"("EndStarterPackAfterLevelLoose": 60)", R"("EndStarterPackAfterLevelLoose": 600)"},
         {R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [])"},
         // The events' popups and the calendar, which open by themselves at this level, stay out of the way.
         {R"("ShowSoloBasicEventAfterLevel": 26)", R"("ShowSoloBasicEventAfterLevel": 260)"},
         {R"("ShowDailyRewardAfterLevel": 13)", R"("ShowDailyRewardAfterLevel": 10000)"},
         {R"("ShowBubbleAdsAfterLevel": 16)", R"("ShowBubbleAdsAfterLevel": 10000)"}});
    RestartAtLevel(40);
    AwaitVisible("LuckyCoupon/Claim");
    _driver->Wait(0.6);
    EXPECT_THAT(TextOf("LuckyCoupon/Timer/Label"),
                testing::AnyOf(testing::HasSubstr("01h"), testing::HasSubstr("59m 5")));
    TapAndWait("LuckyCoupon/Claim");
    AwaitVisible("ShopScreen");
    _driver->Wait(1);
    EXPECT_TRUE(IsVisible("ShopScreen/Discount/Timer"));
    // The banner's words keep clear of the coupon and of the clock.
    std::map<std::string, Rect> banner;
    for (const VisibleNode& node : VisibleNodes()) {
        for (const char* part : {"Discount/Label", "Discount/Coupon", "Discount/Timer/Icon"}) {
            if (node.Path.ends_with(part))
                banner[part] = node.Bounds;
        }
    }
    ASSERT_EQ(banner.size(), 3u);
    EXPECT_GE(banner["Discount/Label"].X, banner["Discount/Coupon"].X + banner["Discount/Coupon"].Width);
    EXPECT_LE(banner["Discount/Label"].X + banner["Discount/Label"].Width, banner["Discount/Timer/Icon"].X);
    _driver->Drag({540, 1500}, {540, 500});
    _driver->Wait(1);
    EXPECT_EQ(TextOf("coins_1000.1/Amount"), "1500");
    EXPECT_EQ(TextOf("coins_1000.1/OldAmount"), "1000");
    // The struck amount keeps a clear gap from the new one, and from its card's title.
    for (const char* deal : {"pack_big.1", "coins_1000.1", "coins_2750.1"}) {
        const std::string amount =
            std::string(deal) + (std::string_view(deal).starts_with("pack") ? "/Coins/Count" : "/Amount");
        const Rect old = Ink(std::string(deal) + "/OldAmount");
        const Rect now = Ink(amount);
        EXPECT_GE(std::max(old.X - now.Max().x, now.X - old.Max().x), 24) << deal;
        EXPECT_GE(Ink(std::string(deal) + "/Title").Y - old.Max().y, 20) << deal;
    }
    // Each amount the coupon raises shows the old one struck out inside its own pill.
    std::map<std::string, Rect> pills, strikes;
    for (const VisibleNode& node : VisibleNodes()) {
        if (node.Path.ends_with("/Coins"))
            pills[node.Path] = node.Bounds;
        else if (node.Path.ends_with("/Coins/OldAmount/Strike"))
            strikes[node.Path.substr(0, node.Path.size() - std::string_view("/OldAmount/Strike").size())] = node.Bounds;
    }
    EXPECT_FALSE(strikes.empty());
    for (const auto& [pill, strike] : strikes) {
        ASSERT_TRUE(pills.contains(pill)) << pill;
        // Its ends stop short of the pill's rounded end, a sixth of its height in.
        EXPECT_LE(strike.Max().x, pills[pill].Max().x - pills[pill].Height / 6) << pill;
    }

    const int before = Coins();
    BuyInTheStore();
    _driver->Tap("coins_1000.1/Buy");
    ConfirmPurchase();
    _driver->Wait(3);
    EXPECT_EQ(Coins(), before + 1500);
    EXPECT_FALSE(IsVisible("LuckyCouponButton")) << "the purchase used the coupon";

    TapAndWait("Bar/Coins");
    _driver->Drag({540, 1500}, {540, 500});
    _driver->Wait(1);
    EXPECT_FALSE(IsVisible("ShopScreen/Discount"));
    EXPECT_EQ(TextOf("coins_1000.1/Amount"), "1000");
    EXPECT_FALSE(IsVisible("coins_1000.1/OldAmount"));
    _driver->TakeErrors();
}

TEST_F(ShopOffers, AStruckOutAmountAlwaysStandsUnderTheCouponsBanner) {
    OpenMainScreenWith({{R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [])"}});
    SetLevelNumber(40);
    // As a record restored from the server leaves the shop: the coupon claimed, and the wait for the next one begun,
    // so that its discount cannot run.
    const auto shop = Resolve<IShopConfig>();
    shop->MarkCouponApplied();
    shop->RefreshCooldownForNextDiscount();
    _driver->Wait(0.5);
    TapAndWait("Bar/Coins");
    AwaitVisible("ShopScreen");
    _driver->Drag({540, 1500}, {540, 500});
    _driver->Wait(1);
    EXPECT_FALSE(IsVisible("ShopScreen/Discount"));
    EXPECT_FALSE(IsVisible("coins_1000.1/OldAmount"));
    EXPECT_EQ(TextOf("coins_1000.1/Amount"), "1000");
}

TEST_F(ShopOffers, TheContinuePopupOffersAPackBesideItAndATapBuysItOnce) {
    OpenMainScreen();
    StartLevelNumber(25);
    FillTheRow();
    AwaitVisible("ComebackOffer/Panel/Buy");
    _driver->Wait(1);
    _driver->Shot(testing::TempDir() + "comeback_offer.png");
    const Json tree = Do("tree Reward/Count");
    const auto& counts = tree.At("nodes").Items();
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0].At("text").AsString(), "4000") << "the coins come first";
    EXPECT_EQ(counts[2].At("text").AsString(), "x2");
    EXPECT_EQ(TextOf("ComebackOffer/Panel/Buy/Label"), "$2.99");
    EXPECT_TRUE(IsShown("ISimpleCoinWidgetView"));

    const int before = Coins();
    BuyInTheStore();
    Resolve<Platform::PlatformSettings>()->Store.LateFrames = 20;
    const Json buttons = Do("tree ComebackOffer/Panel/Buy");
    const Json button = buttons.At("nodes").Items().front().At("rect");
    const Vec2 center{button.Items()[0].AsFloat() + button.Items()[2].AsFloat() / 2,
                      button.Items()[1].AsFloat() + button.Items()[3].AsFloat() / 2};
    _driver->TapAt(center);
    _driver->RunFrames(2);
    _driver->TapAt(center);
    ConfirmPurchase();
    _driver->Wait(3);
    EXPECT_EQ(Coins(), before + 4000) << "one purchase, however many taps";
    EXPECT_EQ(Resolve<ProgressSystem::IComebackOfferProgress>()->OffersPurchasedToday(), 1);
    AwaitVisible("ContinuePopup/Panel");
    _driver->TakeErrors();
}

TEST_F(ShopOffers, TheShopOpensByItselfOnceAtEachConfiguredLevel) {
    OpenMainScreenWith({{R"("ShowShopAfterLevels": [25, 50, 75])", R"("ShowShopAfterLevels": [5, 10])"}});
    RestartAtLevel(6);
    AwaitVisible("ShopScreen");
    TapAndWait("ShopScreen/Close");
    EXPECT_FALSE(IsVisible("ShopScreen"));
    RestartAtLevel(8);
    _driver->Wait(2);
    EXPECT_FALSE(IsVisible("ShopScreen")) << "level index 7 is past 5 and short of 10";
    RestartAtLevel(12);
    AwaitVisible("ShopScreen");
    TapAndWait("ShopScreen/Close");
    _driver->TakeErrors();
}

}
}

namespace Pelagrin::Game::Features::Shop {
namespace {

class ChainOffers : public ShopOffers {
protected:
    /// A window of the chain offer that ends in an hour of the driver's clock.
    void OpenWithAWindowEndingSoon() {
        Overlay("remote/event_calendar_data.json", R"({"EventList": [
            {"EventType": 2, "EventId": "chain_a", "StartDateTime": {"Data": "2026-03-01T00:00:00"},
             "EndDateTime": {"Data": "2026-03-02T13:00:00"}},
            {"EventType": 2, "EventId": "chain_b", "StartDateTime": {"Data": "2026-03-02T14:00:00"},
             "EndDateTime": {"Data": "2036-01-01T00:00:00"}}],
            "EventSoloList": [], "EventCompetitionData": []})");
        Patch("remote/ftue_config.json", R"("ShowChainOfferAfterLevel": 40)", R"("ShowChainOfferAfterLevel": 0)");
        OpenMainScreen();
    }
    void OpenTheOffer() {
        AwaitVisible("ChainOfferButton");
        TapAndWait("ChainOfferButton");
        AwaitVisible("ChainOffer/Fit/Panel/Slots/First/Buy");
        _driver->Wait(0.6);
    }
    /// The step at the top, where the current one stands: the three places go round as steps are claimed.
    std::string TopStep() {
        std::string top;
        float topY = 1e9f;
        const Json tree = Do("tree Card");
        for (const Json& node : tree.At("nodes").Items()) {
            const std::string path = node.At("path").AsString();
            for (const char* name : {"/First", "/Second", "/Third"}) {
                if (!path.ends_with(std::string(name) + "/Card"))
                    continue;
                const float y = node.At("rect").Items()[1].AsFloat();
                if (y < topY) {
                    topY = y;
                    top = std::string("Slots") + name;
                }
            }
        }
        return top;
    }
    /// Top to bottom.
    std::vector<std::string> ButtonTexts() {
        std::vector<std::pair<float, std::string>> steps;
        const Json tree = Do("tree Buy/Label");
        for (const Json& node : tree.At("nodes").Items())
            if (node.At("path").AsString().find("/Slots/") != std::string::npos)
                steps.emplace_back(node.At("rect").Items()[1].AsFloat(), node.At("text").AsString());
        std::ranges::sort(steps);
        std::vector<std::string> texts;
        for (const auto& [y, text] : steps)
            texts.push_back(text);
        return texts;
    }
};

TEST_F(ChainOffers, ThePlacesAppearOneAfterAnotherAndTheBoxWearsItsStepsColour) {
    OpenWithAWindowEndingSoon();
    AwaitVisible("ChainOfferButton");
    _driver->Wait(1);
    _driver->Tap("ChainOfferButton");
    Await("the popup", [] { return IsVisible("ChainOffer/Fit/Panel/Slots/First/Card"); });
    auto alpha = [](const char* slot) {
        const Handle<CanvasGroup> group =
            FindVisible("ChainOffer/Fit/Panel/Slots")->Find(slot)->GetComponent<CanvasGroup>();
        return group ? group->Alpha : 1;
    };
    _driver->Wait(0.1);
    EXPECT_GT(alpha("First"), alpha("Third")) << "the third place comes last";
    _driver->Wait(1);
    for (const char* slot : {"First", "Second", "Third"})
        EXPECT_FLOAT_EQ(alpha(slot), 1) << slot;

    // Step 2 holds the pink box, which is blue; the tap on it plays the chest's own motion.
    const Handle<SkeletonAnimation> chest =
        FindVisible("Slots/Second/Rewards/Box/Chest")->GetComponent<SkeletonAnimation>();
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->GetSkeleton().PictureOf("body").Name(), "shop/chain_offer/chest/blue_body");
    EXPECT_EQ(chest->GetSkeleton().PictureOf("lid").Name(), "shop/chain_offer/chest/blue_lid");
    _driver->Tap("Slots/Second/Rewards/Box");
    _driver->Wait(0.05);
    ASSERT_TRUE(chest->State().GetCurrent(0));
    EXPECT_EQ(chest->State().GetCurrent(0)->Animation()->Name, "tap");
    _driver->Wait(1);
    EXPECT_EQ(chest->State().GetCurrent(0)->Animation()->Name, "idle");
}

// Only the box of the step at the top shines. A tap on a box plays the tap's motion and sound for the button and again
// for the gift, and the chest's own motion; its tooltip lists the rewards flagged for the chest, and none other: a box
// that holds only rewards of a step with too many to stand apart has nothing to list, and opens no empty bubble.
TEST_F(ChainOffers, TheTopBoxShinesAndATapOnABoxAnswersTwiceAndListsWhatItsChestHolds) {
    const std::string stepTwo =
        R"("chestId": "box_pink", "offerRewards": [{"type": "Coins", "amount": 1000}, {"type": "FreeLives", "amount": 60}, )";
    const std::string flagged =
        R"({"type": "Bombs", "amount": 1, "isInChest": true}, {"type": "Shuffle", "amount": 2, "isInChest": true}, {"type": "Gloves", "amount": 1, "isInChest": true}])";
    const struct {
        const char* name;
        std::string boxed;
        std::vector<std::string> listed;
    } cases[] = {
        {"as shipped", flagged, {"x1", "x2", "x1"}},
        {"five rewards apart",
         R"({"type": "Bombs", "amount": 1}, {"type": "Shuffle", "amount": 2}, {"type": "Gloves", "amount": 1}])",
         {}}};
    for (const auto& [name, boxed, listed] : cases) {
        SCOPED_TRACE(name);
        _driver.reset();
        Patch("remote/shop_config.json", stepTwo + flagged, stepTwo + boxed);
        OpenWithAWindowEndingSoon();
        OpenTheOffer();
        const auto shining = [] {
            const Handle<Animation> shine = FindVisible("Slots/Second/Rewards/Box/Shine")->GetComponent<Animation>();
            return shine && shine->IsPlaying("shine");
        };
        EXPECT_FALSE(shining()) << "step 2 waits below the top";
        EXPECT_EQ(FindAllVisible("Slots/Second/Rewards/Reward").size(), 2u);

        Resolve<Core::Services::IVibrationProgress>()->SetVibrationState(true);
        const auto& buzzes = Platform::Get<Platform::IVibrator>().As<Platform::RecordingVibrator>()->Durations;
        const size_t buzzed = buzzes.size();
        const int taps = Audio::TimesPlayed("tap_any_button");
        _driver->Tap("Slots/Second/Rewards/Box");
        _driver->Wait(0.5);
        EXPECT_EQ(buzzes.size(), buzzed + 2);
        EXPECT_EQ(Audio::TimesPlayed("tap_any_button"), taps + 2);
        std::vector<std::string> shown;
        for (int slot = 1; slot <= 6; ++slot)
            if (const std::string amount = Format("Body/Slot{0}/Amount", slot); IsVisible(amount))
                shown.push_back(TextOf(amount));
        EXPECT_EQ(shown, listed);
        EXPECT_EQ(FindAllVisible("Body/Tail").empty(), listed.empty());
        _driver->Shot(testing::TempDir() + "chain_offer_box_" + std::to_string(listed.size()) + ".png");

        Await("the tooltip to go", [] { return FindAllVisible("Body/Tail").empty(); }, 10);
        _driver->Tap("Slots/First/Buy");
        _driver->Wait(2.5);
        EXPECT_TRUE(shining()) << "step 2 has come to the top";
    }
}

// A reward's label is smaller as its text grows (a text of three letters keeps the template's size), and shines in
// the top place only. A reward that no label can show is an error, and the popup goes with it.
TEST_F(ChainOffers, ALabelShrinksAsItsTextGrowsAndShinesInTheTopPlaceOnly) {
    const std::string stepOne = R"({"id": 1, "productId": "-", "price": "Free", "chestId": "", "offerRewards": )";
    Patch(
        "remote/shop_config.json", stepOne + R"([{"type": "Coins", "amount": 100}]})",
        stepOne +
            R"([{"type": "Coins", "amount": 125000}, {"type": "Gloves", "amount": 3}, {"type": "Coins", "amount": 2500}]})");
    OpenWithAWindowEndingSoon();
    OpenTheOffer();
    std::vector<std::pair<std::string, float>> labels;
    for (const Handle<Node>& count : FindAllVisible("Slots/First/Rewards/Reward/Count")) {
        const Handle<Text> text = count->GetComponent<Text>();
        labels.emplace_back(text->GetText(), text->FontSize);
    }
    EXPECT_THAT(labels, testing::UnorderedElementsAre(testing::Pair("2500", 55), testing::Pair("x3", 55),
                                                      testing::Pair("125000", 45)));
    const auto shining = [](const std::string& slot) {
        std::vector<bool> shines;
        for (const Handle<Node>& shine : FindAllVisible(slot + "/Rewards/Reward/Shine"))
            shines.push_back(shine->GetComponent<Animation>()->IsPlaying("shine"));
        return shines;
    };
    EXPECT_THAT(shining("Slots/First"), testing::ElementsAre(true, true, true));
    EXPECT_THAT(FindAllVisible("Slots/Second/Rewards/Reward"), testing::SizeIs(2));
    EXPECT_THAT(shining("Slots/Second"), testing::Each(false)) << "step 2 waits below the top";
    _driver->Shot(testing::TempDir() + "chain_offer_labels.png");

    _driver.reset();
    Patch("remote/shop_config.json", R"({"type": "Gloves", "amount": 3})", R"({"type": "Tickets", "amount": 3})");
    OpenWithAWindowEndingSoon();
    AwaitVisible("ChainOfferButton");
    TapAndWait("ChainOfferButton");
    _driver->Wait(1);
    EXPECT_THAT(_driver->TakeErrors(),
                testing::ElementsAre(testing::HasSubstr("step 1 can't show a reward of Tickets")));
    EXPECT_FALSE(IsShown("IChainOfferView"));
    EXPECT_FALSE(IsVisible("ChainOffer/Fit/Panel"));
}

// The lowest step has as much of the panel's paper below it as lies between two steps, so that its card's edge never
// runs into the panel's frame.
TEST_F(ChainOffers, TheLowestStepStandsClearOfThePanelsFrameAtEveryShape) {
    // The panel's frame and shadow below its paper, and a step's card, in units of the layout.
    constexpr float FrameBelowPaper = 70;
    constexpr float CardHeight = 480;
    OpenWithAWindowEndingSoon();
    OpenTheOffer();
    for (const Vec2& size : {Vec2(540, 960), Vec2(1080, 2400), Vec2(1280, 720)}) {
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        Screen::SetSize(size);
        _driver->Wait(1);
        std::optional<Rect> panel;
        std::vector<Rect> cards;
        for (const VisibleNode& node : VisibleNodes()) {
            if (node.Path.ends_with("ChainOffer/Fit/Panel"))
                panel = node.Bounds;
            if (node.Path.find("ChainOffer/Fit/Panel/Slots/") != std::string::npos && node.Path.ends_with("/Card"))
                cards.push_back(node.Bounds);
        }
        ASSERT_TRUE(panel);
        ASSERT_EQ(cards.size(), 3U);
        std::ranges::sort(cards, {}, &Rect::Y);
        const float between = cards[2].Y - cards[1].Max().y;
        const float paperEnds = panel->Max().y - FrameBelowPaper * cards[2].Height / CardHeight;
        EXPECT_GE(paperEnds - cards[2].Max().y, between)
            << "the lowest card ends at " << cards[2].Max().y << " on a paper that ends at " << paperEnds;
    }
}

/// The popup may go while the store still works on a step's purchase, when its window ends: the purchase is paid all
/// the same.
TEST_F(ChainOffers, AnOfferWhoseTurnComesOnlyInALevelStaysClosed) {
    OpenWithAWindowEndingSoon();
    AwaitVisible("ChainOfferButton");
    _driver->Wait(1);
    // Something else holds the gate while the button is tapped and the player goes on to a level.
    const CompletionSource<> busy;
    Resolve<Core::Solo::ISoloThread>()->ScheduleSolo([busy](CancellationToken) { return busy.GetTask(); }, {});
    _driver->Tap("ChainOfferButton");
    _driver->Wait(0.2);
    _driver->Tap("GoMahjongButton/Play");
    Await("the level", [] { return !TakeableTiles().empty(); }, 30);
    busy.TrySet();
    _driver->Wait(3);
    EXPECT_TRUE(Scenes::FindAll<IChainOfferView>().empty());
    EXPECT_FALSE(TakeableTiles().empty());
}

TEST_F(ChainOffers, APurchaseAnsweredAfterItsPopupHasGoneIsPaidAndBreaksNothing) {
    OpenWithAWindowEndingSoon();
    OpenTheOffer();
    _driver->Tap("Slots/First/Buy");
    _driver->Wait(2.5);
    const int before = Coins();
    BuyInTheStore();
    Do("store late 180");
    _driver->Tap("Slots/Second/Buy");
    _driver->Wait(0.5);
    // The window ends under the purchase, and takes the popup with it.
    Do("clock 7200");
    ConfirmPurchase();
    _driver->Wait(3);
    EXPECT_EQ(Coins(), before + 1000);
}

// The counter stays under the popup, and counts up as the claimed coins fly to it once the popup has gone.
TEST_F(ChainOffers, ClaimedCoinsFlyToTheCounterAsThePopupCloses) {
    OpenWithAWindowEndingSoon();
    OpenTheOffer();
    const int before = Coins();
    const CoinCounterWatch watch;
    _driver->Tap("Slots/First/Buy");
    _driver->Wait(2.5);
    ASSERT_EQ(Coins(), before + 100);
    TapAndWait("ChainOffer/Fit/Panel/Close");
    _driver->Wait(3);
    EXPECT_TRUE(watch.CountedUp(before, Coins())) << testing::PrintToString(watch.Shown);
}

TEST_F(ChainOffers, StepsAreClaimedInOrderAndOwedStepsArePaidInTheNextWindow) {
    OpenWithAWindowEndingSoon();
    OpenTheOffer();
    _driver->Shot(testing::TempDir() + "chain_offer.png");
    EXPECT_EQ(ButtonTexts(), (std::vector<std::string>{"Free", "$1.99", "Free"}));
    EXPECT_TRUE(IsVisible("Slots/Second/Lock"));

    // A locked step shakes and says why.
    _driver->Tap("Slots/Third/Buy");
    _driver->Wait(0.7);
    EXPECT_TRUE(IsVisible("Slots/Third/Hint"));
    EXPECT_EQ(TextOf("Slots/Third/Hint"), "Claim the steps above first!");

    const int before = Coins();
    _driver->Tap("Slots/First/Buy");
    _driver->Wait(2.5);
    EXPECT_EQ(Coins(), before + 100);
    // Step 1 has gone round to the bottom with step 4.
    EXPECT_FALSE(IsVisible("Slots/Second/Lock")) << "step 2 is current";

    // Step 2 is bought, 3 and 4 claimed, 5 bought: the free steps 6 and 7 after it are left unclaimed.
    BuyInTheStore();
    _driver->Tap("Slots/Second/Buy");
    ConfirmPurchase();
    _driver->Wait(2.5);
    EXPECT_EQ(Coins(), before + 1100);
    for (int free = 0; free < 2; ++free) {
        _driver->Tap(TopStep() + "/Buy");
        _driver->Wait(2.5);
    }
    EXPECT_EQ(TextOf(TopStep() + "/Buy/Label"), "$2.99");
    _driver->Tap(TopStep() + "/Buy");
    ConfirmPurchase();
    _driver->Wait(2.5);
    EXPECT_EQ(TextOf(TopStep() + "/Buy/Label"), "Free");
    TapAndWait("ChainOffer/Fit/Panel/Close");
    _driver->Wait(1);

    // The window ends; in the next one the owed steps are paid once, together, and the chain starts again.
    Do("clock 7200");
    _driver->Wait(2);
    // A purchase that the store completes after the end is credited, and moves no step.
    const Ref<IChainOfferService> chain = Resolve<IChainOfferService>();
    const int late = Coins();
    chain->ClaimReward(chain->GetChainOfferItems()[7]);
    EXPECT_EQ(Coins(), late + 2500);
    EXPECT_EQ(Preferences::GetInt("last_saved_chain_offer_id"), 5);
    EXPECT_EQ(chain->GetCycledId(), 36);
    ShowAgain();
    _driver->Wait(2);
    AwaitVisible("ChainOfferButton");
    EXPECT_EQ(TextOf("ChainOfferButton/Label/Text"), "Claim");
    const int coinsBefore = Coins();
    TapAndWait("ChainOfferButton");
    AwaitView("IRewardPanelView");
    _driver->Wait(1);
    _driver->Shot(testing::TempDir() + "chain_owed.png");
    for (int tap = 0; tap < 40 && IsShown("IRewardPanelView"); ++tap) {
        _driver->TapAt({540, 300});
        _driver->Wait(0.5);
    }
    _driver->Wait(2);
    EXPECT_EQ(Coins(), coinsBefore + 150);
    OpenTheOffer();
    EXPECT_EQ(ButtonTexts(), (std::vector<std::string>{"Free", "$1.99", "Free"})) << "the chain starts at 1";
    TapAndWait("ChainOffer/Fit/Panel/Close");
    ShowAgain();
    _driver->Wait(2);
    EXPECT_TRUE(IsVisible("ChainOfferButton/Timer")) << "paid once, it counts the new window down";
    EXPECT_FALSE(IsVisible("ChainOfferButton/Label/Text"));
    _driver->TakeErrors();
}

}
}

namespace Pelagrin::Game::Features::Shop {
namespace {

// Step 4 is free and current once step 3 is claimed, so the ended window counts as owing something, though no purchase
// unlocked it: nothing is paid, and no reward panel shows an empty or made-up reward.
TEST_F(ChainOffers, AnEndedWindowThatOwesNothingShowsNoRewardAndStartsAgain) {
    OpenWithAWindowEndingSoon();
    OpenTheOffer();
    _driver->Tap("Slots/First/Buy");
    _driver->Wait(2.5);
    BuyInTheStore();
    _driver->Tap("Slots/Second/Buy");
    ConfirmPurchase();
    _driver->Wait(2.5);
    _driver->Tap(TopStep() + "/Buy");
    _driver->Wait(2.5);
    TapAndWait("ChainOffer/Fit/Panel/Close");
    _driver->Wait(1);

    Do("clock 7200");
    _driver->Wait(2);
    ShowAgain();
    _driver->Wait(2);
    AwaitVisible("ChainOfferButton");
    const int coins = Coins();
    _driver->TakeErrors();
    TapAndWait("ChainOfferButton");
    _driver->Wait(2);
    EXPECT_FALSE(IsShown("IRewardPanelView"));
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(_driver->TakeErrors(), std::vector<std::string>{});
    OpenTheOffer();
    EXPECT_EQ(ButtonTexts(), (std::vector<std::string>{"Free", "$1.99", "Free"})) << "the chain starts at 1";
}

}
}
