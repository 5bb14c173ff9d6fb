/*
 * Checks how the story button gets unlocked, by reaching a level or by having already played into
 * the story. Each step sets a level and restarts the game, so that the button and the popup are
 * judged as a fresh boot shows them. The first test follows the announcement popup from the
 * dealing of its cards to their flight into the button, the second expects no popup at all.
 */
#include "core/views/view_model.h"
#include "engine/assets/assets.h"
#include "engine/scene/scenes.h"
#include "engine/text/text.h"
#include "game/features/progress_system/player_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/story_unlock.h"
#include "game/screens/components/go_story_button/go_story_buttons.h"
#include "scenarios/main_screen_scenario.h"

namespace Pelagrin::Game {

using Features::Story::IStoryUnlockService;

namespace {

constexpr const char* Popup = "IStoryUnlockPopupView";
// The order matters to the timing check: index 0 is the first card of the row and index 3 the
// last, which is dealt first.
constexpr const char* Cards[] = {"StoryUnlockPopup/Cards/Jetty", "StoryUnlockPopup/Cards/Cottage",
                                 "StoryUnlockPopup/Cards/RadioHut", "StoryUnlockPopup/Cards/Lighthouse"};

/// The main screen of a player at a given level, with the story opening at level 6.
class StoryUnlock : public MainScreenScenario {
protected:
    // Set in the constructor, so the flag is already in place when SetUp and the first boot run.
    StoryUnlock() { _meetsStoryAnnouncement = true; }

    // The level is set before the restart, so the new run starts with it.
    void RestartAtLevel(int level) {
        SetLevelNumber(level);
        _driver->Restart();
        AwaitState("GameState");
        AwaitOpenCurtain();
    }
    static Handle<Node> Card(int index) { return Scenes::Find(Cards[index]); }
    /// The lock shows, and the label wears the locked look; the open look is the other way round.
    static bool ButtonLooksLocked() {
        const Handle<Text> label = Scenes::Find("GoStoryButton/Button/Label")->GetComponent<Text>();
        const bool lock = IsVisible("GoStoryButton/Button/Locked/Lock");
        // Each call also checks the label, so a lock and a label that disagree fail the test
        // whichever answer the caller expects.
        EXPECT_EQ(label->Outline, PaletteColor(lock ? "outline_grey" : "outline_blue"))
            << "The label's look follows the lock.";
        return lock;
    }
};

}

TEST_F(StoryUnlock, AtItsLevelThePopupDealsItsCardsAndFliesThemIntoTheUnlockedButtonOnce) {
    BootToGameState();
    const int unlock = Resolve<IStoryUnlockService>()->UnlockAfterLevel();
    // The levels below are counted from this value: 5 is still locked, 6 shows the popup and 7
    // comes after it.
    ASSERT_EQ(unlock, 6);

    RestartAtLevel(unlock - 1);
    AwaitUnlocked();
    _driver->Wait(1);
    EXPECT_TRUE(Resolve<IStoryUnlockService>()->IsLocked());
    EXPECT_FALSE(IsShown(Popup));
    EXPECT_TRUE(ButtonLooksLocked());

    RestartAtLevel(unlock);
    AwaitView(Popup);
    EXPECT_EQ(TextOf("StoryUnlockPopup/Title"), "The story is open!");
    EXPECT_TRUE(ButtonLooksLocked()) << "The lock stays until the cards arrive.";

    // The row deals from its last card to its first, 0.12 s apart.
    std::vector<double> dealt(4, -1);
    // -1 marks a card not dealt yet. The loop ends when no such mark is left, or after 240 frames
    // if a card never comes.
    for (int frame = 0; frame < 240 && std::ranges::find(dealt, -1.0) != dealt.end(); ++frame) {
        _driver->RunFrames(1);
        for (int index = 0; index < 4; ++index) {
            // A card waits at scale zero, so the first frame with a larger scale is its moment.
            // Later frames leave the recorded time alone.
            if (dealt[index] < 0 && Card(index)->LocalScale().x > 0)
                dealt[index] = FrameTime::Now(TimeKind::Scaled);
        }
    }
    // If card 3 comes at t, then card 2 comes at t + 0.12, card 1 at t + 0.24 and card 0 at t +
    // 0.36. The tolerance allows for times taken only once a frame.
    for (int index = 0; index < 3; ++index)
        EXPECT_NEAR(dealt[index] - dealt[index + 1], 0.12, 0.02) << "card " << index;

    // Taps before the prompt pulses only answer with a sound.
    Do("tap StoryUnlockPopup/Tap");
    _driver->Wait(0.2);
    EXPECT_TRUE(IsShown(Popup));
    Await("the prompt to pulse", [] { return Scenes::Find("StoryUnlockPopup/Hint")->LocalScale().x > 1.01f; });
    const Vec3 button =
        Resolve<ViewModel>()->GetView<Screens::Components::IGoStoryButtonView>()->Transform()->Position();
    const float before = glm::distance(Card(0)->Position(), button);
    Do("tap StoryUnlockPopup/Tap");
    _driver->Wait(0.6);
    EXPECT_LT(glm::distance(Card(0)->Position(), button), before / 10)
        << "The first card has flown into the story button.";
    Await("the popup to close", [] { return !IsShown(Popup); });
    _driver->Wait(0.5);
    EXPECT_FALSE(ButtonLooksLocked());
    // The flag has to outlive the restart below, where it keeps the popup from coming back.
    EXPECT_TRUE(Resolve<Features::ProgressSystem::ITutorialProgress>()->GetStoryUnlockShown());

    RestartAtLevel(unlock + 1);
    AwaitUnlocked();
    _driver->Wait(2);
    EXPECT_FALSE(IsShown(Popup)) << "The popup never returns.";
    EXPECT_FALSE(ButtonLooksLocked());
}

TEST_F(StoryUnlock, APlayerWhoHasPlayedIntoTheStoryIsUnlockedWithoutThePopup) {
    BootToGameState();
    const auto roadmap = Resolve<Features::ProgressSystem::IStoryDefaultRoadmapProgress>();
    // Level 2 alone would leave the button locked, as the story opens at 6. The visited stage is
    // what unlocks it.
    roadmap->MarkStageVisited(roadmap->GetFirstStage()->Id);
    RestartAtLevel(2);
    AwaitUnlocked();
    _driver->Wait(1);
    EXPECT_FALSE(IsShown(Popup));
    EXPECT_FALSE(Resolve<IStoryUnlockService>()->IsLocked());
    EXPECT_TRUE(Resolve<IStoryUnlockService>()->IsStoryUnlockTutorialShown()) << "Set by the first question.";
    EXPECT_FALSE(ButtonLooksLocked());
}

}
