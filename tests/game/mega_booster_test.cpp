/*
 * Checks the mega booster's streak, parts, window and charge controllers. The controllers of a
 * test are built over the same MegaBoosterData, so a change that the test or one controller makes
 * is what the others read next. Time moves through Clock::Advance and energy is a number that the
 * test sets, so the expected values are exact.
 */
#include "game/features/mega_boosters/mega_booster_service.h"
#include "game/features/progress_system/currency_progress.h"
#include "support/engine_fixture.h"

namespace Pelagrin::Game::Features::MegaBoosters {
namespace {

using ProgressSystem::MegaBoosterData;

// Removal has no floor here, so a charge that took more than there is would show as a negative
// Amount.
struct CountedEnergy final : ProgressSystem::IEnergyProgress {
    ProgressSystem::Energy& Energy() override { return _energy; }
    int GetEnergy() const override { return Amount; }
    void AddEnergies(int amount, const std::string&) override { Amount += amount; }
    void RemoveEnergy(int amount) override { Amount -= amount; }
    int Amount = 0;
    ProgressSystem::Energy _energy;
};

class MegaBoosterModelTest : public EngineFixture {
protected:
    Ref<MegaBoosterData> _data = Pelagrin::Make<MegaBoosterData>();
};

// Runs the action with a counter subscribed for just that time, and returns how often the event
// was raised. The Object is there to own the subscription, which is dropped before the local
// counter that the handler refers to goes out of scope.
int Count(Event<>& event, const std::function<void()>& action) {
    int raised = 0;
    const auto owner = Pelagrin::Make<Object>();
    event.Subscribe(owner.Get(), [&raised] { ++raised; });
    action();
    event.Unsubscribe(owner.Get());
    return raised;
}

TEST_F(MegaBoosterModelTest, TheStreakCountsOneWinPastItsTargetAndOnlyLoudChangesMoveTheCache) {
    const auto streak = Pelagrin::Make<MegaBoosterStreakController>(Core::Data::StreakConfig{.StreakCount = 3}, _data);
    struct Win {
        int Streak, Previous;
        bool IsStreak, CanActivate;
        int Events;
    };
    // With a target of 3 the count stops at 3 while the previous one goes on to 4, which tells the
    // win after the target from the win that reached it. A fifth win changes nothing and raises no
    // event.
    for (const Win win : {Win{1, 1, true, false, 1}, Win{2, 2, true, false, 1}, Win{3, 3, true, true, 1},
                          Win{3, 4, false, true, 1}, Win{3, 4, false, true, 0}}) {
        EXPECT_EQ(Count(streak->OnStatusChanged, [&] { streak->AddStreak(false); }), win.Events);
        EXPECT_EQ(_data->StreakData.StreakCount, win.Streak);
        EXPECT_EQ(_data->StreakData.PrevStreakCount, win.Previous);
        EXPECT_EQ(streak->IsStreak(), win.IsStreak);
        EXPECT_EQ(streak->CanActivate(), win.CanActivate);
        EXPECT_EQ(streak->CachedCanActive, win.CanActivate);
    }

    streak->MarkActivationShownForCurrentStreak();
    streak->ResetStreak(true);
    EXPECT_TRUE(streak->CachedCanActive) << "A quiet reset at a level's start keeps the extra slot.";
    EXPECT_TRUE(streak->GetActivationShownStatus());
    // Quiet wins take the streak past its target again, and one loud reset still clears both the
    // cache and the shown mark.
    for (int win = 0; win < 10; ++win)
        streak->AddStreak(true);
    streak->ResetStreak(false);
    EXPECT_FALSE(streak->CachedCanActive);
    EXPECT_FALSE(streak->GetActivationShownStatus());
}

TEST_F(MegaBoosterModelTest, PartsOpenInOrderAndACompleteTotemAnswersTheFirst) {
    _data->PuzzleData.AvailablePartsData = {true, false, false};
    const auto parts = Pelagrin::Make<MegaBoosterPartsController>(_data);
    EXPECT_EQ(parts->OpenAndGetPartId(true), 1);
    EXPECT_EQ(parts->OpenAndGetPartId(false), 2);
    EXPECT_TRUE(parts->IsOpen());
    EXPECT_EQ(parts->PreviousOpenPartId(), 2);
    // The last part was opened just above. The answer falls back to 0, and the event is raised all
    // the same.
    EXPECT_EQ(Count(parts->OnStatusChanged, [&] { EXPECT_EQ(parts->OpenAndGetPartId(true), 0); }), 1);
    EXPECT_EQ(parts->PreviousOpenPartId(), 0);
    EXPECT_TRUE(parts->NeedIntroduceNewPart());
}

TEST_F(MegaBoosterModelTest, TheWindowAddsUpWhileOpenAndChargesPayStoredChargesBeforeEnergy) {
    _data->PuzzleData.AvailablePartsData = {true};
    const auto parts = Pelagrin::Make<MegaBoosterPartsController>(_data);
    const auto charger = Pelagrin::Make<MegaBoosterChargerController>(_data);
    const DateTime start = DateTime::Now();
    charger->AddActivationTime(TimeSpan::FromMinutes(10));
    charger->AddActivationTime(TimeSpan::FromMinutes(10));
    // The second call moves the end on: 10 and 10 minutes make 20. Once the window is over, the 5
    // minutes below count from now and not from the old end.
    EXPECT_EQ(charger->GetActivationExpirationDate(), start + TimeSpan::FromMinutes(20));
    EXPECT_TRUE(charger->IsActivated());
    Clock::Advance(TimeSpan::FromMinutes(30));
    EXPECT_FALSE(charger->IsActivated());
    charger->AddActivationTime(TimeSpan::FromMinutes(5));
    EXPECT_EQ(charger->GetActivationExpirationDate(), DateTime::Now() + TimeSpan::FromMinutes(5));

    const auto energy = Pelagrin::Make<CountedEnergy>();
    energy->Amount = 10;
    const auto big = Pelagrin::Make<BigChargeController>(
        Core::Data::BigChargeConfig{.ActivationTimePerMinutes = 60, .ActivationCostInEnergyPoints = 50}, _data, parts,
        charger, energy);
    _data->BigChargerData.ChargersCount = 1;
    EXPECT_TRUE(big->TryActivate());
    EXPECT_EQ(energy->Amount, 10) << "A stored charge goes first.";
    EXPECT_FALSE(big->TryActivate()) << "No charge left and too little energy.";
    energy->Amount = 60;
    // 60 covers the price of 50 and leaves 10.
    EXPECT_TRUE(big->TryActivate());
    EXPECT_EQ(energy->Amount, 10);

    const auto little = Pelagrin::Make<LittleChargeController>(
        Core::Data::LittleChargeConfig{.ChargeReloadTimePerMinutes = 240, .ActivationTimePerMinutes = 15}, _data, parts,
        charger);
    EXPECT_TRUE(little->TryActivate());
    EXPECT_FALSE(little->TryActivate()) << "It reloads first.";
    Clock::Advance(TimeSpan::FromMinutes(241));
    EXPECT_TRUE(little->CanActivate());
    // The list is replaced under controllers that exist already, so completeness has to be read at
    // each call.
    _data->PuzzleData.AvailablePartsData = {false};
    EXPECT_FALSE(little->CanActivate()) << "Only a complete totem charges.";
}

}
}
