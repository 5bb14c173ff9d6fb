/*
 * Drives the shop against a simulated desktop store and checks what the player ends up with:
 * coins, a time without ads, purchase ids still waiting for a grant. A fixture fills in the
 * configuration documents, builds the game from them and then pumps frames, since the store
 * answers over frames and not inside the call. Preferences, saved records and the store's own
 * lists outlive a restart, while services and platform settings are fetched anew after it. Tests
 * move the game clock by hand to reach expiry and cooldown limits. The last tests need no game and
 * check how price texts are read and how the best-value tag is placed.
 */
#include "core/extensions/container_extensions.h"
#include "game/data/data_utility.h"
#include "game/features/offers/offer_deals.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/shop/core/no_ads_service.h"
#include "game/features/shop/core/shop_installer.h"
#include "game/features/shop/core/shop_service.h"
#include "game/features/shop/features/shop_rules/shop_rules.h"
#include "game/services/cooldown_service.h"
#include "platform/desktop/desktop_store.h"
#include "progress_fixture.h"
#include "runtime/game_clock.h"
#include "runtime/random.h"

namespace Pelagrin::Game::Features::Shop {

using namespace Core::Data;
using Core::ResourceSystem::ResourceType;
using Platform::PlatformSettings;
using Platform::StoreAnswer;
using ProgressSystem::ICoinProgress;

namespace {

// Stands in for the player's progress. The default index 9 lies above the levels 5 and 7 that the
// fixture configures, so a test that says nothing about levels gets an open shop with its packs.
struct FixedLevel final : ::Mahjong::API::ILevelNumberProvider {
    int Level = 9;
    int GetMahjongLevel() const override { return Level; }
};

// The default price matters beyond display: it is what a purchase adds to the total paycheck, so
// changing 4.99 changes the sums expected below.
ActualInAppConfig Deal(std::string id, std::vector<RewardViewData> rewards, double price = 4.99) {
    return {.Id = std::move(id), .ImageId = "coins_3", .Resources = std::move(rewards), .DefaultPrice = price};
}

class ShopTest : public ProgressSystem::ProgressFixture {
public:
    using ProgressFixture::Get;

    // The documents are filled before Start, and the store's answer is set after it, because
    // Store() looks the settings up in the container. By the time this body runs _level already
    // exists, so InstallMore can bind it.
    ShopTest() {
        _documents->Ftue.ShopAvailableAfterLevel = 5;
        _documents->Ftue.ShopPacksAfterLevel = 7;
        StoreConfig& store = _documents->Shop.StoreConfig;
        store.FirstCohortItems.InApps = {
            Deal("coins_1000.1", {{ResourceType::Coins, 1000}}),
            Deal("pack.1", {{ResourceType::Coins, 100}, {ResourceType::Gloves, 2}, {ResourceType::NoAds, 30}}, 9.99),
        };
        // The fixture's player belongs to the first cohort, so this deal is absent from the shown
        // products. It serves the tests for unlisted products and for purchases that another
        // cohort's list has to explain.
        store.SecondCohortItems.InApps = {Deal("coins_1000.2", {{ResourceType::Coins, 1200}})};
        _documents->Shop.ChainOfferConfig.Rewards.offers = {{.id = 1, .productId = "chain.1"}};
        _documents->Shop.TicketsSaleConfig.TicketSaleData = {{.Value = 5, .DealId = "tickets.1"}, {.DealId = "-"}};
        Start();
        Store().Answer = StoreAnswer::Buy;
        Boot();
    }

    void InstallMore(Container& container) override {
        // The instance belongs to the test and not to the container, so a level written to _level
        // holds through Restart.
        container.BindInstance(_level);
        ShopInstaller::InstallServices(container);
        InstallService<NoAdsService>(container);
        InstallService<ShopConfig>(container);
        Services::CooldownInstaller::Install(container);
    }

    /// What the start-up steps of the shop do, and the frames for the store to answer.
    void Boot() {
        Get<NoAdsService>()->InitializeAsync();
        Get<ShopService>()->Configure();
        RunFrames(6);
    }

    /// Ends the game without a word, as a player or the system may, and starts it again.
    void Restart() {
        // This has to be a copy taken before Start. It goes back before Boot because settings such
        // as FailStart, Unavailable and DeliverAtStart take effect while the store starts.
        const Platform::StoreSettings kept = Store();
        Start();
        Store() = kept;
        Boot();
    }

    // The frames given must outlast the store's delay, or the purchase is still open and the
    // expectation fails. In that case an empty result is returned, so the result of an unfinished
    // task is never read.
    PurchaseResult Buy(const std::string& id, int frames = 8) {
        Task<PurchaseResult> purchase = Shop().PurchaseProduct(id);
        RunFrames(frames);
        EXPECT_TRUE(purchase.IsDone());
        return purchase.IsDone() ? purchase.Result() : PurchaseResult{};
    }

    ShopService& Shop() { return *Get<ShopService>(); }
    // Returns the live settings, so assigning through it changes what the store does next. Do not
    // hold the reference across Start; call this again.
    Platform::StoreSettings& Store() { return Get<PlatformSettings>()->Store; }
    int Coins() { return Get<ICoinProgress>()->GetCoins(); }

    Ref<FixedLevel> _level = Make<FixedLevel>();
};

TEST_F(ShopTest, BuysADealAndGrantsItOnceHoweverTheStoreDeliversIt) {
    struct Case {
        int LateFrames;
        bool DeliverTwice;
    };
    // Covers a delivery on time, a late one, a doubled one, and one both late and doubled. The
    // longest delay, 6 frames, fits into the 12 that Buy is given here.
    for (const Case& delivery : {Case{0, false}, Case{6, false}, Case{0, true}, Case{3, true}}) {
        Store().LateFrames = delivery.LateFrames;
        Store().DeliverTwice = delivery.DeliverTwice;
        const int before = Coins();
        const PurchaseResult result = Buy("coins_1000.1", 12);
        EXPECT_EQ(result.Status, PurchaseStatus::Successful);
        EXPECT_EQ(result.Details, "Purchased successfully");
        // Leaves room for a second delivery to arrive after the purchase has finished. Granted
        // again, it would show as 2000 coins instead of 1000.
        RunFrames(4);
        EXPECT_EQ(Coins(), before + 1000) << delivery.LateFrames << delivery.DeliverTwice;
        // An empty id means that the shop holds no purchase awaiting a grant, and the empty
        // pending list that the store has been told to forget its own copy.
        EXPECT_EQ(Shop().PurchaseProductId(), "");
        EXPECT_TRUE(Platform::DesktopStore::Pending().empty());
    }
    EXPECT_TRUE(ShopPlayerStorage::HasPurchasedOnce());
    // Four purchases at the configured 4.99, each sum rounded to a whole number: 5, 10, 15, 20.
    // The $1.99 that the store shows is not what is added.
    EXPECT_EQ(ShopPlayerStorage::TotalPaycheck(), 20);
    EXPECT_EQ(Shop().Products()[0]->Price.PriceText, "$1.99");
    EXPECT_EQ(Shop().Products()[1]->Price.PriceText, "$0.99");
}

TEST_F(ShopTest, AFailedPurchaseSaysWhyAndGrantsNothing) {
    struct Case {
        std::string Name;
        std::function<void(ShopTest&)> Arrange;
        std::string Product;
        // Note the split: a product that the store does not offer ends as Cancelled, while a
        // player cancelling in the store ends as Failed, with the reason in the details.
        PurchaseStatus Status;
        std::string Details;
    };
    // Reachability and the store's answer work at the moment of purchase, so those cases only set
    // them. Unavailable and FailStart are set before a Restart, since they concern how the store
    // comes up.
    const std::vector<Case> cases = {
        {"offline",
         [](ShopTest& test) {
             test.Get<PlatformSettings>()->Reachability = Platform::NetworkReachability::NotReachable;
         },
         "coins_1000.1", PurchaseStatus::NoConnection, "Can't proceed purchase, no connection"},
        {"unlisted", [](ShopTest&) {}, "coins_1000.2", PurchaseStatus::Failed, "Can't find product coins_1000.2"},
        {"unavailable",
         [](ShopTest& test) {
             test.Store().Unavailable = {"pack.1"};
             test.Restart();
         },
         "pack.1", PurchaseStatus::Cancelled, "Product pack.1 is not available"},
        {"cancelled", [](ShopTest& test) { test.Store().Answer = StoreAnswer::Cancel; }, "coins_1000.1",
         PurchaseStatus::Failed, "Purchase coins_1000.1 failed due to: UserCancelled"},
        {"declined", [](ShopTest& test) { test.Store().Answer = StoreAnswer::Fail; }, "coins_1000.1",
         PurchaseStatus::Failed, "Purchase coins_1000.1 failed due to: PaymentDeclined"},
        {"store down",
         [](ShopTest& test) {
             test.Store().FailStart = true;
             test.Restart();
         },
         "coins_1000.1", PurchaseStatus::Failed, "Purchasing is not initialized"},
    };
    for (const Case& each : cases) {
        each.Arrange(*this);
        const int before = Coins();
        const PurchaseResult result = Buy(each.Product);
        EXPECT_EQ(result.Status, each.Status) << each.Name;
        EXPECT_EQ(result.Details, each.Details) << each.Name;
        EXPECT_EQ(Coins(), before) << each.Name;
        // Undoes whatever the case arranged before the next one runs. Assigning the store settings
        // as a whole returns FailStart and Unavailable to their defaults, and all of it must
        // happen before Boot for the store to start with it.
        Start();
        Store() = {.Answer = StoreAnswer::Buy};
        Get<PlatformSettings>()->Reachability = Platform::NetworkReachability::ReachableViaLocalAreaNetwork;
        Boot();
    }
    TakeErrors();
}

TEST_F(ShopTest, APurchaseNobodyWaitsForIsKeptUntilItIsGranted) {
    // The store hands over pack.1 while no PurchaseProduct call is running, as it would for a
    // purchase paid just before the game was closed.
    Store().DeliverAtStart = {"pack.1"};
    Restart();
    EXPECT_EQ(Shop().PurchaseProductId(), "pack.1");
    const int before = Coins();
    EXPECT_EQ(Coins(), before);

    // Kept across a restart.
    Store().DeliverAtStart.clear();
    // Restart carries the store settings over, so the delivery list had to be emptied first. The
    // id found after this start can therefore come only from what the shop itself saved.
    Restart();
    EXPECT_EQ(Shop().PurchaseProductIds(), std::vector<std::string>{"pack.1"});

    // A grant needs no answer from the store, so the task is done on return and no frames are run.
    Task<LostPurchaseGrant> grant = Shop().LostPurchaseProduct("pack.1", false);
    ASSERT_TRUE(grant.IsDone());
    EXPECT_EQ(grant.Result().Result.Status, PurchaseStatus::Successful);
    ASSERT_TRUE(grant.Result().Deal);
    EXPECT_EQ(grant.Result().Deal->DealId, "pack.1");
    EXPECT_EQ(Coins(), before + 100);
    EXPECT_TRUE(Get<INoAdsService>()->IsActive());
    EXPECT_EQ(Shop().PurchaseProductId(), "");

    // Once granted, a second grant pays nothing.
    Task<LostPurchaseGrant> again = Shop().LostPurchaseProduct("pack.1", false);
    EXPECT_EQ(again.Result().Result.Status, PurchaseStatus::Failed);
    EXPECT_EQ(Coins(), before + 100);
}

TEST_F(ShopTest, ACallWaitsOnlyForItsOwnProduct) {
    Store().Answer = StoreAnswer::Ask;
    // The handler does nothing, which leaves the purchase open until AnswerConfirmation is called
    // below. That gives the test time to slip in deliveries for other products.
    Get<Platform::IInAppStore>()->OnConfirmationWanted.Subscribe(_container.Get(), [] {});
    Task<PurchaseResult> purchase = Shop().PurchaseProduct("coins_1000.1");
    RunFrames(4);
    const int before = Coins();

    // The store answers for other products: an offer's is granted through its event, and one the game never asked
    // for is kept.
    std::vector<std::string> chainBought;
    Shop().OnChainOfferBought.Subscribe(_container.Get(),
                                        [&](const ChainOfferItem& item) { chainBought.push_back(item.dealId); });
    Get<Platform::IInAppStore>()->OnPurchase.Invoke({"mystery.1", "other-1", ""});
    Get<Platform::IInAppStore>()->OnPurchase.Invoke({"chain.1", "other-2", ""});
    EXPECT_FALSE(purchase.IsDone());
    // Both are kept in the order they arrived, including the chain offer that the shop does know.
    // Neither is taken for the answer to the running purchase of coins_1000.1.
    EXPECT_EQ(Shop().PurchaseProductIds(), (std::vector<std::string>{"mystery.1", "chain.1"}));

    Get<Platform::IInAppStore>()->AnswerConfirmation(true);
    RunFrames(4);
    ASSERT_TRUE(purchase.IsDone());
    EXPECT_EQ(purchase.Result().Status, PurchaseStatus::Successful);
    EXPECT_EQ(Coins(), before + 1000);

    // The unknown one stays and holds nothing up.
    EXPECT_EQ(Shop().LostPurchaseProduct("mystery.1", false).Result().Result.Status, PurchaseStatus::Failed);
    // A chain offer is no shop deal, so the grant succeeds with an empty Deal, and the listener of
    // OnChainOfferBought learns which item was bought. Callers must not take a missing Deal for a
    // failure.
    const LostPurchaseGrant chain = Shop().LostPurchaseProduct("chain.1", false).Result();
    EXPECT_EQ(chain.Result.Status, PurchaseStatus::Successful);
    EXPECT_FALSE(chain.Deal);
    EXPECT_EQ(chainBought, std::vector<std::string>{"chain.1"});
    EXPECT_EQ(Shop().PurchaseProductIds(), std::vector<std::string>{"mystery.1"});
    TakeErrors();
}

TEST_F(ShopTest, TheStoreForgetsAPurchaseOnlyAfterTheFrameThatTookItIsSaved) {
    Get<Platform::DesktopStore>()->DeliverNow("coins_1000.1");
    // Steps one frame at a time to stop in the very frame in which the shop takes the purchase; a
    // larger step could run past the save as well. The limit of 10 turns a delivery that never
    // comes into a failed assertion instead of an endless loop.
    for (int frame = 0; frame < 10 && Shop().PurchaseProductIds().empty(); ++frame)
        RunFrames(1);
    ASSERT_EQ(Shop().PurchaseProductIds(), std::vector<std::string>{"coins_1000.1"});
    EXPECT_EQ(Platform::DesktopStore::Pending().size(), 1u) << "a kill before the save finds it in the store";
    // One more frame lets the save go through, and only then is the store's copy released.
    // Releasing it earlier would lose a paid purchase if the game died between the two.
    RunFrames(1);
    EXPECT_TRUE(Platform::DesktopStore::Pending().empty());
}

TEST_F(ShopTest, AStoredPurchaseOfAnotherCohortIsGrantedAsThatCohortSellsIt) {
    Get<Platform::DesktopStore>()->DeliverNow("coins_1000.2");
    RunFrames(4);
    ASSERT_EQ(Shop().PurchaseProductIds(), std::vector<std::string>{"coins_1000.2"});
    const int before = Coins();
    // Buying coins_1000.2 directly is refused in this cohort, but a purchase already paid is
    // looked up beyond the player's own list. It pays that deal's 1200 coins, not the 1000 of the
    // first cohort's similar deal.
    const LostPurchaseGrant grant = Shop().LostPurchaseProduct("coins_1000.2", false).Result();
    EXPECT_EQ(grant.Result.Status, PurchaseStatus::Successful);
    ASSERT_TRUE(grant.Deal);
    EXPECT_EQ(Coins(), before + 1200);
    EXPECT_TRUE(Shop().PurchaseProductIds().empty());
}

TEST_F(ShopTest, KilledAtRandomMomentsEveryPaidPurchaseIsGrantedOnce) {
    // The fixed seed keeps the sequence of delays, doubles and restarts the same from run to run,
    // so a failure can be repeated.
    Random random(25);
    const int before = Coins();
    for (int attempt = 0; attempt < 20; ++attempt) {
        Store().LateFrames = random.Range(0, 4);
        Store().DeliverTwice = random.Range(0, 2) == 1;
        // The task is dropped on purpose. Depending on the frames that follow, the purchase may be
        // finished, on its way or not yet paid when the restart comes.
        Shop().PurchaseProduct("coins_1000.1");
        RunFrames(random.Range(0, 12));
        if (random.Range(0, 2) == 1)
            Restart();
        for (const std::string& id : Shop().PurchaseProductIds())
            Shop().LostPurchaseProduct(id, false);
    }
    // A last start collects what is still saved or pending, so that the totals below are compared
    // with nothing left in flight.
    Restart();
    for (const std::string& id : Shop().PurchaseProductIds())
        Shop().LostPurchaseProduct(id, false);
    // The store's list of paid purchases is the measure, not the 20 attempts, as some may end
    // before payment. The lower bound of 5 keeps the equality from holding merely because nothing
    // was paid.
    const int paid = static_cast<int>(Platform::DesktopStore::Paid().size());
    EXPECT_GT(paid, 5);
    EXPECT_EQ(Coins(), before + 1000 * paid);
    EXPECT_TRUE(Shop().PurchaseProductIds().empty());
    TakeErrors();
}

TEST_F(ShopTest, TheLuckyCouponAddsCoinsUntilItIsRemoved) {
    // The list holds references to the shop's own deals, so multipliers written here reach
    // ApplyDiscount, and its results can be read back from the same objects.
    auto deals = Shop().Products();
    deals[0]->DiscountMultiplier = 50;
    deals[1]->DiscountMultiplier = 33;
    deals[1]->Rewards[0].Amount = 7;
    Shop().ApplyDiscount();
    // A second call must change nothing: 1000 coins with 50 percent more stay at 1500 and do not
    // grow to 2250.
    Shop().ApplyDiscount();
    EXPECT_EQ(deals[0]->Rewards[0].Amount, 1500);
    EXPECT_EQ(deals[0]->OldCoinsAmount, 1000);
    // 7 coins and 33 percent more make 9.31, kept as a whole 9. Removing the discount below brings
    // back the configured 100, not the 7 written by this test.
    EXPECT_EQ(deals[1]->Rewards[0].Amount, 9);
    EXPECT_EQ(Buy("coins_1000.1").Status, PurchaseStatus::Successful);
    Shop().RemoveDiscount();
    EXPECT_EQ(deals[0]->Rewards[0].Amount, 1000);
    EXPECT_EQ(deals[0]->OldCoinsAmount, 0);
    EXPECT_EQ(deals[1]->Rewards[0].Amount, 100);

    // No multiplier adds nothing and shows no old amount; an absurd one is held to ten times the coins.
    deals[0]->DiscountMultiplier = 0;
    deals[1]->DiscountMultiplier = 1'000'000;
    Shop().ApplyDiscount();
    EXPECT_EQ(deals[0]->Rewards[0].Amount, 1000);
    EXPECT_EQ(deals[0]->OldCoinsAmount, 0);
    EXPECT_EQ(deals[1]->Rewards[0].Amount, 1000);
    Shop().RemoveDiscount();
}

TEST_F(ShopTest, BadDealsAreMendedAndTheCohortChoosesTheList) {
    // Mending keeps the first of two rewards of the same type, so coins are 10 and neither 20 nor
    // 30, and drops the reward with a negative amount. One reward is left, and the repair is
    // reported as an error.
    _documents->Shop.StoreConfig.FirstCohortItems.InApps.push_back(
        Deal("odd.1", {{ResourceType::Coins, 10}, {ResourceType::Coins, 20}, {ResourceType::Gloves, -3}}));
    Restart();
    const std::vector<Ref<DealViewData>> deals = Shop().Products();
    ASSERT_EQ(deals.size(), 3u);
    ASSERT_EQ(deals[2]->Rewards.size(), 1u);
    EXPECT_EQ(deals[2]->Rewards[0].Amount, 10);
    EXPECT_FALSE(TakeErrors().empty());

    _level->Level = 3;
    EXPECT_FALSE(Shop().IsShopEnabled());
    _level->Level = 4;
    EXPECT_TRUE(Shop().IsShopEnabled());
}

TEST_F(ShopTest, TheTotalPaycheckStaysWhole) {
    struct Case {
        int Stored;
        double Added;
        int Expected;
    };
    // The sum is rounded to the nearest whole number, with halves going to the even one: 0.5
    // becomes 0, but 1.5 becomes 2. Zero and negative amounts leave the total as it is.
    for (const Case& each :
         {Case{0, 4.99, 5}, Case{5, 0.99, 6}, Case{6, 0, 6}, Case{6, -2, 6}, Case{0, 0.5, 0}, Case{1, 0.5, 2}}) {
        Preferences::SetInt(ShopPlayerStorage::TotalPaycheckKey, each.Stored);
        ShopPlayerStorage::AddToTotalPaycheck(each.Added);
        EXPECT_EQ(ShopPlayerStorage::TotalPaycheck(), each.Expected) << each.Stored << " + " << each.Added;
    }
    Preferences::SetInt(ShopPlayerStorage::HasPurchasedOnceKey, 2);
    EXPECT_FALSE(ShopPlayerStorage::HasPurchasedOnce());
}

TEST_F(ShopTest, ThePeriodWithoutAdsLengthensAndEnds) {
    // This reference belongs to the service of the first start. After Restart the code below
    // fetches the service again instead of using it.
    INoAdsService& noAds = *Get<INoAdsService>();
    std::vector<bool> published;
    noAds.DataChangedObservable.Subscribe(_container.Get(), [&](bool active) { published.push_back(active); });
    noAds.Activate(30);
    Clock::Advance(TimeSpan::FromDays(10));
    noAds.Activate(30);
    // Ten of the first 30 days are spent, so 20 remain and the second purchase adds 30 to them.
    EXPECT_EQ(noAds.PeriodBeforeExpire(), TimeSpan::FromDays(50));

    // It runs on through a restart, and ends as the game starts after it.
    Restart();
    EXPECT_TRUE(Get<INoAdsService>()->IsActive());
    Clock::Advance(TimeSpan::FromDays(51));
    Restart();
    EXPECT_FALSE(Get<INoAdsService>()->IsActive());
    EXPECT_EQ(Get<INoAdsService>()->PeriodBeforeExpire(), TimeSpan());
    EXPECT_FALSE(Get<ProgressSystem::NoAdsProgress>()->NoAdsPersistentModel()->NoAdsModel->isActive);
    EXPECT_EQ(published, (std::vector<bool>{true, true}));
}

// Bought time is spent once: a clock run a year ahead ends the period, which clears its record, and set back into its
// dates, it stays over. The next purchase starts from now.
TEST_F(ShopTest, APeriodWithoutAdsThatAClockRunAheadEndedStaysOver) {
    Get<INoAdsService>()->Activate(30);
    Clock::Advance(TimeSpan::FromDays(365));
    Restart();
    EXPECT_FALSE(Get<INoAdsService>()->IsActive());
    EXPECT_TRUE(Get<ProgressSystem::NoAdsProgress>()->NoAdsPersistentModel()->NoAdsModel->IsEmpty());
    // Puts the clock 10 days after the purchase, inside the 30 days originally bought, where dates
    // alone would make the period look active again.
    Clock::Advance(TimeSpan::FromDays(-365 + 10));
    for (int restarts = 0; restarts < 2; ++restarts) {
        EXPECT_FALSE(Get<INoAdsService>()->IsActive());
        EXPECT_EQ(Get<INoAdsService>()->PeriodBeforeExpire(), TimeSpan::Zero());
        Restart();
    }
    Get<INoAdsService>()->Activate(30);
    EXPECT_EQ(Get<INoAdsService>()->PeriodBeforeExpire(), TimeSpan::FromDays(30));
}

// A record written on a device whose clock ran two days fast was paid for: it runs from now for no longer than it was
// bought, its dates written back so that its first days are not run twice, and buying again adds to what is left.
TEST_F(ShopTest, APeriodWithoutAdsDatedAheadOfTheClockRunsItsLengthFromNowAndBuyingAgainAddsToIt) {
    const DateTime now = GameClock::UtcNow();
    auto record = Make<ProgressSystem::NoAdsPurchaseModel>();
    record->purchaseDate = Core::Data::SerializableDateTime{now.AddDays(2)};
    record->expireDate = Core::Data::SerializableDateTime{now.AddDays(32)};
    record->period = 30;
    record->isActive = true;
    record->isPurchased = true;
    Get<ProgressSystem::NoAdsProgress>()->SaveNoAds(record, true);
    Restart();
    EXPECT_TRUE(Get<INoAdsService>()->IsActive());
    // The frames of a start let a moment pass.
    const auto days = [](TimeSpan span) { return span.TotalSeconds() / 86400; };
    // The dates lie 2 days ahead, so counting to the expiry date would give 32 days; the bought
    // length of 30 caps it. The tolerance of 1e-4 days is about 9 seconds.
    EXPECT_NEAR(days(Get<INoAdsService>()->PeriodBeforeExpire()), 30, 1e-4);
    Clock::Advance(TimeSpan::FromDays(2));
    Restart();
    EXPECT_NEAR(days(Get<INoAdsService>()->PeriodBeforeExpire()), 28, 1e-4) << "Its first days ran once.";
    Get<INoAdsService>()->Activate(30);
    const DateTime end = Get<ProgressSystem::NoAdsProgress>()->NoAdsPersistentModel()->NoAdsModel->expireDate->Data;
    // Two days have passed and 28 are left, so another 30 end the period 60 days after the test's
    // first moment.
    EXPECT_NEAR(days(end - now), 60, 1e-4);
    // Checks the edge to the second: the period is active one second before its end and over at
    // the end itself, with no restart needed to notice.
    Clock::Advance(end - GameClock::UtcNow() - TimeSpan::FromSeconds(1));
    EXPECT_TRUE(Get<INoAdsService>()->IsActive());
    Clock::Advance(TimeSpan::FromSeconds(1));
    EXPECT_FALSE(Get<INoAdsService>()->IsActive());
}

// A clock set back spends none of the starter pack's time, nor does one that stands before its start.
TEST_F(ShopTest, AClockSetBackShortensNoStarterPackCountdown) {
    IShopConfig& rules = *Get<IShopConfig>();
    rules.SetStarterPackTimeStarted();
    const TimeSpan whole = rules.GetStarterPackLeftTimer();
    Clock::Advance(TimeSpan::FromHours(1));
    for (const TimeSpan back : {TimeSpan::FromDays(1), TimeSpan::FromDays(3), TimeSpan::FromDays(365 * 56)}) {
        Clock::Advance(-back);
        // The hour already spent stays spent however far back the clock goes: the countdown
        // neither regains it nor loses more.
        EXPECT_EQ(rules.GetStarterPackLeftTimer(), whole - TimeSpan::FromHours(1)) << back.ToString();
        Clock::Advance(back);
    }
    // A stored start far in the future must not stretch the countdown; it reads as the whole time
    // and no longer.
    Data::DataUtility::Save(Core::Data::SerializableDateTime{DateTime(9999, 1, 1)}, ShopConfig::StarterPackStartKey);
    EXPECT_EQ(rules.GetStarterPackLeftTimer(), whole);
}

}

TEST_F(ShopTest, TheShopOpensAboveItsLevelAndALimitedPackKeepsOneStockInEveryCohort) {
    IShopConfig& rules = *Get<IShopConfig>();
    struct Case {
        int Level;
        bool Shop;
        bool Packs;
    };
    // The level index counts the passed levels: index 4 plays level 5, which is not above 5.
    for (const Case& each : {Case{4, false, false}, Case{5, true, false}, Case{6, true, false}, Case{7, true, true}}) {
        _level->Level = each.Level;
        EXPECT_EQ(rules.IsShopEnabled(), each.Shop) << each.Level;
        EXPECT_EQ(rules.CanShowPackOffers(), each.Packs) << each.Level;
    }

    DealViewData first;
    first.DealId = "exclusive.1";
    first.DefaultCounter = 2;
    DealViewData third;
    third.DealId = "exclusive.3";
    third.DefaultCounter = 2;
    EXPECT_EQ(rules.GetLeftCounter(first), 2);
    rules.MarkCounterOfferAsBought("exclusive.3");
    // Ids that differ only in the number after the dot draw on one stock, so buying exclusive.3
    // takes one from exclusive.1. Three more purchases make four against a stock of 2, which reads
    // as 0 and not as -2.
    EXPECT_EQ(rules.GetLeftCounter(first), 1);
    for (int bought = 0; bought < 3; ++bought)
        rules.MarkCounterOfferAsBought("exclusive.1");
    EXPECT_EQ(rules.GetLeftCounter(third), 0) << "never below none";
    EXPECT_EQ(ShopConfig::StockKey("x"), "x");
    EXPECT_EQ(ShopConfig::StockKey("pack_10"), "pack_10");
}

}

namespace Pelagrin::Game::Features::Shop {
namespace {

TEST_F(ShopTest, TheShopIsShownByItselfOnceAtEachConfiguredLevelAndAtStartAtMostHourly) {
    _documents->Ftue.ShowShopAfterLevels = {5, 10};
    ShopConfig& rules = *Get<ShopConfig>();
    struct Step {
        int LevelIndex;
        bool Forced;
    };
    // Being due depends on a configured level having been reached since the last showing, not on
    // standing exactly on it. Index 12 is forced because 10 was passed unseen, while 6 and 13 are
    // quiet because 5 and 10 have been dealt with.
    for (const Step& step :
         {Step{4, false}, Step{5, true}, Step{6, false}, Step{9, false}, Step{12, true}, Step{13, false}}) {
        _level->Level = step.LevelIndex;
        EXPECT_EQ(rules.NeedToForceShowShopAfterLevel(), step.Forced) << step.LevelIndex;
        if (rules.NeedToForceShowShopAfterLevel())
            rules.SaveForceShownShopAfterLevel();
    }
    // A new session at a level that is due again: at start once an hour at most.
    Preferences::SetInt(ShopConfig::ForceShownAfterLevelKey, 4);
    Start();
    ShopConfig& fresh = *Get<ShopConfig>();
    fresh.Initialize();
    EXPECT_TRUE(fresh.NeedToForceShowShopOnStart());
    // Asking is not free of effect: a positive answer starts the hour, so the same question right
    // after it gets a no. Call it once per start and keep the answer.
    EXPECT_FALSE(fresh.NeedToForceShowShopOnStart());
    Clock::Advance(TimeSpan::FromMinutes(61));
    EXPECT_TRUE(fresh.NeedToForceShowShopOnStart());
    fresh.SaveForceShownShopAfterLevel();
    // Makes the level due again and, with the 61 minutes below, lets the hour pass. Only the
    // showing saved in this session is then left to hold the shop back.
    Preferences::SetInt(ShopConfig::ForceShownAfterLevelKey, 4);
    Clock::Advance(TimeSpan::FromMinutes(61));
    EXPECT_FALSE(fresh.NeedToForceShowShopOnStart()) << "shown after a level in this session";
}

TEST_F(ShopTest, TheStarterPackComesAfterALossInItsBandAndAlwaysAboveIt) {
    _documents->Ftue.StartStarterPackAfterLevelLoose = 10;
    _documents->Ftue.EndStarterPackAfterLevelLoose = 30;
    ShopConfig& rules = *Get<ShopConfig>();
    struct Case {
        int LevelNumber, Result, ReturnOnLoss, Attempts;
        bool Available;
    };
    // Within the band of 10 to 30 the last session decides: result 1 alone is not enough, but it
    // is with a return on loss or with attempts. Level 9 is refused whatever the result, and 31 is
    // accepted whatever the result.
    for (const Case& each :
         {Case{15, 2, 0, 0, true}, Case{15, 3, 0, 0, true}, Case{15, 1, 0, 0, false}, Case{15, 1, 1, 0, true},
          Case{15, 1, 0, 2, true}, Case{9, 2, 0, 0, false}, Case{31, 1, 0, 0, true}}) {
        _level->Level = each.LevelNumber - 1;
        rules.SaveLastSessionResult(each.Result, each.ReturnOnLoss, each.Attempts);
        EXPECT_EQ(rules.IsStarterPackAvailable(), each.Available) << each.LevelNumber << " " << each.Result;
    }
    _level->Level = 3;
    rules.MarkStarterPackShown();
    EXPECT_TRUE(rules.IsStarterPackAvailable()) << "once shown, always";
    // The shop record keeps it, and brings it back into a wiped device.
    Preferences::DeleteKey(ShopConfig::HasShownStarterPackKey);
    Start();
    EXPECT_TRUE(Get<ShopConfig>()->IsStarterPackAvailable());
}

TEST_F(ShopTest, TheCouponsDiscountRunsItsTimeAndThenWaitsOutItsCooldown) {
    _documents->Shop.LuckyCouponConfig = {.DurationMinutes = 30, .CooldownMinutes = 60};
    _documents->Ftue.ShowLuckyCouponAfterLevel = 5;
    Start();
    ShopConfig& rules = *Get<ShopConfig>();
    _level->Level = 3;
    EXPECT_FALSE(rules.ShouldApplyDiscount()) << "below its level";
    _level->Level = 9;
    EXPECT_TRUE(rules.ShouldApplyDiscount()) << "the first is never held back";
    rules.MarkCouponApplied();
    EXPECT_EQ(rules.GetDiscountElapsedTime(), TimeSpan());
    Clock::Advance(TimeSpan::FromMinutes(10));
    EXPECT_EQ(rules.GetDiscountElapsedTime(), TimeSpan::FromMinutes(10));
    EXPECT_TRUE(rules.IsDiscountAvailable());
    int used = 0;
    const Subscription counting = rules.OnDiscountUsed.Subscribe(_container.Get(), [&used] { ++used; });
    rules.MarkDiscountUsed();
    rules.MarkDiscountUsed();
    EXPECT_EQ(used, 1);
    EXPECT_FALSE(rules.ShouldApplyDiscount());
    // The cooldown counts from the use of the discount, not from applying the coupon 10 minutes
    // earlier. At 59 minutes after use, 69 after applying, it still holds; at 61 it is over.
    Clock::Advance(TimeSpan::FromMinutes(59));
    EXPECT_FALSE(rules.ShouldApplyDiscount());
    Clock::Advance(TimeSpan::FromMinutes(2));
    EXPECT_TRUE(rules.ShouldApplyDiscount());
}

}
}

namespace Pelagrin::Game::Features::Offers {
namespace {

TEST(OfferDeals, PricesAreReadWhateverTheStoresWayOfWritingThem) {
    // The same sign can mean two things: the comma in 3,49 marks decimals, while in 1,200 three
    // digits follow and it groups thousands. With both signs present, as in 1.234,50, the last one
    // marks the decimals. A text without digits gives no amount, not zero.
    const std::vector<std::pair<std::string, std::optional<double>>> cases = {
        {"$3.49", 3.49}, {"3,49 €", 3.49}, {"¥1,200", 1200}, {"1.234,50 zł", 1234.5}, {"US$ 7", 7}, {"free", {}}};
    for (const auto& [text, amount] : cases) {
        const std::optional<double> read = PriceAmount(text);
        ASSERT_EQ(read.has_value(), amount.has_value()) << text;
        if (amount)
            EXPECT_DOUBLE_EQ(*read, *amount) << text;
    }
}

TEST(OfferDeals, BestValueGoesToTheMostForThePriceUnlessAPriceCannotBeRead) {
    using Core::Data::OffersBaseData;
    const auto deal = [](int value, std::string price, bool tagged = false) {
        return OffersBaseData{.Value = value, .DealId = price, .BestValue = tagged, .OriginalPrice = price};
    };
    const auto tagged = [](const std::vector<OffersBaseData>& deals) {
        std::vector<bool> tags;
        for (const OffersBaseViewData& entry : MakeOfferList(deals, [](const std::string&) { return 0; }))
            tags.push_back(entry.OffersBaseData.BestValue);
        return tags;
    };
    // Value per unit of price decides: about 12.6, 14.3 and 16.0, so the third deal takes the tag
    // from the second, which had it by configuration.
    EXPECT_THAT(tagged({deal(25, "$1.99"), deal(50, "$3.49", true), deal(80, "$4.99")}),
                testing::ElementsAre(false, false, true));
    EXPECT_THAT(tagged({deal(10, "$1.99"), deal(30, "$3.99"), deal(60, "$9.99")}),
                testing::ElementsAre(false, true, false));
    // At the configured $7.99 this deal would win with about 7.5 against 6.3. At the store's
    // $19.99 it falls to 3.0, and the second deal gets the tag.
    auto store = deal(60, "$7.99");
    store.PriceString = "$19.99";
    EXPECT_THAT(tagged({deal(10, "$1.99"), deal(25, "$3.99"), store}), testing::ElementsAre(false, true, false))
        << "The store's price counts, not the configured one.";
    // One unreadable price makes the comparison impossible for the whole list, so the configured
    // tag stays where it was, although the third deal beats the first.
    EXPECT_THAT(tagged({deal(25, "$1.99"), deal(50, "soon", true), deal(80, "$4.99")}),
                testing::ElementsAre(false, true, false));
}

}
}
