/*
 * Drives a decoration through its whole life in the running game: locked, unlocked by a repair,
 * restyled in a panel, saved and drawn again. A test first boots to the pond, then enters the
 * stage, and from there buys repairs, taps through talk and picks designs. Helpers look objects up
 * anew at each call, so they go on working after a restart or after a panel has closed. Results
 * are read from several sides, mainly the saved data, the component and the skeleton's skin, so
 * that a choice stored but not drawn would show.
 */
#include "core/data/roadmap.h"
#include "core/views/view_holder.h"
#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "engine/scene/scenes.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/toggle.h"
#include "game/features/in_game_debug/debug_services.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/player_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/building_gameplay.h"
#include "game/features/story/decorations/decoration_component.h"
#include "game/features/story/decorations/decorations.h"
#include "game/features/story/marks/quest_marks.h"
#include "game/features/story/story_helper_service.h"
#include "kits/bubbles/speech_view.h"
#include "kits/storyteller/character_component.h"
#include "platform/platform_settings.h"
#include "runtime/preferences.h"
#include "support/shell_scenario.h"

#include <cstdio>
#include <cstdlib>

namespace Pelagrin::Game {

using namespace Features::Story;
using Features::ProgressSystem::IDecorProgress;
using Features::ProgressSystem::IEnergyProgress;
using Features::ProgressSystem::IStoryDefaultRoadmapProgress;

namespace {

constexpr const char* Pond = "story/lighthouse_shine/pond";
constexpr const char* OrnamentId = "decorative_pond_ornament";

/// Plays the pond's building stage on the real game, with the garden ornament that its fountain unlocks, at the size
/// that `PELAGRIN_STAGE_SIZE` gives ("540x960"), and writes shots of the design panel to `PELAGRIN_STAGE_SHOTS` when it
/// is set.
class StoryDecorations : public ShellScenario {
protected:
    // Patches and options must be ready before `Start`, which receives them. Progress is changed
    // only once the game state is reached and the curtain is open.
    void BootAtThePond() {
        Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
        // The energy offer, which may open by itself after a repair, stays out of the way.
        Patch("remote/energy_offer_config.json", R"("IsFeatureEnabled": true)", R"("IsFeatureEnabled": false)");
        DriverOptions options{.Overlay = OverlayFolder()};
        if (const char* size = std::getenv("PELAGRIN_STAGE_SIZE")) {
            int width = 0, height = 0;
            // Both numbers must parse: "540x960" gives 540 by 960, while "540" alone leaves the
            // default size of the options.
            if (std::sscanf(size, "%dx%d", &width, &height) == 2)
                options.Size = {width, height};
        }
        // Taken after the override, since `Hold` needs the height really in use to turn its point
        // over.
        _height = static_cast<float>(options.Size.y);
        Start(options);
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(1);
        const auto roadmap = Resolve<IStoryDefaultRoadmapProgress>();
        // Each visit has to move the active stage on, as the loop ends only when the pond's stage
        // is the active one.
        while (roadmap->GetActiveStage()->Id != "Decorative pond")
            roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
        const auto energy = Resolve<IEnergyProgress>();
        energy->AddEnergies(1000);
        Preferences::SetInt("JourneyTutorial", 1);
    }

    /// Opens the stage's scene and starts its player, as the story state does, and taps through its talk until the
    /// marks are up.
    void EnterStage(std::vector<std::string> marks) {
        Do(std::string("stage ") + Pond + " still");
        Views()->HideAllViews({ViewType::Screen, ViewType::Button});
        Handle<Node> root = &Resolve<IViewHolder>()->ViewRoot()->GetNode();
        // Climbs to the topmost node, so that the whole tree is switched on and not just the view
        // root's own branch.
        while (root->Parent())
            root = root->Parent();
        root->SetActive(true);
        // The player and its task are kept in members, so they outlive this call while the test
        // goes on tapping.
        _player = InnermostContainer()->Instantiate<BuildingGameplay>();
        _play = _player->Play(Resolve<IStoryDefaultRoadmapProgress>()->GetActiveStage(), {});
        TalkUntilMarks(std::move(marks));
    }

    // Gives the active marks in the order of the button list, or an empty list when there are no
    // quest marks. Callers compare whole lists, so both order and count matter.
    static std::vector<std::string> MarkIds() {
        std::vector<std::string> ids;
        if (const Handle<QuestMarks> marks = Scenes::FindFirst<QuestMarks>(Search::All)) {
            for (const Handle<QuestMarkElement>& mark : marks->ButtonsList()) {
                if (mark && mark->GetNode().IsActive())
                    ids.push_back(mark->Info().ID);
            }
        }
        return ids;
    }
    /// A tap beside the pond moves a speech bubble on.
    void TalkUntil(const std::string& what, const std::function<bool()>& condition) {
        // The condition is checked before each tap, so no tap follows once it holds. The loop
        // waits at most 400 times 0.25, or 100 seconds, and the `Await` after it reports by name
        // what never came.
        for (int step = 0; step < 400 && !condition(); ++step) {
            if (Scenes::FindFirst<Components::Bubbles::SpeechView>())
                _driver->TapAt({200, 800});
            _driver->Wait(0.25);
        }
        Await(what, condition, 1);
    }
    void TalkUntilMarks(std::vector<std::string> ids) {
        TalkUntil("the marks " + testing::PrintToString(ids), [&] { return MarkIds() == ids; });
        _driver->Wait(0.6);
    }
    // Needs the quest marks to be in the scene. `FAIL` leaves only this helper, so the calling
    // test still runs on after a missing mark.
    void Buy(const std::string& repair) {
        for (const Handle<QuestMarkElement>& mark : Scenes::FindFirst<QuestMarks>(Search::All)->ButtonsList()) {
            if (mark && mark->Info().ID == repair) {
                _driver->Tap(mark->QuestButton()->GetNode());
                return;
            }
        }
        FAIL() << "No mark for " << repair;
    }

    // The stage must have been entered first, as callers use the result without checking it.
    static Handle<DecorationComponent> Ornament() { return Scenes::FindFirst<DecorationComponent>(Search::All); }
    static std::vector<Handle<Decorations>> Panels() { return Scenes::FindAll<Decorations>(Search::All); }
    static Core::Data::DecorationSaveData Saved() {
        return Resolve<IDecorProgress>()->GetDecorationSaveData(OrnamentId, false);
    }
    static CurrentStoryState StoryState() { return Resolve<IStoryHelperService>()->CurrentState(); }
    // Reads what the skeleton wears, apart from what is saved. The tests expect "urn" for design
    // 1, "frog" for 2 and "shell" for 3.
    static std::string Skin() {
        return Ornament()->GetNode().GetComponent<SkeletonAnimation>()->GetSkeleton().SkinName();
    }
    // Gives an empty string when the character is not found, or stands on no vertex with a name.
    static std::string VertexOf(const char* character) {
        for (const auto& each : Scenes::FindAll<Components::Character::CharacterComponent>(Search::All)) {
            if (each->GetNode().Name() == character && each->CurrentVertex && each->CurrentVertex->Name)
                return *each->CurrentVertex->Name;
        }
        return "";
    }

    /// A finger held on the ornament for that long, in screen pixels from the top left of the 1080 by 1920 screen.
    void Hold(double seconds) {
        const Node& node = Ornament()->GetNode();
        // Aims a little above the node's origin. The projected point counts y from the bottom and
        // the press from the top, hence the flip: with a height of 960, a y of 300 is pressed at
        // 660.
        const Vec2 point = WorldToScreen(node, node.Position() + Vec3(0, 0.6f, 0));
        _driver->Press({point.x, _height - point.y});
        _driver->Wait(seconds);
        _driver->Release();
        _driver->Wait(0.2);
    }
    void TapDesign(int design) {
        // Designs count from 1 and toggles from 0, so design 3 is the toggle at 2. A panel must be
        // open.
        _driver->Tap(Panels().front()->Toggles().at(design - 1)->GetNode());
        _driver->Wait(0.3);
    }
    // Does not wait for the panel to go; callers await that themselves.
    void Apply() { _driver->Tap(Panels().front()->ApplyButton()->GetNode()); }

    void Shot(const std::string& name) {
        if (const char* folder = std::getenv("PELAGRIN_STAGE_SHOTS"))
            _driver->Shot(std::filesystem::path(folder) / (name + ".png"));
    }

    Ref<BuildingGameplay> _player;
    Task<> _play;
    float _height = 1920;
};

}

TEST_F(StoryDecorations, TheFountainOpensTheOrnamentOnDesignOneAndTheChosenDesignOutlivesARestart) {
    BootAtThePond();
    EnterStage({"decorative_pond_basin", "decorative_pond_lilies"});
    EXPECT_FALSE(Ornament()->IsUnlocked()) << "Its reaction lies after a repair not yet done.";
    EXPECT_EQ(Ornament()->DesignIndex, 0);
    // Longer than the 0.8 seconds that open the panel further down, so it is the lock that keeps
    // it shut and not a short press.
    Hold(1);
    EXPECT_TRUE(Panels().empty()) << "A locked ornament ignores a hold.";

    Buy("decorative_pond_basin");
    TalkUntilMarks({"decorative_pond_fountain", "decorative_pond_lilies"});
    Buy("decorative_pond_fountain");
    // Waits for the panel instead of marks, because the choice of a design comes before the
    // quest's next marks.
    TalkUntil("the design panel", [] { return !Panels().empty(); });
    _driver->Wait(0.5);
    EXPECT_TRUE(Saved().m_unlocked);
    EXPECT_EQ(Saved().m_design, 1) << "Every selection starts on design 1, saved at once.";
    EXPECT_TRUE(Panels().front()->Toggles()[0]->IsOn());
    EXPECT_EQ(StoryState(), CurrentStoryState::WaitingDecorInput);
    EXPECT_TRUE(Panels().front()->AdBadge()->IsActiveSelf()) << "Design 3 asks for an advertisement.";
    EXPECT_TRUE(IsVisible("DecorationPanel/TutorialText")) << "The first panel says what to do.";
    Shot("decoration_tutorial");

    TapDesign(2);
    // The tap alone saves the design; `Apply` has not been pressed yet.
    EXPECT_EQ(Saved().m_design, 2);
    EXPECT_EQ(Skin(), "frog");
    EXPECT_FALSE(IsVisible("DecorationPanel/TutorialText"));
    EXPECT_EQ(Preferences::GetString("decoration_tutorial"), "true");
    _driver->Wait(1);
    Shot("decoration_frog");

    // Without an advertisement to show, design 3 stays out of reach and design 2 stays on.
    Resolve<Platform::PlatformSettings>()->Ads = Platform::AdOutcome::Unavailable;
    TapDesign(3);
    EXPECT_EQ(Saved().m_design, 2);
    EXPECT_TRUE(Panels().front()->Toggles()[1]->IsOn());
    EXPECT_FALSE(Saved().IsAdsViewed);

    Resolve<Platform::PlatformSettings>()->Ads = Platform::AdOutcome::Watched;
    TapDesign(3);
    // The reward may come later than the tap's own short wait, so the saved design is awaited.
    Await("the advertisement's reward", [] { return Saved().m_design == 3; });
    EXPECT_TRUE(Saved().IsAdsViewed);
    EXPECT_FALSE(Panels().front()->AdBadge()->IsActiveSelf());
    _driver->Wait(1);
    Shot("decoration_shell");

    // Counted before the confirmation and compared as a difference, so earlier plays of the sound
    // do not matter.
    const int shellSounds = Audio::TimesPlayed("decor_shell");
    Apply();
    Await("the panel to close", [] { return Panels().empty(); });
    TalkUntilMarks({"decorative_pond_lilies"});
    EXPECT_EQ(Audio::TimesPlayed("decor_shell"), shellSounds + 1) << "The confirmation plays the design's sound.";
    EXPECT_EQ(StoryState(), CurrentStoryState::Idle);

    // A hold in the idle stage: design 1 again, no badge, and a second hold while it is open opens nothing.
    Shot("decoration_idle_stage");
    Hold(0.8);
    // Stops the test here if no panel opened, since the lines below take the first one.
    ASSERT_EQ(Panels().size(), 1u);
    // Opening the panel has already replaced the saved 3 with 1, which is why design 3 is picked
    // again before the restart.
    EXPECT_EQ(Saved().m_design, 1);
    _driver->Wait(1);
    Shot("decoration_urn");
    EXPECT_FALSE(Panels().front()->AdBadge()->IsActiveSelf()) << "The watched advertisement is remembered.";
    EXPECT_TRUE(MarkIds().empty()) << "No repair is bought while a design is chosen.";
    EXPECT_FALSE(IsVisible("GoMainScreenButton/Button")) << "The story screen's buttons step aside under the panel.";
    Hold(0.8);
    EXPECT_EQ(Panels().size(), 1u) << "A hold during a selection is ignored.";
    TapDesign(3);
    EXPECT_EQ(Saved().m_design, 3) << "Design 3 is free once its advertisement was watched.";
    Apply();
    Await("the panel to close", [] { return Panels().empty(); });
    _driver->Wait(2);
    EXPECT_EQ(StoryState(), CurrentStoryState::Idle) << "A panel opened by a hold gives the stage back as it was.";
    EXPECT_EQ(MarkIds(), std::vector<std::string>{"decorative_pond_lilies"});
    EXPECT_TRUE(IsVisible("GoMainScreenButton/Button"));
    EXPECT_EQ(Skin(), "shell");
    // Noted before the restart to be compared after it. Mira's place is also checked by name, so
    // her comparison cannot pass on two empty strings.
    const std::string orrick = VertexOf("Orrick"), mira = VertexOf("Mira"), hollis = VertexOf("Hollis");
    EXPECT_EQ(mira, "Reeds");

    // Let go before the restart, so the test holds no player from the run that ends.
    _player = nullptr;
    _driver->Restart();
    AwaitState("GameState");
    AwaitOpenCurtain();
    _driver->Wait(1);
    // The boot helper is not called again: saved progress alone must bring back the pond's stage,
    // with the basin and fountain already repaired.
    EnterStage({"decorative_pond_lilies"});
    EXPECT_TRUE(Ornament()->IsUnlocked());
    EXPECT_EQ(Ornament()->DesignIndex, 3);
    EXPECT_EQ(Skin(), "shell");
    EXPECT_EQ(VertexOf("Orrick"), orrick);
    EXPECT_EQ(VertexOf("Mira"), mira);
    EXPECT_EQ(VertexOf("Hollis"), hollis);
    Shot("decoration_after_restart");
}

TEST_F(StoryDecorations, AnOpenPanelGoesWithItsDecoration) {
    BootAtThePond();
    // Saved before the stage is entered, so the ornament starts out unlocked on design 2 although
    // the fountain is not repaired.
    Resolve<IDecorProgress>()->SetDecorationSaveData(OrnamentId, {.m_unlocked = true, .m_design = 2}, true);
    EnterStage({"decorative_pond_basin", "decorative_pond_lilies"});
    EXPECT_EQ(Skin(), "frog") << "The saved design is drawn at rest from the start.";
    // The basin's mark stands over it for now; the press goes straight to it.
    Ornament()->PointerDown({});
    _driver->Wait(0.8);
    Ornament()->PointerUp({});
    ASSERT_EQ(Panels().size(), 1u);
    // Removed while its panel is open and without `Apply`, so the panel has to close by itself.
    Ornament()->GetNode().Destroy();
    _driver->Wait(0.3);
    EXPECT_TRUE(Panels().empty());
}

TEST_F(StoryDecorations, WithAutoPlayTheFountainsOrnamentTakesItsFirstDesignAndTheQuestGoesOnWithoutATap) {
    BootAtThePond();
    // Switched on before the stage starts, so its talk runs by itself from the first line.
    Resolve<Features::InGameDebug::IAutoPlayer>()->SetAutoPlayer(true);
    EnterStage({"decorative_pond_basin", "decorative_pond_lilies"});
    Buy("decorative_pond_basin");
    // Uses `Await` and not `TalkUntilMarks`, which would tap the bubbles. The size is tested
    // first, so `front` is never called on an empty list.
    Await(
        "the fountain's mark", [] { return MarkIds().size() == 2 && MarkIds().front() == "decorative_pond_fountain"; },
        60);
    _driver->Wait(0.6);
    Buy("decorative_pond_fountain");
    // The panel applies itself as soon as it is there; the talk that follows runs by itself too.
    Await("the lilies' mark", [] { return MarkIds() == std::vector<std::string>{"decorative_pond_lilies"}; }, 60);
    EXPECT_TRUE(Panels().empty());
    EXPECT_TRUE(Saved().m_unlocked);
    // Nobody tapped a toggle, so this is the design that the panel opened on.
    EXPECT_EQ(Saved().m_design, 1);
    EXPECT_EQ(Skin(), "urn");
    EXPECT_EQ(StoryState(), CurrentStoryState::Idle);
    _driver->Wait(1);
    Shot("decoration_auto_play");
}

}
