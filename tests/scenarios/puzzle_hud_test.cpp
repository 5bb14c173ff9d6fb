/*
 * Plays six-tile levels through the driver and checks what the back key does, how a booster
 * refuses to act, and which parts of its button show around the unlocking. A test that needs
 * another level than the base's sets the number before Open, which starts the session that Button
 * and Stock then look into.
 */
#include "engine/audio/audio.h"
#include "engine/clips/animator.h"
#include "puzzle/api/progress.h"
#include "puzzle/ui/hud/booster_panel.h"
#include "puzzle/ui/ui_manager.h"
#include "puzzle_scenario.h"

namespace Mahjong {
namespace {

class PuzzleHud : public PuzzleScenario {
protected:
    static Handle<UI::IBoosterButton> Button(BoosterType type) {
        return InSession<UI::IUIManager>()->Get<UI::IBoosterPanelView>()->FindButton(type);
    }
    static int Stock(BoosterType type) { return InSession<IBoosterProgress>()->GetBoostersCount(type).Count; }
    void Back() {
        _driver->PressKey("Escape");
        _driver->Wait(0.6);
    }
};

TEST_F(PuzzleHud, TheBackKeyFoldsTheSettingsAndElseAsksToLeave) {
    Open("AAABBB");
    _driver->Tap("Settings/Gear");
    _driver->Wait(0.6);
    ASSERT_TRUE(IsVisible("SettingsColumn/Exit"));
    Back();
    EXPECT_FALSE(IsVisible("SettingsColumn/Exit"));
    EXPECT_EQ(_answers->Exit->Asked, 0);

    // With the column folded the same key asks to leave. The scripted question stays unanswered,
    // so the session goes on and the row can still be read.
    Back();
    EXPECT_EQ(_answers->Exit->Asked, 1);
    EXPECT_EQ(Row(), "");
}

TEST_F(PuzzleHud, TheBackKeyDoesNothingOnTheFirstLevelWhichHasNoExit) {
    // The preference counts from zero, so 0 stands for level 1.
    Preferences::SetInt("mock_level_number", 0);
    Open("AAABBB");
    Back();
    EXPECT_EQ(_answers->Exit->Asked, 0);
}

TEST_F(PuzzleHud, ABoosterThatCannotActShakesAndKeepsItsStock) {
    Open("AAABBB");
    const int gloves = Stock(BoosterType::Glove);
    ASSERT_GT(gloves, 0);
    // Taken before the tap, so that only the sounds of this test's own taps are compared.
    const int refusals = Audio::TimesPlayed("popup_negative_open");
    _driver->Tap("BoosterPanel/Glove");
    const Handle<Animator> shake = FindVisible("BoosterPanel/Glove/Active")->GetComponent<Animator>();
    EXPECT_EQ(shake->CurrentState(), "Refuse");
    EXPECT_EQ(Audio::TimesPlayed("popup_negative_open"), refusals + 1);
    _driver->Wait(0.6);
    EXPECT_EQ(shake->CurrentState(), "Idle");
    EXPECT_EQ(Stock(BoosterType::Glove), gloves);

    // With one tile in the row the glove has work: no shake, no further sound, and the row ends
    // empty.
    Take("A");
    AwaitTurn();
    _driver->Tap("BoosterPanel/Glove");
    EXPECT_EQ(shake->CurrentState(), "Idle");
    EXPECT_EQ(Audio::TimesPlayed("popup_negative_open"), refusals + 1);
    AwaitTurn();
    EXPECT_EQ(Row(), "");
}

TEST_F(PuzzleHud, AnUnlockLevelsBoosterLooksLockedAloneUntilItOpensFree) {
    Preferences::SetInt("mock_level_number", 2);
    Open("AAABBB");
    const Handle<UI::IBoosterButton> glove = Button(BoosterType::Glove);
    ASSERT_EQ(glove->State(), UI::BoosterState::Tutorial);
    EXPECT_TRUE(IsVisible("BoosterPanel/Glove/Locked/Lock"));
    EXPECT_FALSE(IsVisible("BoosterPanel/Glove/Free"));
    EXPECT_FALSE(IsVisible("BoosterPanel/Glove/Counter"));

    glove->UnlockBooster(0, {});
    _driver->Wait(1.5);
    EXPECT_TRUE(IsVisible("BoosterPanel/Glove/Free"));
    EXPECT_FALSE(IsVisible("BoosterPanel/Glove/Counter"));
    EXPECT_FALSE(IsVisible("BoosterPanel/Glove/Locked/Lock"));
}

}
}
