/*
 * Opens reward panels in a running game and checks what the player sees, when the flow ends and
 * what is paid. A test starts a flow as a task, waits for a prompt, taps, and finishes through
 * `Claim`, which also brings out an error the flow ended with. Showing and paying are separate
 * steps: `AddResources` writes to the player's records, while a panel displays a bundle and leaves
 * the balance alone. Later tests put flows under strain with a second caller, a popup on top, a
 * restart in the middle or a reward that has no picture to show.
 */
#include "core/views/view_holder.h"
#include "engine/render/pixel_space.h"
#include "engine/text/text.h"
#include "game/components/rewards/floating_reward.h"
#include "game/components/rewards/floating_reward_panel.h"
#include "game/components/rewards/reward_icon.h"
#include "game/components/rewards/reward_panel.h"
#include "game/components/rewards/reward_service.h"
#include "game/components/rewards/unique_reward_view.h"
#include "game/features/player/player_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/health_progress.h"
#include "game/popups/player_compensation/player_compensation_popup.h"
#include "puzzle/api/progress.h"
#include "runtime/format.h"
#include "support/shell_scenario.h"

namespace Pelagrin::Game::Components {
namespace {

using namespace Core::ResourceSystem;
using namespace Features::ProgressSystem;
using enum ResourceType;
using ::Mahjong::API::BoosterType;
using testing::ElementsAre;
using testing::HasSubstr;

class RewardPanel : public ShellScenario {
protected:
    // The fixture is built anew for every test, so each one starts from a freshly booted game.
    RewardPanel() { BootToGameState(); }

    // The description stays empty; a test that needs words under the title builds its input
    // itself.
    static Ref<RewardPanelInput> InputOf(std::vector<ResourceCase> rewards, RewardBoxData box = {}) {
        return Make<RewardPanelInput>(ResourceBundle{std::move(rewards)}, "", box);
    }
    static Handle<Node> Spawn(std::string_view path) {
        return Template::Load(path).Instantiate(Resolve<IViewHolder>()->Popups(), InnermostContainer());
    }
    static int CoinBalance() { return Resolve<ICoinProgress>()->GetCoins(); }
    static int Stock(BoosterType type) {
        return Resolve<::Mahjong::API::IBoosterProgress>()->GetBoostersCount(type).Count;
    }
    static bool Prompts(std::string_view text) { return IsVisible("Prompt") && TextOf("Prompt") == text; }

    // The prompt counts as visible while it is still easing in, so a short wait follows before the
    // caller taps.
    void AwaitPrompt(const std::string& text) {
        Await(text, [&] { return Prompts(text); });
        _driver->Wait(0.2);
    }
    // Expects a panel whose gifts are already out: one tap must end the flow. A closed box needs
    // its own tap first.
    void Claim(const Task<>& show) {
        AwaitPrompt("Tap to continue");
        Do("tap Tap");
        Await("the panel to close", [&] { return show.IsDone(); });
        // `Result` throws if the flow failed, so a panel that closed through an error does not
        // pass for one that was claimed.
        show.Result();
    }
};

TEST_F(RewardPanel, CreditsEachKindToItsRecord) {
    // The player already owns coins at the start, so the check is made on the difference.
    const int coins = CoinBalance();
    // One bundle holds all the kinds. The entry of -5 coins must change nothing: the balance ends
    // at coins + 100, not coins + 95. The puzzle, the removal of ads and the totem piece have no
    // check below; the call just has to accept them.
    Resolve<IRewardService>()->AddResources({{Coins, 100},
                                             {Coins, -5},
                                             {Bombs, 1},
                                             {Boomerangs, 2},
                                             {Gloves, 3},
                                             {Shuffle, 4},
                                             {Energy, 5},
                                             {Tickets, 6},
                                             {FreeLives, 30},
                                             {Avatar, 1, "avatar_055"},
                                             {Puzzle, 1},
                                             {NoAds, 1},
                                             {MegaBooster, 1}},
                                            "Star_Box");

    EXPECT_EQ(CoinBalance(), coins + 100);
    using Type = BoosterType;
    // The amounts differ from kind to kind, so two boosters credited to each other's record would
    // show.
    EXPECT_THAT((std::array{Stock(Type::Bomb), Stock(Type::Boomerang), Stock(Type::Glove), Stock(Type::Shuffle)}),
                ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(Resolve<IEnergyProgress>()->GetEnergy(), 5);
    EXPECT_EQ(Resolve<ITicketsProgress>()->GetTickets(), 6);
    // The amount of free lives is in minutes. The tolerance of 0.1, six seconds, covers the time
    // that runs between the credit and the check.
    EXPECT_NEAR(Resolve<IHealthProgress>()->GetHealthStatus(false).FreeTimeLeft.TotalMinutes(), 30, 0.1);
    EXPECT_TRUE(Resolve<Features::Player::IAvatarService>()->GetAvatarIsOpen("avatar_055"));
}

TEST_F(RewardPanel, APaperBoxWaitsForATapBurstsAndCreditsNothingItself) {
    const int coins = CoinBalance();
    const Task<> show = Resolve<IBoxRewardService>()->ShowBoxReward(InputOf({{Coins, 100}, {Bombs, 2}}));
    AwaitPrompt("Tap to open");
    // Three idle seconds show that the box does not open by itself: no count may be visible before
    // the tap.
    _driver->Wait(3);
    EXPECT_FALSE(IsVisible("Reward1/Count"));

    Do("tap Tap");
    AwaitPrompt("Tap to continue");
    // Coins show the bare number, while boosters carry an "x" before theirs.
    EXPECT_EQ(TextOf("Reward1/Count"), "100");
    EXPECT_EQ(TextOf("Reward2/Count"), "x2");
    Claim(show);
    EXPECT_FALSE(IsShown("IScreenFadePopup"));
    // The 100 coins were on display and claimed, yet the balance stands: paying is the caller's
    // work.
    EXPECT_EQ(CoinBalance(), coins);
}

TEST_F(RewardPanel, EachGiftSaysHowMuchOrWhatItIs) {
    const Task<> show = Resolve<IBoxRewardService>()->ShowBoxReward(
        InputOf({{Coins, 100}, {Bombs, 2}, {FreeLives, 30}, {MegaBooster, 1}}));
    AwaitPrompt("Tap to open");
    Do("tap Tap");
    AwaitPrompt("Tap to continue");
    std::vector<std::string> labels;
    for (int reward = 1; reward <= 4; ++reward)
        labels.push_back(TextOf(Format("Reward{0}/Count", reward)));
    // The labels follow the order of the bundle. Free lives read as minutes, and a single totem
    // piece is named instead of counted.
    EXPECT_THAT(labels, ElementsAre("100", "x2", "30m", "Totem piece"));
    Claim(show);
}

TEST_F(RewardPanel, EveryNumberOfGiftsComesOutOntoTheScreen) {
    // The two kinds take the last place in the bundle in turn, since the removal of ads has an
    // icon type of its own and a different place in the row.
    for (const ResourceType last : {Bombs, NoAds}) {
        for (const int count : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20}) {
            std::vector<ResourceCase> rewards(count, {Coins, 10});
            rewards.back().ResourceType = last;
            // A reward with the amount zero must take no place. With a count of 3 the bundle is
            // coins, coins, bombs and zero energy: four entries, three icons.
            rewards.push_back({Energy, 0});
            const auto input = InputOf(rewards, {.BoxType = BoxType::Wooden});
            const Task<> show = Views()->Show<IRewardPanelView>(input);
            AwaitPrompt("Tap to continue");

            const auto icons = Scenes::FindFirst<IRewardPanelView>()
                                   .As<Component>()
                                   ->GetComponentsInChildren<StoryRoadmapRewardIcon>();
            ASSERT_EQ(Count(icons), count);
            // The removal of ads is last in the bundle but first on the screen; with bombs in that
            // place the first icon is an ordinary one.
            EXPECT_EQ(static_cast<bool>(icons.front().As<NoAdsRewardIcon>()), last == NoAds);
            for (const auto& icon : icons) {
                const Rect place = icon->GetNode().WorldRect();
                // The width keeps a crowded panel from passing by shrinking its icons away, and
                // the two edges keep them within the 1080 units across. Height is not checked
                // here.
                EXPECT_TRUE(place.Width > 100 && place.X >= 0 && place.Max().x <= 1080) << count << " gifts";
            }
            // The panel is closed before the next round, because a panel still open would make the
            // next one wait.
            Claim(show);
        }
    }
}

/// The boxes of the story and its chapters as they are paid: each gift, its picture and its label, stands clear of
/// the others, and two pieces of the totem show as one gift that says how many. `REWARD_PANEL_SHOTS=FOLDER` keeps a
/// picture of each.
TEST_F(RewardPanel, TheStorysBoxesShowEachGiftApartWithALabelOfItsOwn) {
    // `Labels` lists what the icons must read in their order on the screen. It can be shorter than
    // `Rewards`: the radio hut's five entries give four labels, as its two totem pieces become one
    // gift.
    struct Case {
        const char* Name;
        std::vector<ResourceCase> Rewards;
        std::vector<std::string> Labels;
    };
    const Case cases[] = {
        {"the radio hut's box",
         {{MegaBooster, 1}, {MegaBooster, 1}, {Coins, 400}, {Gloves, 1}, {Shuffle, 1}},
         {"Totem pieces x2", "400", "x1", "x1"}},
        {"the first chapter's reward",
         {{Coins, 1000}, {Bombs, 1}, {Gloves, 1}, {Shuffle, 1}},
         {"1000", "x1", "x1", "x1"}},
        {"the lantern's box",
         {{MegaBooster, 1}, {MegaBooster, 1}, {Coins, 600}, {Bombs, 2}, {Gloves, 1}},
         {"Totem pieces x2", "600", "x2", "x1"}},
        {"a box of every booster",
         {{MegaBooster, 1}, {Gloves, 1}, {Shuffle, 1}, {Bombs, 1}, {Boomerangs, 1}, {FreeLives, 30}, {Coins, 50}},
         {"Totem piece", "x1", "x1", "x1", "x1", "30m", "50"}},
    };
    // Where a node draws, in the world: a label by the words it lays out, a picture by its rectangle.
    const auto drawn = [](const Node& node) {
        if (const Handle<Text> text = node.GetComponent<Text>())
            return PixelSpaceOf(node).Bounds(text->Layout().Bounds);
        return node.WorldRect();
    };
    // The sizes cover the shapes 9:16, 3:4, 9:21 and 9:20, with 9:16 and 9:20 at two scales each,
    // so that a layout that depends on pixels rather than proportions shows up.
    for (const Vec2Int& size : {Vec2Int{1080, 1920}, Vec2Int{540, 960}, Vec2Int{768, 1024}, Vec2Int{540, 1260},
                                Vec2Int{540, 1200}, Vec2Int{1080, 2400}}) {
        // The constructor has already booted a game at its own size. That driver is let go before
        // another starts, and the new game is then awaited up to the open curtain, as nothing can
        // be tapped behind a closed one.
        _driver.reset();
        Start({.Overlay = OverlayFolder(), .Size = size});
        AwaitState("GameState");
        AwaitOpenCurtain();
        for (const Case& shown : cases) {
            SCOPED_TRACE(Format("{0} at {1}x{2}", shown.Name, size.x, size.y));
            const Task<> show = Views()->Show<IRewardPanelView>(InputOf(shown.Rewards, {.BoxType = BoxType::Wooden}));
            AwaitPrompt("Tap to continue");
            if (const char* folder = std::getenv("REWARD_PANEL_SHOTS"))
                _driver->Shot(Format("{0}/{1}_{2}x{3}.png", folder, shown.Name, size.x, size.y));
            const auto icons = Scenes::FindFirst<IRewardPanelView>()
                                   .As<Component>()
                                   ->GetComponentsInChildren<StoryRoadmapRewardIcon>();
            std::vector<std::string> labels;
            // One drawn piece of a gift. `Gift` is the number of labels read so far, counted from
            // 1, and is the same for a gift's label and its picture; `Name` goes into the failure
            // message.
            struct Part {
                std::string Name;
                Rect Place;
                size_t Gift;
                bool Label;
            };
            std::vector<Part> parts;
            for (const auto& icon : icons) {
                const Handle<Node> count = icon->GetNode().Find("Count");
                const Handle<Node> picture = icon->GetNode().Find("Icon");
                // Ends the test before the handles are used below: an icon without either node
                // cannot be measured.
                ASSERT_TRUE(count && picture);
                const std::string label = count->GetComponent<Text>()->GetText();
                labels.push_back(label);
                parts.push_back({"\"" + label + "\"", drawn(*count), labels.size(), true});
                parts.push_back({"the picture over \"" + label + "\"", drawn(*picture), labels.size(), false});
            }
            EXPECT_EQ(labels, shown.Labels);
            // Each part meets each other part. Parts of the same gift are passed over, which also
            // keeps a part from meeting itself. Two pictures are compared once, by their order in
            // the vector; two labels are compared both ways, because the gap comes from the height
            // of the first.
            for (const Part& one : parts)
                for (const Part& other : parts) {
                    // A gift's label stands under its own picture; the labels of a line keep a letter's height apart,
                    // or they read as one.
                    if (one.Gift == other.Gift || (!one.Label && !other.Label && &one > &other))
                        continue;
                    // Just a pair of labels gets the gap; a picture may come right up to its
                    // neighbour.
                    const float gap = one.Label && other.Label ? one.Place.Height / 2 : 0;
                    // Widens the label to both sides and leaves its height alone. A label at X
                    // 100, 60 wide and 40 high, gets a gap of 20 and covers 80 to 180.
                    const Rect spread{one.Place.X - gap, one.Place.Y, one.Place.Width + 2 * gap, one.Place.Height};
                    const Rect both = spread.Intersection(other.Place);
                    // Both directions must overlap by more than one unit, so shared edges and
                    // rounding do not count. An overlap of 30 by 0.8 passes.
                    EXPECT_FALSE(both.Width > 1 && both.Height > 1)
                        << one.Name << " " << (gap > 0 ? "runs into " : "meets ") << other.Name;
                }
            Claim(show);
        }
    }
}

// A caller that hands in the title's own words as the description (the star box, the console's rewards) gets the
// title once, whatever the box.
TEST_F(RewardPanel, TheWordsUnderTheTitleNeverRepeatIt) {
    for (const BoxType type : {BoxType::Wooden, BoxType::Paper}) {
        SCOPED_TRACE(FormatValue(type));
        const auto input = Make<RewardPanelInput>(ResourceBundle{{{Coins, 100}, {Gloves, 1}}}, "Your reward",
                                                  RewardBoxData{.BoxType = type});
        // Without this the paper box would stop at its "Tap to open" prompt, and the wait below is
        // for the next one.
        input->UseTapToOpen = false;
        const Task<> show = Views()->Show<IRewardPanelView>(input);
        AwaitPrompt("Tap to continue");
        int titles = 0;
        // Counts the exact words among the visible nodes while the gifts are out. A count of zero
        // fails as well, since the title itself has to be there.
        for (const VisibleNode& node : VisibleNodes())
            if (const Handle<Text> text = node.Target->GetComponent<Text>(); text && text->GetText() == "Your reward")
                ++titles;
        EXPECT_EQ(titles, 1);
        Claim(show);
    }
}

TEST_F(RewardPanel, ABoxThatWasHandedInOpensAtOnceAndSurvives) {
    // The box is spawned by the test and stays its own; the panel just borrows the data that the
    // box carries.
    const Handle<Node> box = Spawn("rewards/panel/paper_box");
    const auto input = InputOf({{NoAds, 7}}, box->GetComponent<BoxWithData>()->BoxData);
    // Takes the panel straight to the gifts: no tap to open is made below.
    input->RewardBoxData.InstantAnimation = true;
    // Leaves the box to its owner when the view goes; the last check depends on it.
    input->DestroyBoxWithView = false;

    const Task<> show = Views()->Show<IRewardPanelView>(input);
    AwaitPrompt("Tap to continue");
    // For the removal of ads the amount is a number of days.
    EXPECT_EQ(TextOf("NoAdsReward/Count"), "7 days");
    Claim(show);
    // A node may go a little after the flow has ended, so the handle is read a few frames later.
    _driver->Wait(0.1);
    EXPECT_TRUE(box);
}

TEST_F(RewardPanel, AnEmptyRewardShowsAHundredCoinsAndASecondCallerWaitsItsTurn) {
    const auto boxes = Resolve<IBoxRewardService>();
    const Task<> first = Views()->Show<IRewardPanelView>(InputOf({}));
    // Read before a frame has run: the panel counts as open from the call on, which is what makes
    // the second caller wait. It holds for a panel shown through the view holder too, not just
    // through the service.
    EXPECT_TRUE(boxes->IsPanelOpen());
    // The empty bundle is reported as exactly one error and replaced by 100 coins, so the player
    // still sees a gift.
    EXPECT_THAT(_driver->TakeErrors(), ElementsAre(HasSubstr("add 100 coins")));
    const Task<> second = boxes->ShowBoxReward(InputOf({{Energy, 3}}));

    AwaitPrompt("Tap to continue");
    EXPECT_EQ(TextOf("SoloReward/Coins"), "100");
    Claim(first);
    // The same prompt again, now from the second panel, which could come up once the first was
    // claimed.
    AwaitPrompt("Tap to continue");
    // A lone reward has a layout of its own, with one label for coins and another for other kinds:
    // "100" above, "x3" here.
    EXPECT_EQ(TextOf("SoloReward/Amount"), "x3");
    Claim(second);
    EXPECT_FALSE(boxes->IsPanelOpen());
}

/// The compensation skips its own panel while another is up and waits for that one to go, with its popup closed but
/// not yet gone: the panel under it must still take its taps, or neither flow could ever end.
TEST_F(RewardPanel, APanelUnderAClosedCompensationIsAnsweredAndTheCompensationThenPays) {
    const int coins = CoinBalance();
    const Task<> panel = Resolve<IBoxRewardService>()->ShowBoxReward(InputOf({{Coins, 100}, {Bombs, 2}}));
    AwaitPrompt("Tap to open");
    const Task<> compensation = Views()->Show<Popups::IPlayerCompensationPopupView>(
        Make<Popups::PlayerCompensationInput>(Popups::CompensationMessageType::Custom,
                                              std::vector<ResourceCase>{{Coins, 200}}, Popups::CustomCompensation{}));
    AwaitVisible("PlayerCompensationPopup/Panel/Claim");
    _driver->Wait(1);
    // Closes the popup, but its task runs on: the paper box below is still unopened.
    Do("tap PlayerCompensationPopup/Panel/Claim");
    _driver->Wait(1);
    EXPECT_FALSE(IsShown("IPlayerCompensationPopupView"));
    EXPECT_FALSE(compensation.IsDone());

    // This tap opens the box and the one in `Claim` ends its flow, so both have to reach the
    // panel.
    Do("tap Tap");
    Claim(panel);
    Await("the compensation to end", [&] { return compensation.IsDone(); });
    compensation.Result();
    // The 200 coins are the compensation's. The 100 in the box were just shown, so a balance of
    // coins + 300 would mean the panel had paid too.
    EXPECT_EQ(CoinBalance(), coins + 200);
    EXPECT_FALSE(IsShown("IRewardPanelView"));
    EXPECT_FALSE(IsShown("IScreenFadePopup"));
    // A last proof that nothing is left over the main screen: the button takes the tap and the
    // level opens.
    Do("tap Play");
    AwaitState("MahjongState");
}

/// The game starts over (a save from the cloud, the console's jump to a stage) at a sweep of moments of a panel's flow,
/// which a player answers as it comes, with a second panel waiting its turn as the console's "Show Box" does. The
/// restart takes the first down, the second may open while the restart still takes the old game's views down, and
/// both flows, dropped as the console drops them, end without touching what went. Nothing of either is left, and the
/// next panel shows and closes.
TEST_F(RewardPanel, ARestartAtAnyMomentOfAPanelsFlowEndsItAndTheOneWaitingQuietly) {
    struct Case {
        const char* Name;
        std::vector<ResourceCase> First;
        std::vector<ResourceCase> Second;
        BoxType Box;
    };
    const Case cases[] = {
        {"the console's paper box", {{MegaBooster, 0}, {Coins, 100}}, {{MegaBooster, 0}, {Coins, 100}}, BoxType::Paper},
        {"a single reward", {{Coins, 100}}, {{Energy, 3}}, BoxType::Paper},
        {"a wooden box", {{Coins, 100}, {Bombs, 2}}, {{Coins, 100}}, BoxType::Wooden},
    };
    // The service is the local container's, which every restart makes anew.
    const auto boxes = [] { return Resolve<IBoxRewardService>(); };
    for (const Case& panel : cases) {
        // Eleven moments from 0 to 5 for each of the three cases, 33 restarts in one running game.
        // Half a second adds up exactly in binary, so the last moment is included.
        for (double moment = 0; moment <= 5; moment += 0.5) {
            SCOPED_TRACE(Format("{0}, restarted {1} s into its flow", panel.Name, moment));
            boxes()->ShowBoxReward(InputOf(panel.First, {.BoxType = panel.Box}));
            boxes()->ShowBoxReward(InputOf(panel.Second, {.BoxType = panel.Box}));
            // Each prompt is answered once it has eased in.
            double prompted = 0;
            // Plays frame by frame up to the moment. At 0 the loop does not run, and the restart
            // follows directly on the two calls.
            for (double played = 0; played < moment; played += 1.0 / 60) {
                _driver->RunFrames(1);
                // Adds up how long a prompt has been on the screen and falls back to zero when
                // none is. It takes about fifteen frames to pass 0.25 s; after the tap the count
                // starts again for the next prompt.
                prompted = Prompts("Tap to open") || Prompts("Tap to continue") ? prompted + 1.0 / 60 : 0;
                if (prompted > 0.25) {
                    Do("tap Tap");
                    prompted = 0;
                }
            }
            // Keeps the saved preferences, so the game that comes up goes on with the same player.
            FSM::GoInitialization(StateMachine(), {.Reinitialize = true, .ClearPrefs = false});
            // The game is still in its old state when the restart is asked for. Waiting for
            // initialization first keeps the wait for `GameState` from being met by the state that
            // is about to end.
            AwaitState("InitializationState");
            AwaitState("GameState");
            AwaitOpenCurtain();
            // Leaves time for a late step of either dropped flow to open something or log an error
            // before the checks.
            _driver->Wait(1);
            EXPECT_THAT(_driver->TakeErrors(), testing::IsEmpty());
            EXPECT_FALSE(boxes()->IsPanelOpen());
            EXPECT_FALSE(IsShown("IScreenFadePopup"));
        }
    }
    // After all the restarts a plain box must still take both of its taps.
    const Task<> next = boxes()->ShowBoxReward(InputOf({{Coins, 100}, {Bombs, 2}}));
    AwaitPrompt("Tap to open");
    Do("tap Tap");
    Claim(next);
}

TEST_F(RewardPanel, ARewardThatCannotBeShownLeavesTheGamePlayable) {
    // A puzzle can be credited but has no place on a panel, so the flow fails. The error stays in
    // the task and comes out at `Result`, not at this call.
    const Task<> show = Views()->Show<IRewardPanelView>(InputOf({{Puzzle, 1}}));
    _driver->Wait(1);

    EXPECT_THROW(show.Result(), std::out_of_range);
    // The failed flow must give up its turn, or later panels would wait for it without end.
    EXPECT_FALSE(Resolve<IBoxRewardService>()->IsPanelOpen());
    Do("tap Play");
    AwaitState("MahjongState");
}

TEST_F(RewardPanel, AUniqueRewardShowsItsMinutesUntilTheTap) {
    // The paper box is spawned for its skeleton and IK alone, which the view needs to play the
    // box's animations.
    const RewardBoxData box = Spawn("rewards/panel/paper_box")->GetComponent<BoxWithData>()->BoxData;
    const auto view = Spawn("rewards/panel/unique_reward")->GetComponent<UniqueSpineRewardView>();
    // The view is set up directly, without a panel around it; its task still ends on a tap, so
    // `Claim` fits.
    const Task<> show = view->Setup({box.BoxSkeletonGraphics, "show", "idle", box.BoxIK}, {FreeLives, 45});
    AwaitPrompt("Tap to continue");
    EXPECT_EQ(TextOf("Minutes"), "45m");
    Claim(show);
}

TEST_F(RewardPanel, FloatingLabelsStartLastFirstAndLeaveNothingBehind) {
    const Handle<Node> host = Spawn("rewards/floating/rewards");
    const Task<> row = host->GetComponent<FloatingReward>()->Setup({{540, 960}, {{{Bombs, 2}, {Coins, 50}}}});
    // The labels come in bundle order: index 0 is the bombs, index 1 the coins.
    const auto labels = host->GetComponentsInChildren<Animation>();
    // Two steps of 0.04 s catch the stagger: after the first the last label is moving and the
    // first still waits, after the second both have started.
    _driver->Wait(0.04);
    EXPECT_FALSE(labels[0]->IsPlaying());
    EXPECT_TRUE(labels[1]->IsPlaying());
    EXPECT_EQ(labels[1]->GetComponentInChildren<Text>()->GetText(), "+50");
    _driver->Wait(0.04);
    EXPECT_TRUE(labels[0]->IsPlaying());

    // The box and the panel start while the labels still float, so the three flows overlap.
    const Task<> box = host->GetComponent<FloatingBoxReward>()->SetupBoxReward({540, 600, 0});
    const Task<> panel =
        Views()->Show<IFloatingRewardPanelView>(Make<FloatingRewardInput>(ResourceBundle{{{Energy, 1200}}}));
    _driver->Wait(0.5);
    EXPECT_EQ(TextOf("FloatingRewardPanel/Count"), "1200");
    _driver->Wait(1);
    // About 1.6 s after the first call all three must have ended by themselves, without a tap.
    EXPECT_EQ(WhenAll(row, box, panel).Status(), TaskStatus::Succeeded);
    // The host outlives the row, so each label has to remove itself.
    EXPECT_THAT(host->Children(), testing::IsEmpty());
}

}
}
