/*
 * Checks the story from its saved progress up to the quest a player builds: purchases, animations,
 * rewards, the event timer and the migrations that carry old saves into a new version. A test
 * usually moves the roadmap with AdvanceTo, opens the active stage's quest with EnterStage and
 * buys repairs. Calling Start again stands for a restart of the game: progress comes back from
 * what was saved, so anything fetched earlier has to be fetched anew. Changes to the story assets,
 * the version or the migration tables are made before that Start, which then has to cope with
 * them.
 */
#include "core/services/persistence_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/migrations/stage_migration.h"
#include "game/features/story/quest/building_installer.h"
#include "game/features/story/story_quest_controllers.h"
#include "game/features/story/story_services.h"
#include "game/progress_fixture.h"
#include "kits/building/quest_controller.h"
#include "kits/building/quest_progress.h"
#include "kits/building/reactions.h"
#include "puzzle/api/level_services.h"
#include "puzzle/api/progress.h"
#include "runtime/game_clock.h"

namespace Pelagrin::Game::Features::ProgressSystem {
namespace {

using namespace Vantrel::Building;
using Core::Services::StoryData;
using Story::BuildingProgressData;
using testing::ElementsAre;
using Lines = std::vector<std::string>;

// Pays with energy whatever story is in play, so tests that are not about the purse need not set a
// story type. It has to be created through the container, which fills in Energy.
struct EnergyPurse final : IPurse {
    Inject<IEnergyProgress> Energy;

    int AvailableCurrency() const override { return Energy->GetEnergy(); }
    void SpendCurrency(int amount) override { Energy->RemoveEnergy(amount); }
};

// Answers each save at once with Saved, so nothing waits for an upload, and counts the requests so
// that a test can tell one save from two.
struct CountedUploads final : Core::Services::IPersistenceService {
    int Count = 0;

    Ref<Core::Solo::ISoloThread> UploadSoloThread() override { return nullptr; }
    Task<Core::Services::SaveOutcome> SaveProgress(Core::Services::SaveScope) override {
        ++Count;
        return FromResult(Core::Services::SaveOutcome::Saved);
    }
    Task<bool> LoadProgress(CancellationToken) override { return FromResult(false); }
};

struct Clip final : IReactionPayload {
    explicit Clip(std::string name) : Name(std::move(name)) {}

    std::string Name;
};

/// Each clip takes a second.
struct ClipAnimator final : ReactionAnimatorBase<Clip> {
    // Both methods below write to this one list, so its order shows how setting states and playing
    // clips interleave.
    Lines Played;

    Task<> Animate(Ref<Clip> clip, CancellationToken token) override {
        Played.push_back("play " + clip->Name);
        // The token goes into the delay, so cancelling a purchase also ends the clip that is
        // running.
        return Delay(1, token);
    }
    void SetState(Ref<Clip> clip, bool passed) override {
        Played.push_back((passed ? "after " : "before ") + clip->Name);
    }
};

class StoryModel : public ProgressFixture {
protected:
    // The energy is given once, here. A later Start in a test does not add to it, which lets the
    // tests compare the balance with 1000 minus what was paid.
    StoryModel() {
        Start();
        Get<IEnergyProgress>()->AddEnergies(1000);
    }

    // Call this before EnterStage, which hands the collected reactions to the hooks it creates.
    void React(const std::string& id, QuestPosition::Relative relative, const std::string& clip) {
        _reactions.push_back({{id, relative}, Make<Clip>(clip)});
    }

    /// Restores the active stage's quest and begins it, as a stage player does.
    Ref<IQuestController> EnterStage(Ref<IPurse> purse = nullptr) {
        // A test may enter several stages with the same container, so the uploads are bound only
        // the first time.
        if (!_container->HasBinding<Core::Services::IPersistenceService>())
            _container->BindInstance(_uploads);
        const auto quest = Get<Story::StoryQuestControllerProvider>()->Create(
            *Get<IStoryDefaultRoadmapProgress>()->GetActiveStage(), Core::Data::StoryType::Default,
            {_container->Instantiate<ReactionsHooks>(_reactions, std::vector<Ref<IReactionAnimator>>{_animator})},
            purse ? purse : _container->Instantiate<EnergyPurse>());
        // The saved repairs are restored before play begins, because BeginPlay also catches up on
        // a repair that was paid for but whose animation was never finished.
        quest->RestoreProgress();
        Finish(quest->BeginPlay({}));
        return quest;
    }

    // Runs frames until the task is done and gives up after 600 rounds, so a task that hangs fails
    // the test instead of blocking it. The assertion leaves only this helper; the calling test
    // goes on.
    void Finish(const Task<>& task) {
        for (int frame = 0; frame < 600 && !task.IsDone(); ++frame)
            RunFrames();
        ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    }

    // The number of purchases is fixed before the first one, and each buys whatever is offered
    // first at that moment. There must be enough currency for all of them: a refused purchase
    // still uses up a round and leaves the quest unfinished.
    void BuyAll(const Ref<IQuestController>& quest) {
        for (int left = quest->GetRepairsCount() - quest->GetRepairsFinishedCount(); left > 0; --left)
            Finish(quest->Buy(quest->GetTodoList().at(0), {}));
    }

    /// What the shipped story asks for a repair.
    static int PriceOf(const std::string& repairId) {
        // Searches the assets as they are now, so after Reprice it gives the new price. An unknown
        // id fails the test but lets it run on with 0.
        for (const Ref<Core::Data::QuestData>& quest : StoryData::MapperAsset->MapperData->QuestData)
            for (const auto& block : quest->BlockSequence)
                for (const auto& chain : block.Chains)
                    for (const auto& repair : chain.Repairs)
                        if (repair.Id == repairId)
                            return repair.Price;
        ADD_FAILURE() << "no repair " << repairId;
        return 0;
    }

    // Stages on the way are only marked visited; none of their repairs are bought. The loop ends
    // when the wanted stage becomes active, so the id must be that of the active stage or of one
    // still ahead.
    void AdvanceTo(const std::string& stageId) {
        const auto roadmap = Get<IStoryDefaultRoadmapProgress>();
        while (roadmap->GetActiveStage()->Id != stageId)
            roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
    }

    /// Ships a version in which the stage, and its quest, have another id.
    void UpdateRenaming(const std::string& oldId, const std::string& newId) {
        // The assets are copied through JSON before they are changed, so objects that were loaded
        // earlier keep their old ids and contents.
        StoryData::RoadmapAsset = FromJson<Ref<RoadmapAsset>>(ToJson(StoryData::RoadmapAsset));
        StoryData::MapperAsset = FromJson<Ref<MapperAsset>>(ToJson(StoryData::MapperAsset));
        for (const Ref<Stage>& stage : StoryData::RoadmapAsset->Roadmap->Stages()) {
            if (stage->Id == oldId)
                stage->Id = newId;
        }
        // Passing the same id twice renames nothing and leaves just the fresh copies and the
        // higher version, which some tests use before they shorten a quest. The quest must exist,
        // as the result is used without a check.
        StoryData::MapperAsset->MapperData->GetQuestDataByID(oldId)->Id = newId;
        _version = "1.1.0";
    }

    /// Ships a version in which the repair has another price.
    void Reprice(const std::string& repairId, int price) {
        // Works on a copy as UpdateRenaming does, but leaves the version alone.
        StoryData::MapperAsset = FromJson<Ref<MapperAsset>>(ToJson(StoryData::MapperAsset));
        for (const Ref<Core::Data::QuestData>& quest : StoryData::MapperAsset->MapperData->QuestData)
            for (auto& block : quest->BlockSequence)
                for (auto& chain : block.Chains)
                    for (auto& repair : chain.Repairs)
                        if (repair.Id == repairId)
                            repair.Price = price;
    }

    // Gives the documents' own container rather than a copy, so what a test writes here is there
    // for the next Start.
    MigrationConfigContainer& Migrations() { return _documents->Story.StoryMigrationConfigContainer; }

    std::vector<QuestReaction> _reactions;
    Ref<ClipAnimator> _animator = Make<ClipAnimator>();
    Ref<CountedUploads> _uploads = Make<CountedUploads>();
};

TEST_F(StoryModel, ABlockOffersAsManyRepairsAsItsListHoldsAndUnlocksThemOnce) {
    AdvanceTo("signal_cottage");
    const auto quest = EnterStage();
    EXPECT_THAT(quest->GetTodoList(), ElementsAre("signal_cottage_roof", "signal_cottage_door"));
    quest->GetTodoList();
    // Asking twice leads to one save: the first call unlocks the repairs and stores that, and the
    // second finds them unlocked.
    EXPECT_EQ(_uploads->Count, 1);

    // The next steps depend on the shipped prices. The purse is left with exactly the price of the
    // door, so the dearer roof has to be refused. If the prices were the other way round, the test
    // would prove nothing.
    ASSERT_LT(PriceOf("signal_cottage_door"), PriceOf("signal_cottage_roof"));
    Get<IEnergyProgress>()->RemoveEnergy(1000 - PriceOf("signal_cottage_door"));
    // A purchase that cannot be paid still ends successfully; it just builds nothing.
    Finish(quest->Buy("signal_cottage_roof", {}));
    EXPECT_EQ(quest->GetRepairsFinishedCount(), 0);
    Finish(quest->Buy("signal_cottage_door", {}));
    EXPECT_EQ(Get<IEnergyProgress>()->GetEnergy(), 0);
    // The roof keeps its place, and the windows fill the one the door has left.
    EXPECT_THAT(quest->GetTodoList(), ElementsAre("signal_cottage_roof", "signal_cottage_windows"));
}

TEST_F(StoryModel, ARepairThatWasPaidButNotShownIsPlayedAfterARestartForFree) {
    using enum QuestPosition::Relative;
    React("signal_jetty_block_1", Before, "block begins");
    React("signal_jetty_planks", After, "planks");
    React("signal_jetty_railing", After, "railing");
    React("signal_jetty_block_1", After, "block ends");
    React("signal_jetty", After, "quest ends");
    AdvanceTo("signal_jetty");
    EnterStage()->Buy("signal_jetty_planks", {});
    // Half a second is half of a clip, so the restart comes after the payment but before the
    // planks have been shown to the end.
    Wait(0.5);
    EXPECT_EQ(_animator->Played.back(), "play planks");

    Start();
    _animator->Played.clear();
    const auto quest = EnterStage();
    // EnterStage has already played the missed clip by now, and the balance shows that the planks
    // were charged just once.
    EXPECT_EQ(Get<IEnergyProgress>()->GetEnergy(), 1000 - PriceOf("signal_jetty_planks"));
    BuyAll(quest);
    // The first four entries set the scene on entering. The planks are shown as not yet built
    // although they are paid for, while the block's opening counts as seen and is not played
    // again. Then the planks are played, followed by the clips that the remaining purchases lead
    // to.
    EXPECT_THAT(_animator->Played,
                ElementsAre("before railing", "before planks", "after block begins", "before block ends", "play planks",
                            "play railing", "play block ends", "play quest ends"));
    EXPECT_TRUE(quest->IsFinished());
}

TEST_F(StoryModel, ACancelledPurchaseEndsTheAnimationsAndIsNotChargedAgain) {
    AdvanceTo("signal_jetty");
    const auto quest = EnterStage();
    int ended = 0;
    quest->OnAnimationsEnded.Subscribe(_container.Get(), [&] { ++ended; });
    CancellationSource leave;
    const Task<> purchase = quest->Buy("signal_jetty_planks", leave.Token());
    leave.Cancel();
    // The cancelled task needs frames to wind up before its status and the end of the animations
    // can be checked.
    RunFrames(2);
    EXPECT_EQ(purchase.Status(), TaskStatus::Cancelled);
    EXPECT_EQ(ended, 1);
    // Buying the same repair again completes it. The price was taken by the cancelled purchase, so
    // the balance drops by one price in total.
    Finish(quest->Buy("signal_jetty_planks", {}));
    EXPECT_EQ(quest->GetRepairsFinishedCount(), 1);
    EXPECT_EQ(Get<IEnergyProgress>()->GetEnergy(), 1000 - PriceOf("signal_jetty_planks"));
}

TEST_F(StoryModel, ThePursePaysFromTheCurrencyOfTheStoryInPlay) {
    // The same purse is kept through all the cases, so it has to look up the story type whenever
    // it is used rather than once when it is made.
    const auto purse = _container->Instantiate<Story::Purse>();
    const auto energy = Get<IEnergyProgress>();
    const auto tickets = Get<ITicketsProgress>();
    tickets->AddTickets(50);
    struct Case {
        StoryType Story;
        bool PaysInTickets;
    };
    for (const Case& c :
         {Case{StoryType::Default, false}, Case{StoryType::Special, true}, Case{StoryType::None, false}}) {
        SCOPED_TRACE(ToString(c.Story));
        Get<IStoryRoadmapProgressProvider>()->SetStoryType(c.Story);
        // Both balances are read again for each case, because the case before has already spent
        // from one of them. Checking both also shows that the other currency is left alone.
        const int energyBefore = energy->GetEnergy();
        const int ticketsBefore = tickets->GetTickets();
        EXPECT_EQ(purse->AvailableCurrency(), c.PaysInTickets ? ticketsBefore : energyBefore);
        purse->SpendCurrency(3);
        EXPECT_EQ(energy->GetEnergy(), energyBefore - (c.PaysInTickets ? 0 : 3));
        EXPECT_EQ(tickets->GetTickets(), ticketsBefore - (c.PaysInTickets ? 3 : 0));
        // Nothing to pay is no error.
        purse->SpendCurrency(0);
        EXPECT_EQ(purse->AvailableCurrency(), (c.PaysInTickets ? ticketsBefore : energyBefore) - 3);
    }
}

TEST_F(StoryModel, ARepairWithoutAPriceIsBuiltWithAnEmptyPurse) {
    // The price is changed before Start, so the story is loaded with the repair already free.
    Reprice("signal_jetty_planks", 0);
    Start();
    AdvanceTo("signal_jetty");
    Get<IEnergyProgress>()->RemoveEnergy(1000);
    // Uses the game's own purse instead of the test's energy purse, since what it does with a
    // payment of 0 is part of the check.
    const auto quest = EnterStage(_container->Instantiate<Story::Purse>());
    Finish(quest->Buy("signal_jetty_planks", {}));
    EXPECT_THAT(quest->GetCompleteRepairs(), ElementsAre("signal_jetty_planks"));
    EXPECT_EQ(Get<IEnergyProgress>()->GetEnergy(), 0);
}

TEST_F(StoryModel, TheBarShowsTheStagesOwnShareWhileItsBuildingCountsOnToTheBox) {
    AdvanceTo("signal_jetty");
    const auto quest = EnterStage();
    Finish(quest->Buy("signal_jetty_planks", {}));
    const auto roadmap = Get<Story::IStoryRoadmapProvider>();
    // The pair holds the total and then the finished repairs. The jetty has 4 of its own; together
    // with the cottage, which belongs to the same building, there are 9. One purchase therefore
    // shows as 1 of 4 and as 1 of 9.
    EXPECT_EQ(roadmap->GetOwnStageProgress(), (BuildingProgressData{4, 1}));
    EXPECT_EQ(roadmap->GetStageProgress(), (BuildingProgressData{9, 1}));
}

TEST_F(StoryModel, FinishingAChaptersLastQuestSchedulesBothRewardsOfThatStoryOnly) {
    using Core::ResourceSystem::ResourceType;
    _documents->StageRewards.Data = {{"hut", {"signal_radio_hut"}, {{ResourceType::Avatar, 1}}, "avatar_004"}};
    _documents->ChapterRewards.Data = {{"Strange Signal", {{ResourceType::Coins, 300}}}};
    const auto roadmap = Get<Story::IStoryRoadmapProvider>();
    const auto chapter = Get<Story::IStoryChapterProvider>();
    EXPECT_EQ(roadmap->GetRoadmapData()->CurrentStage->Id, "Lighthouse") << "The opening cinematic does not count.";
    EXPECT_FALSE(chapter->IsRewardScheduled() || Get<Story::IStoryChapterSpecialService>()->IsQuestCompleted());

    AdvanceTo("signal_jetty");
    BuyAll(EnterStage());
    EXPECT_EQ(roadmap->GetStageProgress(), (BuildingProgressData{9, 4})) << "Jetty and cottage are one building.";
    EXPECT_TRUE(chapter->IsQuestCompleted());
    // The jetty's quest is complete, but the chapter goes on with the cottage and the radio hut,
    // so its reward has to wait.
    EXPECT_FALSE(chapter->IsRewardScheduled());

    // This passes the cottage without buying any of its repairs. The chapter's reward is scheduled
    // all the same once its last quest is finished.
    AdvanceTo("signal_radio_hut");
    BuyAll(EnterStage());
    EXPECT_FALSE(Get<Story::IStoryChapterSpecialService>()->IsQuestCompleted());
    EXPECT_EQ(_analytics->Events.back().Name, "reward_available");
    EXPECT_EQ(roadmap->GetStageRewards("signal_radio_hut")->at(0).avatarImageStorage->id, "avatar_004");
    AdvanceTo("lighthouse_storm");

    // Both rewards have to outlive a restart, even though the roadmap has already moved on to the
    // next stage.
    Start();
    EXPECT_TRUE(Get<Story::IStoryRoadmapProvider>()->IsRewardScheduled());
    EXPECT_TRUE(Get<Story::IStoryChapterProvider>()->IsRewardScheduled());
    EXPECT_EQ(Get<Story::IStoryChapterProvider>()->GetPrevRewards().ResourceCases.at(0).Count, 300);
    EXPECT_EQ(Get<Story::IStoryChapterProvider>()->GetPrevProgress(), (BuildingProgressData{4, 4}));
    // Claiming clears the schedule, but the stage that gave the reward is still remembered.
    Get<Story::IStoryRoadmapProvider>()->SaveRewardClaimed();
    EXPECT_FALSE(Get<Story::IStoryRoadmapProvider>()->IsRewardScheduled());
    EXPECT_EQ(Get<Story::IStoryRoadmapProvider>()->LastGivenRewardStageId(), "signal_radio_hut");
}

TEST_F(StoryModel, AClearedSpecialStoryStaysClearedAfterARestart) {
    auto special = Get<IStorySpecialRoadmapProgress>();
    special->SetAvatarClaimedAndConversed(true);
    for (const Ref<Stage>& stage : special->GetRoadmap()->Stages())
        special->MarkStageVisited(stage->Id);
    // With every stage visited there is nothing to move on to, and the last stage remains the
    // active one.
    EXPECT_EQ(special->GetActiveStage()->Id, "pearl_lighthouse");
    EXPECT_THAT(special->CompetedChapters(), ElementsAre("Sea Pearl"));
    EXPECT_TRUE(special->IsAvatarClaimedAndConversed());

    special->ClearData();
    Start();
    // The progress is fetched again, because the old reference belongs to the time before the
    // restart.
    special = Get<IStorySpecialRoadmapProgress>();
    EXPECT_EQ(special->GetStageStatus("pearl_lighthouse"), StageStatus::Unvisited);
    EXPECT_FALSE(special->IsAvatarClaimedAndConversed());
}

TEST_F(StoryModel, TheEventTimerStopsOnceItIsOver) {
    const auto special = Get<Story::IStoryRoadmapSpecialService>();
    std::vector<bool> ticks;
    // Subscribed before the timer runs, so that the very first tick is in the list as well.
    special->OnTimerUpdated.Subscribe(_container.Get(), [&](bool isOver, TimeSpan) { ticks.push_back(isOver); });
    special->RunTimer(DateTime::Now(), DateTime::Now().AddHours(1));
    Clock::Advance(TimeSpan::FromHours(1));
    Wait(2);
    // The exact list matters: one tick reports the end, and none follows it in the time waited
    // afterwards.
    EXPECT_THAT(ticks, ElementsAre(false, true));
}

// A clock turned back shows no more than the special story's own length, for the button, its popups and the sale: the
// timer reads the game's time, which stands where it was.
TEST_F(StoryModel, TheEventTimerShowsNoMoreThanTheEventsLengthWhateverTheClockSays) {
    const auto special = Get<Story::IStoryRoadmapSpecialService>();
    std::vector<TimeSpan> ticks;
    special->OnTimerUpdated.Subscribe(_container.Get(), [&](bool, TimeSpan left) { ticks.push_back(left); });
    const DateTime start = DateTime::Now();
    Subscription timer = special->RunTimer(start, start.AddDays(14));
    for (const DateTime back : {start.AddDays(-365), DateTime(1970, 1, 1)}) {
        SCOPED_TRACE(back.ToString("o"));
        // The shift is kept so that it can be undone at the end of the pass; the second date is
        // then again reached from the real time and not from a year back.
        const TimeSpan shift = back - DateTime::Now();
        Clock::Advance(shift);
        Wait(2);
        EXPECT_LE(ticks.back(), TimeSpan::FromDays(14));
        // The upper bound alone would also accept a timer that shows too little, so the time left
        // is compared with the game clock as well.
        EXPECT_EQ(ticks.back(), start.AddDays(14) - GameClock::Now());
        Clock::Advance(-shift);
    }
    timer.Dispose();
}

TEST_F(StoryModel, AfterTheActiveStageIsRenamedTheStoryResumesThereWithItsRepairs) {
    AdvanceTo("signal_cottage");
    Finish(EnterStage()->Buy("signal_cottage_roof", {}));
    UpdateRenaming("signal_cottage", "signal_house");
    // The save still knows the cottage, so the two tables have to be followed one after the other:
    // cottage to hut, then hut to house. No stage is called signal_hut in the new version, so
    // stopping halfway would lose the place.
    Migrations().StageMigrationTableModel.StageNameMigrationData = {{"1.0.5", {{"signal_cottage", "signal_hut"}}},
                                                                    {"1.1.0", {{"signal_hut", "signal_house"}}}};
    Start();
    EXPECT_EQ(Get<IStoryDefaultRoadmapProgress>()->GetActiveStage()->Id, "signal_house");
    // Buying after the rename and starting once more shows that new repairs are stored together
    // with the old ones under the new id.
    Finish(EnterStage()->Buy("signal_cottage_door", {}));
    Start();
    EXPECT_THAT(EnterStage()->GetCompleteRepairs(), ElementsAre("signal_cottage_roof", "signal_cottage_door"));
}

TEST_F(StoryModel, ASaveThatNoLongerFitsItsQuestIsThrownAwayForGood) {
    AdvanceTo("signal_cottage");
    Finish(EnterStage()->Buy("signal_cottage_roof", {}));
    UpdateRenaming("signal_cottage", "signal_cottage");
    // Taking away the last block changes the quest's shape while its id stays, so the saved
    // repairs no longer fit. This touches just the copy made a line earlier.
    StoryData::MapperAsset->MapperData->GetQuestDataByID("signal_cottage")->BlockSequence.pop_back();
    Start();
    // The second start shows that the save was really removed and does not come back once the
    // version is no longer new.
    Start();
    EXPECT_EQ(EnterStage()->GetRepairsFinishedCount(), 0);
}

TEST_F(StoryModel, AnUpdateBetweenTwoQuestsKeepsTheFinishedSavesThatStillFit) {
    for (const char* stage : {"signal_jetty", "signal_cottage"}) {
        AdvanceTo(stage);
        BuyAll(EnterStage());
    }
    // The active stage is moved past both quests, so neither of the saves checked below belongs to
    // the stage in play.
    AdvanceTo("lighthouse_storm");
    UpdateRenaming("signal_cottage", "signal_cottage");
    StoryData::MapperAsset->MapperData->GetQuestDataByID("signal_cottage")->BlockSequence.pop_back();
    Start();
    Start();
    const auto saves = Get<IStoryDefaultQuestProgress>();
    // The cottage was shortened and loses its save; the jetty is unchanged and keeps its own,
    // still marked as finished.
    EXPECT_THAT(saves->ProgressData()->QuestProgresses.Keys(), ElementsAre("signal_jetty"));
    EXPECT_EQ(saves->GetInfoProgress("signal_jetty")->status, QuestStatus::Finished);
}

TEST_F(StoryModel, RenameTablesAreOrderedAsTextAndALoopLeadsNowhere) {
    using namespace StageMigrationTableModelExtension;
    const StageMigrationTableModel table{{{"1.10.0", {{"a", "x"}}}, {"1.9.0", {{"a", "y"}, {"b", "c"}, {"c", "b"}}}},
                                         {{"1.2.0", {{"b", "x"}}}}};
    const StageStatusMap saved{{"a", StageStatus::Visited}, {"b", StageStatus::Active}};
    // As text, "1.9.0" comes after "1.10.0", so its rename of a to y is the one that counts. The
    // renames b to c and c to b go in a circle without reaching a known stage, so b keeps its
    // name.
    EXPECT_THAT(GetMigratedStageNames(table, saved, {"x", "y"}).Statuses.Keys(), ElementsAre("b", "y"));
    // The table for 1.2.0 sends the active stage b to x for a save from 1.1.0. A save already at
    // 1.2.0 has that table behind it and gets no answer.
    EXPECT_EQ(GetMigratedStageStatus(table, saved, {"x", "y"}, "1.1.0"), "x");
    EXPECT_EQ(GetMigratedStageStatus(table, saved, {"x", "y"}, "1.2.0"), std::nullopt);
    // The stage b is active in the save but is in neither list, so the visited a decides: the
    // stage after it is taken, or a itself when it is the last.
    EXPECT_EQ(StageMigrationRule::CalculateActiveStage(saved, {"a", "x", "y"}), "x");
    EXPECT_EQ(StageMigrationRule::CalculateActiveStage(saved, {"x", "a"}), "a");
}

TEST_F(StoryModel, ACutVersionUnlocksDecorationsOnItsFirstStartOnly) {
    AdvanceTo("signal_cottage");
    Get<IDecorProgress>()->SetDecorationSaveData("old_sign", {true, 2}, true);
    // The player stands at the cottage, so the jetty's bench is unlocked and the lamp of the radio
    // hut, still ahead, is not. The renamed sign keeps the design chosen for the old one.
    Migrations().DecorationMigrationTable = {
        {"1.1.0"}, {{"1.1.0", {{"signal_jetty", {"bench"}}, {"signal_radio_hut", {"lamp"}}}, {{"old_sign", "sign"}}}}};
    _version = "1.1.0";
    Start();
    EXPECT_EQ(Get<IDecorProgress>()->GetDecorationSaveData("sign", false).m_design, 2);
    EXPECT_EQ(Get<IDecorProgress>()->GetDecorationSaveData("bench", false).m_design, 3);
    EXPECT_FALSE(Get<IDecorProgress>()->GetDecorationSaveData("lamp", false).m_unlocked);

    // A choice made after the update must survive: if the migration ran again on the second start,
    // it would put the bench back to design 3.
    Get<IDecorProgress>()->SetDecorationSaveData("bench", {true, 1}, true);
    Start();
    EXPECT_EQ(Get<IDecorProgress>()->GetDecorationSaveData("bench", false).m_design, 1);
}

TEST_F(StoryModel, EndlessLevelsBecomeMainLevelsOnce) {
    using namespace Mahjong::API;
    struct Sequence final : IMahjongSequence {
        int Level = 0;

        int LevelsCount() const override { return 25; }
        int LevelID() const override { return Level; }
        void SetLevelNumber(int level, bool) override { Level = level; }
        void Initialize() override {}
        void MarkLevelCompleted(bool) override {}
        void MarkLevelStarted(const LevelMeta&, bool) override {}
        LevelMeta GetActualLevelInfo() override { return {}; }
        LevelMeta GetLevelInfo(int) override { return {}; }
    };
    struct Sequences final : IMahjongSequenceManager {
        Ref<Sequence> Main = Make<Sequence>();
        Ref<Sequence> Endless = Make<Sequence>();

        SequenceBranch GetActualProgressBranch() const override { return SequenceBranch::Main; }
        // Any branch other than the main one gets the endless sequence.
        Ref<IMahjongSequence> GetProgressObject(SequenceBranch branch) const override {
            return branch == SequenceBranch::Main ? Main : Endless;
        }
    };
    const auto sequences = Make<Sequences>();
    // Bound before the migration controller is fetched, so that the controller works on these
    // sequences.
    _container->BindInstance(sequences);
    Get<IMahjongProgress>()->UpdateVersion("C");
    Get<IMahjongProgress>()->UpdateVersion("A");
    // There are 25 levels. From 20 main and 10 endless ones, 5 move over to fill the main
    // sequence, which gives 25 and 5. The levels are then set back to 20 and 10, and the second
    // run must leave them as they are.
    for (const std::pair expected : {std::pair(25, 5), std::pair(20, 10)}) {
        sequences->Main->Level = 20;
        sequences->Endless->Level = 10;
        Get<MigrationController>()->StartMigration().Result();
        EXPECT_EQ(std::pair(sequences->Main->Level, sequences->Endless->Level), expected);
    }
}

TEST_F(StoryModel, NoShippedQuestIdIsAnotherPreferenceKey) {
    // Stage ids are checked against the names in use as preference keys and the names of the
    // progress types. Each id checked joins the list, so an id that occurs twice, even once in
    // each story, fails too.
    std::vector<std::string> taken = Preferences::Keys();
    for (ProgressType type : EnumValues<ProgressType>())
        taken.push_back(ToString(type));
    for (const auto& [roadmap, mapper] : {std::pair(StoryData::RoadmapAsset, StoryData::MapperAsset),
                                          std::pair(StoryData::SpecialRoadmapAsset, StoryData::SpecialMapperAsset)}) {
        for (const Ref<Stage>& stage : roadmap->Roadmap->Stages()) {
            EXPECT_FALSE(Contains(taken, stage->Id)) << stage->Id;
            taken.push_back(stage->Id);
            // Holds in both directions: a building stage must have a quest, and a stage that is
            // not a building must have none.
            EXPECT_EQ(stage->IsBuilding(), bool(mapper->MapperData->GetQuestDataByID(stage->Id))) << stage->Id;
        }
    }
}

}
}
