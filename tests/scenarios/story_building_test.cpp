#include "core/data/roadmap.h"
#include "core/services/story_provider.h"
#include "core/solo/solo_thread.h"
#include "core/views/view_holder.h"
#include "engine/render/graphics_device.h"
#include "engine/render/pixel_space.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/text/text.h"
#include "engine/ui/toggle.h"
#include "engine/window/offscreen.h"
#include "game/components/rewards/reward_icon.h"
#include "game/components/tutorial_overlay/tutorial_views.h"
#include "game/features/energy_ads/energy_ads.h"
#include "game/features/progress_system/currency_progress.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/building_gameplay.h"
#include "game/features/story/decorations/decorations.h"
#include "game/features/story/marks/quest_marks.h"
#include "game/features/story/quest/quest_component.h"
#include "game/features/story/story_helper_service.h"
#include "game/features/story/story_screen_flow.h"
#include "game/features/story/story_view_factory.h"
#include "game/fsm/state_machine.h"
#include "game/popups/no_more_energy/no_more_energy_popup.h"
#include "game/screens/story/story_screen.h"
#include "kits/bubbles/speech_view.h"
#include "kits/building/quest_progress.h"
#include "kits/storyteller/character_component.h"
#include "puzzle/api/level_services.h"
#include "runtime/format.h"
#include "runtime/preferences.h"
#include "runtime/signal_bus.h"
#include "story_faces.h"
#include "support/shell_scenario.h"

#include <cstdlib>
#include <tuple>

namespace Pelagrin::Game {

using namespace Features::Story;
using Features::ProgressSystem::IEnergyProgress;
using Features::ProgressSystem::IStoryDefaultRoadmapProgress;
using testing::ElementsAre;

namespace {

/// Stands in for the story screen: it opens and closes at once.
class InstantStoryScreen final : public IStoryScreenFlow {
public:
    Task<> OpenStoryScreen(bool, bool) override { return {}; }
    Task<> ShowStoryScreen() override { return {}; }
    Task<> CloseStoryScreen() override { return {}; }
};

// Written without `override`, so that it also stands in for a service that tells its states and times.
// NOLINTBEGIN(modernize-use-override)
class RecordedStoryHelper final : public IStoryHelperService {
public:
    void SetCurrentState(StoryHelperState state) { States.push_back(state); }
    void SetPreviousState() {}
    StoryHelperState CurrentState() const { return States.empty() ? StoryHelperState::None : States.back(); }
    StoryHelperState PreviousState() const { return StoryHelperState::None; }
    std::chrono::duration<double> CurrentCinematicElapsedTime() const { return {}; }

    std::vector<StoryHelperState> States;
};
// NOLINTEND(modernize-use-override)

/// Makes the marks view from its template, as the story's view factory does.
class MarksViewFactory final : public IStoryViewFactory {
public:
    Ref<Components::Bubbles::ISpeechView> MakeSpeechView() override { return nullptr; }
    Task<Ref<Components::Bubbles::ISpeechInput>> MakeSpeechInput() override { co_return nullptr; }
    Task<Ref<Vantrel::Qte::IQteView>> MakeQteInput(Ref<Vantrel::Qte::IQtePlayer>) override { co_return nullptr; }
    Task<Ref<IReadingPauseUI>> MakeReadingPauseUI() override { co_return nullptr; }
    Task<Ref<ISkipEffectView>> MakeSkipOverlay() override { co_return nullptr; }
    Task<Ref<IDecorationPanel>> MakeDecorationPanel() override { co_return nullptr; }
    Task<Ref<Core::ViewSystem::ITitleView>> MakeTitle(TypeId) override { co_return nullptr; }
    Task<Ref<IStoryControlPanelView>> MakePlayerStoryControlPanel() override { co_return nullptr; }
    Task<Ref<IQuestMarks>> MakeQuestMark(std::vector<ButtonAnchors> anchors) override {
        const Handle<QuestMarks> marks =
            Template::Load("story/marks/quest_marks").Instantiate<QuestMarks>(nullptr, InnermostContainer());
        marks->Anchors = std::move(anchors);
        co_return marks.Lock();
    }
};

/// Remembers whether the story screen was last blocked.
class BlockingRecorder final : public Object {
public:
    void Listen() {
        InnermostContainer()->Resolve<SignalBus>()->Subscribe<Screens::QuestSignals::UIBlocking>(
            this, [this](const Screens::QuestSignals::UIBlocking& signal) { Blocked.push_back(signal.IsBlocked); });
    }

    std::vector<bool> Blocked;
};

/// Plays the lighthouse stage's building player on the real game, at the size that `PELAGRIN_STAGE_SIZE` gives
/// ("540x960"), and writes shots of the stage before and after its repairs to `PELAGRIN_STAGE_SHOTS` when it is set.
class StoryBuilding : public ShellScenario {
protected:
    void BootAtLighthouse(int energy) {
        DriverOptions options{.Overlay = OverlayFolder()};
        if (const char* size = std::getenv("PELAGRIN_STAGE_SIZE")) {
            int width = 0, height = 0;
            if (std::sscanf(size, "%dx%d", &width, &height) == 2)
                options.Size = {width, height};
        }
        BootAt("Lighthouse", energy, options);
    }
    /// The game, started with the stages before that one visited.
    void BootAt(const std::string& stageId, int energy, DriverOptions options) {
        Patch("remote/ftue_config.json", R"("ForceExitAfterLevel": 3)", R"("ForceExitAfterLevel": 0)");
        options.Overlay = OverlayFolder();
        Start(options);
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(1);
        const auto roadmap = Resolve<IStoryDefaultRoadmapProgress>();
        while (roadmap->GetActiveStage()->Id != stageId)
            roadmap->MarkStageVisited(roadmap->GetActiveStage()->Id);
        SetEnergy(energy);
    }

    template <class Service, class Stand>
    static void BindIfMissing() {
        if (!InnermostContainer()->TryResolve<Service>())
            InnermostContainer()->Bind<Stand>();
    }

    /// Opens the stage's scene and starts its player, as the story state does.
    void EnterStage() {
        BindIfMissing<IStoryScreenFlow, InstantStoryScreen>();
        BindIfMissing<IStoryHelperService, RecordedStoryHelper>();
        BindIfMissing<IStoryViewFactory, MarksViewFactory>();
        const Ref<Core::Data::Stage> stage = Resolve<IStoryDefaultRoadmapProgress>()->GetActiveStage();
        Do("stage " + stage->SceneName + " still");
        ShowViewsOverTheStage();
        _player = InnermostContainer()->Instantiate<BuildingGameplay>();
        _play = _player->Play(stage, {});
    }

    /// The stage command sets everything aside; the views come back over the stage as the story screen would have
    /// them: the status bar, and room for the marks' tutorial and popups, without the main screen.
    void ShowViewsOverTheStage() {
        Views()->HideAllViews({ViewType::Screen, ViewType::Button});
        Handle<Node> root = &Resolve<IViewHolder>()->ViewRoot()->GetNode();
        while (root->Parent())
            root = root->Parent();
        root->SetActive(true);
        _driver->Wait(0.5);
    }

    static void SetEnergy(int amount) {
        const auto energy = Resolve<IEnergyProgress>();
        energy->RemoveEnergy(energy->GetEnergy());
        energy->AddEnergies(amount);
    }
    static int Energy() { return Resolve<IEnergyProgress>()->GetEnergy(); }

    static Handle<QuestMarks> Marks() { return Scenes::FindFirst<QuestMarks>(Search::All); }
    static std::vector<std::string> MarkIds() {
        std::vector<std::string> ids;
        if (const Handle<QuestMarks> marks = Marks()) {
            for (const Handle<QuestMarkElement>& mark : marks->ButtonsList()) {
                if (mark && mark->GetNode().IsActive())
                    ids.push_back(mark->Info().ID);
            }
        }
        return ids;
    }
    void AwaitMarks(std::vector<std::string> ids) {
        Await("the marks " + testing::PrintToString(ids), [&] { return MarkIds() == ids; }, 60);
        _driver->Wait(0.6);
    }
    static Handle<QuestMarkElement> Mark() { return Marks()->ButtonsList().front(); }
    void TapMark() { Do("tap " + Mark()->QuestButton()->GetNode().Path()); }
    static bool IsActive(const char* path) {
        const Handle<Node> node = Scenes::Find(std::string("Lighthouse/Scene/") + path);
        return node && node->IsActiveSelf();
    }
    static std::string VertexOf(const char* character) {
        const auto component = Scenes::Find(std::string("Lighthouse/") + character)
                                   ->GetComponent<Components::Character::CharacterComponent>();
        return component->CurrentVertex && component->CurrentVertex->Name ? *component->CurrentVertex->Name : "";
    }

    void Shot(const std::string& name) {
        if (const char* folder = std::getenv("PELAGRIN_STAGE_SHOTS"))
            _driver->Shot(std::filesystem::path(folder) / (name + ".png"));
    }
    /// Only while shots are taken: a look at a repair as it plays.
    void ShotAfter(double seconds, const std::string& name) {
        if (!std::getenv("PELAGRIN_STAGE_SHOTS"))
            return;
        _driver->Wait(seconds);
        Shot(name);
    }

    Ref<BuildingGameplay> _player;
    Task<> _play;
};

}

TEST_F(StoryBuilding, TheLighthouseIsBoughtRepairByRepairWithExactlyEnoughEnergyAndSurvivesAQuitMidRepair) {
    BootAtLighthouse(5);
    EnterStage();
    AwaitMarks({"Release the mayor"});
    Shot("before");
    EXPECT_TRUE(IsActive("DoorBlocked") && IsActive("StairsBroken") && IsActive("Boulders") && IsActive("SlipRocks"));
    EXPECT_FALSE(IsActive("MayorFree") || IsActive("StairsNew") || IsActive("Cairn") || IsActive("Breakwater"));
    EXPECT_EQ(VertexOf("Mira"), "Beach") << "Mira walks in as the block begins.";
    EXPECT_TRUE(Mark()->IsNotificationDotShown()) << "The first repair is affordable on arrival.";
    EXPECT_EQ(Resolve<Features::ProgressSystem::IStoryChapterProgressProvider>()->GetChapter(), "Strange Signal")
        << "The quest had never been saved, and its chapter begins all the same.";

    // The tutorial points at the first mark; its tap stores that the tutorial is done and buys as a normal tap does.
    Await("the tutorial's hand", [] { return IsShown("ITutorialHandView"); });
    EXPECT_TRUE(IsShown("ITutorialTextInfoView"));
    Shot("tutorial");
    TapMark();
    EXPECT_EQ(Preferences::GetInt("JourneyTutorial"), 1);
    ShotAfter(0.5, "flight");
    ShotAfter(1.6, "releasing");
    ShotAfter(0.4, "released");
    Await("the tutorial to go", [] { return !IsShown("ITutorialHandView"); });
    AwaitMarks({"Remove rocks"});
    Shot("mayor_free");
    EXPECT_EQ(Energy(), 0);
    EXPECT_TRUE(IsActive("MayorFree"));
    EXPECT_FALSE(IsActive("DoorBlocked"));
    EXPECT_FALSE(Mark()->IsNotificationDotShown()) << "10 energy is not there yet.";

    SetEnergy(10);
    _driver->Wait(0.2);
    EXPECT_TRUE(Mark()->IsNotificationDotShown()) << "Energy that arrives lights the dot.";
    TapMark();
    AwaitMarks({"Move Rocks"});
    EXPECT_EQ(Energy(), 0);
    EXPECT_EQ(VertexOf("Orrick"), "StairsFoot");
    EXPECT_FALSE(IsActive("Boulders"));
    EXPECT_FALSE(IsShown("ITutorialHandView")) << "The tutorial never returns.";

    // Quit while the repair plays: on return it plays again, unpaid, and the earlier repairs stand.
    SetEnergy(10);
    TapMark();
    Await("the repair to play", [] { return MarkIds().empty() && Energy() == 0; });
    _driver->Wait(0.5);
    _player = nullptr;
    _driver->Restart();
    AwaitState("GameState");
    AwaitOpenCurtain();
    _driver->Wait(1);
    EXPECT_EQ(Energy(), 0);
    EnterStage();
    AwaitMarks({"Place new stairs"});
    EXPECT_EQ(Energy(), 0);
    EXPECT_TRUE(IsActive("MayorFree") && IsActive("Cairn") && IsActive("Breakwater"));
    EXPECT_FALSE(IsActive("SlipRocks"));
    EXPECT_EQ(Resolve<Vantrel::Building::IStoryQuestProgressProvider>()->GetProgress("Lighthouse")->LastRepairID,
              "Move Rocks")
        << "The quest in play is recorded with its own last repair.";

    SetEnergy(15);
    TapMark();
    ShotAfter(2.1, "stairs");
    ShotAfter(3.6, "lamp");
    Await("the quest to finish", [this] { return _play.IsDone(); }, 60);
    EXPECT_EQ(_play.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(Energy(), 0);
    EXPECT_TRUE(MarkIds().empty());
    EXPECT_TRUE(IsActive("StairsNew") && IsActive("LampOn"));
    EXPECT_FALSE(IsActive("StairsBroken"));
    _driver->Wait(3);
    EXPECT_EQ(VertexOf("Orrick"), "Top");
    Shot("after");
}

}

namespace Pelagrin::Game {

namespace {

/// A building stage of the default story at one of the screen's shapes.
struct StageShowing {
    const char* StageId;
    Vec2Int Size;
};

void PrintTo(const StageShowing& showing, std::ostream* out) {
    *out << showing.StageId << " at " << showing.Size.x << "x" << showing.Size.y;
}

class StoryPeople : public StoryBuilding, public testing::WithParamInterface<StageShowing> {
protected:
    /// A bubble that has grown to its size.
    static Handle<Components::Bubbles::SpeechView> StandingBubble() {
        for (const auto& view : Scenes::FindAll<Components::Bubbles::SpeechView>(Search::Active))
            if (view->GetNode().LocalScale().x >= 0.999f)
                return view;
        return nullptr;
    }
    static Handle<QuestMarkElement> ShownMark() {
        if (const Handle<QuestMarks> marks = Marks())
            for (const Handle<QuestMarkElement>& mark : marks->ButtonsList())
                if (mark && mark->GetNode().IsActive())
                    return mark;
        return nullptr;
    }
    /// Whether every repair of the stage's quest is done: what plays now are its last words.
    static bool EveryRepairComplete(const std::string& stageId) {
        const Ref<Vantrel::Building::Progress> progress =
            Resolve<Vantrel::Building::IStoryQuestProgressProvider>()->GetProgress(stageId);
        return progress && !progress->repairs.empty() &&
               std::ranges::all_of(progress->repairs, [](const Vantrel::Building::Progress::Repair& repair) {
                   return repair.status == Vantrel::Building::RepairStatus::Complete;
               });
    }
    static std::optional<Vec2> Tappable(const std::function<bool(const std::string&)>& named) {
        for (const VisibleNode& node : VisibleNodes())
            if (node.Tappable && named(node.Path))
                return node.Bounds.Center();
        return std::nullopt;
    }
    static std::optional<Vec2> PopupClose() {
        return Tappable(
            [](const std::string& path) { return path.starts_with("ViewRoot/Popups/") && path.ends_with("/Close"); });
    }
    /// The pad of a quick-time event.
    static std::optional<Vec2> Pad() {
        return Tappable([](const std::string& path) { return path.ends_with("QteInput/Pad"); });
    }
    void Look(const std::string& where) {
        std::vector<std::string> seen = Testing::StoryFaces::Faults(*_driver, where);
        std::ranges::move(Testing::StoryFaces::SpeakerFaults(*_driver, where), std::back_inserter(seen));
        // On the jetty and at the lighthouse's rock, where two wait side by side on the boards or the sand.
        if (std::string_view(GetParam().StageId) == "signal_jetty" ||
            std::string_view(GetParam().StageId) == "Lighthouse")
            std::ranges::move(Testing::StoryFaces::ApartFaults(*_driver, where), std::back_inserter(seen));
        // Each stage's conversations and repairs frame its people clear of the control panel at the screen's foot.
        std::ranges::move(Testing::StoryFaces::PanelFaults(*_driver, where), std::back_inserter(seen));
        for (std::string& fault : seen)
            if (!Contains(_faults, fault))
                _faults.push_back(std::move(fault));
        // An offer that has raised itself over the stage is no picture of the stage, and a line still standing
        // since the last picture is no new one.
        const std::string lines = Testing::StoryFaces::StandingLines();
        const bool again = !lines.empty() && std::exchange(_linesShown, lines) == lines;
        if (const char* folder = std::getenv("STORY_PEOPLE_SHOTS"); folder && !PopupClose() && !again)
            _driver->Shot(fmt::format("{}/{}_{}x{}_{:02}.png", folder, GetParam().StageId, GetParam().Size.x,
                                      GetParam().Size.y, ++_looks));
    }

    /// Only while pictures are kept: one of a popup of the story, once as it has come up, as
    /// `group_<shape>_<number>_<stage>.png`.
    void PictureOfPopup(const std::string& group) {
        const char* folder = std::getenv("STORY_PEOPLE_SHOTS");
        if (!folder || !_popupsSeen.insert(group).second)
            return;
        _driver->Wait(1);
        Testing::StoryFaces::AwaitWholeTitles(*_driver);
        std::string stage = GetParam().StageId;
        std::ranges::replace(stage, ' ', '_');
        _driver->Shot(fmt::format("{}/{}_{}x{}_{:02}_{}.png", folder, group, GetParam().Size.x, GetParam().Size.y,
                                  ++_looks, stage));
    }

    /// After the last stage: back on the main screen, the story button opens the coming-soon stage with its popup,
    /// which a tap on its button closes, and the stage stays until the player goes home.
    void VisitTheComingSoonStage(const std::string& stageId) {
        const std::string where = fmt::format("{} at {}x{}", stageId, GetParam().Size.x, GetParam().Size.y);
        AwaitState("GameState");
        AwaitOpenCurtain();
        // A player who has come this far has long passed the story's level.
        Resolve<::Mahjong::API::IMahjongSequenceManager>()->ActualSequence()->SetLevelNumber(40, true);
        for (double waited = 0; waited < 30 && Game::DescribeGame().State == "GameState"; waited += 0.5) {
            if (const std::optional<Vec2> close = PopupClose())
                _driver->TapAt(*close);
            else if (const std::optional<Vec2> story =
                         Tappable([](const std::string& path) { return path.ends_with("GoStoryButton/Button"); }))
                _driver->TapAt(*story);
            _driver->Wait(0.5);
        }
        ASSERT_EQ(Game::DescribeGame().State, "StoryState") << "the story button opens the story";
        Await("the coming-soon popup", [] { return IsShown("IComingSoonPopupView"); }, 10);
        AwaitOpenCurtain();
        _driver->Wait(0.5);
        PictureOfPopup("coming_soon");
        Do("tap ComingSoonPopup/Panel/Ok");
        Await("the popup to close", [] { return !IsShown("IComingSoonPopupView"); });
        AwaitVisible("GoMainScreenButton/Button");
        for (int look = 0; look < 3; ++look) {
            _driver->Wait(1);
            const std::vector<std::string> seen = Testing::StoryFaces::Faults(*_driver, where);
            _faults.insert(_faults.end(), seen.begin(), seen.end());
            if (const char* folder = std::getenv("STORY_PEOPLE_SHOTS"))
                _driver->Shot(fmt::format("{}/{}_{}x{}_{:02}.png", folder, stageId, GetParam().Size.x,
                                          GetParam().Size.y, ++_looks));
        }
        EXPECT_EQ(Game::DescribeGame().State, "StoryState") << "the coming-soon stage never ends by itself";
        _driver->Tap("GoMainScreenButton/Button");
        AwaitState("GameState");
    }

    std::vector<std::string> _faults;
    Testing::StoryFaces::EveryFrame _everyFrame;
    int _looks = 0;
    std::string _linesShown;
    int _padTaps = 0;
    std::set<std::string> _popupsSeen;
};

}

/// Each building stage entered as a player enters it, through the story state with its screen, bubbles and quick-time
/// events, and bought through with energy to spare: looked at whenever its marks stand (the first with the tutorial's
/// hand and text on the first visit), someone has spoken up, a quick-time event asks for taps or a decoration's panel
/// opens, until the story leaves it. `STORY_PEOPLE_SHOTS=FOLDER` keeps a picture of each look.
TEST_P(StoryPeople, MarksAndPicturesLeaveEveryFaceClearAndEverySpeakerOnTheScreen) {
    const StageShowing showing = GetParam();
    _eachFrame = [this] { _everyFrame.Check(); };
    BootAt(showing.StageId, 5000, {.Size = showing.Size});
    const auto roadmap = Resolve<IStoryDefaultRoadmapProgress>();
    const std::string scene = roadmap->GetActiveStage()->SceneName;
    FSM::GoStory(Resolve<FSM::IStateMachine>(),
                 {.StoryType = Core::Data::StoryType::Default, .CurtainType = Core::Data::CurtainType::None});
    Await("the stage's scene", [&] { return Scenes::ActiveName() == scene; });
    const std::string where = fmt::format("{} at {}x{}", showing.StageId, showing.Size.x, showing.Size.y);
    int repairs = 0;
    bool returned = false;
    const auto left = [&] { return Game::DescribeGame().State != "StoryState" || Scenes::ActiveName() != scene; };
    for (double waited = 0; waited < 400 && !left(); waited += 0.3) {
        if (const std::optional<Vec2> close = PopupClose()) {
            // An offer that raises itself over the stage is declined, as a player in the story would.
            _driver->TapAt(*close);
            _driver->Wait(1);
        } else if (IsShown("IRewardPanelView")) {
            // The repairs' box, or the chapter's: it opens at a tap, and a tap takes what it gives.
            PictureOfPopup(IsShown("IStoryRoadmapScreenView") ? "chapter_reward" : "reward_panel");
            _driver->Wait(1);
            _driver->TapAt({showing.Size.x / 2.f, showing.Size.y / 2.f});
        } else if (const auto panels = Scenes::FindAll<Features::Story::Decorations>(Search::Active); !panels.empty()) {
            _driver->Wait(1);
            // The first panel ever shown says what to do over the stage.
            Look(where);
            _driver->Tap(panels.front()->Toggles().at(0)->GetNode());
            _driver->Wait(0.3);
            _driver->Tap(panels.front()->ApplyButton()->GetNode());
        } else if (const std::optional<Vec2> pad = Pad()) {
            if (++_padTaps % 5 == 1)
                Look(where);
            _driver->TapAt(*pad);
            _driver->Wait(0.1);
        } else if (const Handle<Components::Bubbles::SpeechView> bubble = StandingBubble()) {
            if (!returned && EveryRepairComplete(showing.StageId)) {
                // A player who quits as the stage's last words begin hears them again on return, with the people
                // where the save puts them rather than where they walked.
                returned = true;
                _driver->Restart();
                AwaitState("GameState");
                AwaitOpenCurtain();
                _driver->Wait(1);
                FSM::GoStory(Resolve<FSM::IStateMachine>(), {.StoryType = Core::Data::StoryType::Default,
                                                             .CurtainType = Core::Data::CurtainType::None});
                Await("the stage's scene again", [&] { return Scenes::ActiveName() == scene; });
                continue;
            }
            _driver->Wait(0.4);
            Testing::StoryFaces::AwaitWholeLines(*_driver);
            Look(where);
            _driver->TapAt({showing.Size.x / 2.f, showing.Size.y * 0.3f});
        } else if (ShownMark()) {
            _driver->Wait(0.8);
            Look(where);
            // The stage at rest, between its repairs: what it is about stands clear of the screen's bars, and what
            // its marks mend clear of the screen's buttons.
            for (std::vector<std::string> found :
                 {Testing::StoryFaces::LanternFaults(where), Testing::StoryFaces::MarkFaults(where),
                  Testing::StoryFaces::RepairFaults(where)})
                for (std::string& fault : found)
                    if (!Contains(_faults, fault))
                        _faults.push_back(std::move(fault));
            if (const Handle<QuestMarkElement> mark = ShownMark(); mark && !PopupClose()) {
                _driver->Tap(mark->QuestButton()->GetNode());
                ++repairs;
                _driver->Wait(1);
                // The repair's own scene, as its camera holds on what it mends: whoever stands there stands whole.
                _driver->Wait(2);
                for (std::string& fault : Testing::StoryFaces::EdgeFaults(*_driver, where, true))
                    if (!Contains(_faults, fault))
                        _faults.push_back(std::move(fault));
            }
        }
        _driver->Wait(0.3);
    }
    EXPECT_TRUE(left()) << "the quest was bought through; showing " << Do("tree").Dump();
    const auto roadmapNow = Resolve<IStoryDefaultRoadmapProgress>();
    EXPECT_NE(roadmapNow->GetActiveStage()->Id, showing.StageId) << "the stage was visited";
    EXPECT_GT(repairs, 2);
    if (roadmapNow->GetActiveStage()->Type == Core::Data::StageType::ComingSoon)
        VisitTheComingSoonStage(roadmapNow->GetActiveStage()->Id);
    EXPECT_THAT(_faults, testing::IsEmpty());
    EXPECT_THAT(_everyFrame.Faults(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryShape, StoryPeople, testing::ValuesIn([] {
        std::vector<StageShowing> showings;
        for (const char* stage : {"Lighthouse", "signal_jetty", "signal_cottage", "signal_radio_hut",
                                  "lighthouse_stairs", "Decorative pond", "lighthouse_lantern"})
            for (const Vec2Int size : {Vec2Int{720, 1280}, Vec2Int{540, 960}, Vec2Int{540, 1200}, Vec2Int{540, 1260},
                                       Vec2Int{768, 1024}, Vec2Int{1080, 2400}})
                showings.push_back({stage, size});
        return showings;
    }()),
    [](const testing::TestParamInfo<StageShowing>& info) {
        std::string name = info.param.StageId;
        std::ranges::replace(name, ' ', '_');
        return name + "_" + std::to_string(info.param.Size.x) + "x" + std::to_string(info.param.Size.y);
    });

namespace {

class StoryCrank : public StoryPeople {};

}

/// The radio hut's generator is cranked by taps; a player who never taps is not held there: the mayor gets it going
/// on his own a little later, and the story goes on to the generator's repair.
TEST_P(StoryCrank, LeftUntappedTheCrankCatchesByItselfAndTheStoryGoesOn) {
    BootAt("signal_radio_hut", 5000, {.Size = GetParam().Size});
    const std::string scene = Resolve<IStoryDefaultRoadmapProgress>()->GetActiveStage()->SceneName;
    FSM::GoStory(Resolve<FSM::IStateMachine>(),
                 {.StoryType = Core::Data::StoryType::Default, .CurtainType = Core::Data::CurtainType::None});
    Await("the stage's scene", [&] { return Scenes::ActiveName() == scene; });
    bool crankAsked = false;
    for (double waited = 0; waited < 300 && !crankAsked; waited += 0.3) {
        if (const std::optional<Vec2> close = PopupClose())
            _driver->TapAt(*close);
        else if (Pad())
            crankAsked = true;
        else if (StandingBubble())
            _driver->TapAt({GetParam().Size.x / 2.f, GetParam().Size.y * 0.3f});
        else if (ShownMark()) {
            // As a player who looks before tapping: the curtain over a new block has gone by then.
            _driver->Wait(1);
            if (const Handle<QuestMarkElement> mark = ShownMark(); mark && !PopupClose())
                _driver->Tap(mark->QuestButton()->GetNode());
        }
        _driver->Wait(0.3);
    }
    ASSERT_TRUE(crankAsked) << "the crank asks for taps; showing " << Do("tree").Dump();
    double untouched = 0;
    for (; untouched < 30 && Pad(); untouched += 0.25)
        _driver->Wait(0.25);
    EXPECT_FALSE(Pad()) << "the crank still waits for taps after 30 s";
    EXPECT_GT(untouched, 5) << "a player who taps has the time to crank it";
    Await(
        "the generator's repair to play on",
        [] { return static_cast<bool>(StandingBubble()) || static_cast<bool>(ShownMark()); }, 30);
    EXPECT_EQ(Scenes::ActiveName(), scene);
}

INSTANTIATE_TEST_SUITE_P(OneShape, StoryCrank, testing::Values(StageShowing{"signal_radio_hut", {540, 960}}),
                         [](const testing::TestParamInfo<StageShowing>&) { return std::string("signal_radio_hut"); });

namespace {

class StoryChapterEnd : public StoryPeople {};

}

/// The radio hut ends the first chapter: its box gives two pieces of the totem as one gift that says how many, whose
/// popup shows them, and then the roadmap pays the chapter's box. That box shows its own gifts alone, each apart with a
/// label of its own: nothing of the totem's stays over it. `STORY_PEOPLE_SHOTS=FOLDER` keeps a picture of each box.
TEST_P(StoryChapterEnd, TheChaptersBoxShowsItsOwnGiftsAloneEachApart) {
    BootAt("signal_radio_hut", 5000, {.Size = GetParam().Size});
    const std::string scene = Resolve<IStoryDefaultRoadmapProgress>()->GetActiveStage()->SceneName;
    FSM::GoStory(Resolve<FSM::IStateMachine>(),
                 {.StoryType = Core::Data::StoryType::Default, .CurtainType = Core::Data::CurtainType::None});
    Await("the stage's scene", [&] { return Scenes::ActiveName() == scene; });
    const auto claimable = [] { return IsVisible("Prompt") && TextOf("Prompt") == "Tap to continue"; };
    // Where a node draws, in the world: a label by the words it lays out, a picture by its rectangle.
    const auto drawn = [](const Node& node) {
        if (const Handle<Text> text = node.GetComponent<Text>())
            return PixelSpaceOf(node).Bounds(text->Layout().Bounds);
        return node.WorldRect();
    };
    // The labels of the gifts of the box that shows, sorted.
    const auto labelsOf = [] {
        std::vector<std::string> labels;
        for (const auto& icon : Scenes::FindAll<Components::StoryRoadmapRewardIcon>(Search::Active))
            if (const Handle<Node> count = icon->GetNode().Find("Count"))
                labels.push_back(count->GetComponent<Text>()->GetText());
        std::ranges::sort(labels);
        return labels;
    };
    std::vector<std::string> stageBox;
    bool seen = false;
    for (double waited = 0; waited < 400 && !seen && Game::DescribeGame().State == "StoryState"; waited += 0.3) {
        if (IsShown("IStoryRoadmapScreenView") && IsShown("IRewardPanelView") && claimable()) {
            seen = true;
            _driver->Wait(1);
            if (const char* folder = std::getenv("STORY_PEOPLE_SHOTS"))
                _driver->Shot(fmt::format("{}/chapter_end_{}x{}.png", folder, GetParam().Size.x, GetParam().Size.y));
            std::vector<std::string> labels;
            std::vector<std::pair<std::string, Rect>> parts;
            for (const auto& icon : Scenes::FindAll<Components::StoryRoadmapRewardIcon>(Search::Active)) {
                const Handle<Node> count = icon->GetNode().Find("Count");
                const Handle<Node> picture = icon->GetNode().Find("Icon");
                ASSERT_TRUE(count && picture);
                const std::string label = count->GetComponent<Text>()->GetText();
                labels.push_back(label);
                parts.push_back({"\"" + label + "\" with its picture", drawn(*count).Union(drawn(*picture))});
            }
            std::ranges::sort(labels);
            EXPECT_EQ(labels, (std::vector<std::string>{"1000", "x1", "x1", "x1"})) << "the chapter's own gifts";
            for (size_t one = 0; one < parts.size(); ++one)
                for (size_t other = one + 1; other < parts.size(); ++other) {
                    const Rect both = parts[one].second.Intersection(parts[other].second);
                    EXPECT_FALSE(both.Width > 1 && both.Height > 1)
                        << parts[one].first << " meets " << parts[other].first;
                }
        } else if (IsShown("IRewardPanelView") && claimable()) {
            stageBox = labelsOf();
            if (const char* folder = std::getenv("STORY_PEOPLE_SHOTS"))
                _driver->Shot(fmt::format("{}/stage_box_{}x{}.png", folder, GetParam().Size.x, GetParam().Size.y));
            _driver->TapAt({GetParam().Size.x / 2.f, GetParam().Size.y / 2.f});
        } else if (const std::optional<Vec2> close = PopupClose()) {
            _driver->TapAt(*close);
        } else if (const std::optional<Vec2> pad = Pad()) {
            _driver->TapAt(*pad);
            _driver->Wait(0.1);
        } else if (StandingBubble()) {
            _driver->TapAt({GetParam().Size.x / 2.f, GetParam().Size.y * 0.3f});
        } else if (ShownMark()) {
            _driver->Wait(1);
            if (const Handle<QuestMarkElement> mark = ShownMark(); mark && !PopupClose())
                _driver->Tap(mark->QuestButton()->GetNode());
        }
        _driver->Wait(0.3);
    }
    ASSERT_TRUE(seen) << "the chapter's box opens on the roadmap; showing " << Do("tree").Dump();
    EXPECT_EQ(stageBox, (std::vector<std::string>{"400", "Totem pieces x2", "x1", "x1"})) << "the stage's box";
}

INSTANTIATE_TEST_SUITE_P(OneShape, StoryChapterEnd, testing::Values(StageShowing{"signal_radio_hut", {720, 1280}}),
                         [](const testing::TestParamInfo<StageShowing>&) { return std::string("signal_radio_hut"); });

TEST_F(StoryBuilding, AStageLeftDuringTheTutorialTakesItsHandAwayFreesTheGateAndShowsTheTutorialNextTime) {
    BootAtLighthouse(5);
    EnterStage();
    Await("the tutorial's hand", [] { return IsShown("ITutorialHandView"); });
    // Left as the story state leaves a stage it cancels: its player is disposed.
    _player->Dispose();
    Await("the hand to go", [] { return !IsShown("ITutorialHandView") && !IsShown("ITutorialTextInfoView"); });
    EXPECT_FALSE(Resolve<Core::Solo::ISoloThread>()->IsBusy()) << "Popups waiting for their turn come.";
    EXPECT_EQ(Preferences::GetInt("JourneyTutorial"), 0) << "Never tapped, the tutorial is not done.";
    EXPECT_EQ(Energy(), 5);

    EnterStage();
    AwaitMarks({"Release the mayor"});
    Await("the tutorial's hand again", [] { return IsShown("ITutorialHandView"); });
    TapMark();
    EXPECT_EQ(Preferences::GetInt("JourneyTutorial"), 1);
    AwaitMarks({"Remove rocks"});
}

// The real story state, left for the main screen (the control panel's home, a level, the console) at each moment of
// the tutorial stage's opening: whatever of the stage was still on its way (its quest's opening, its screen, its marks,
// its tutorial) ends with it, and leaves nothing over the main screen, whose buttons take taps.
TEST_F(StoryBuilding, TheTutorialStageLeftAtAnyMomentOfItsOpeningLeavesTheMainScreenFree) {
    Patch("remote/ftue_config.json", R"("ShowStoryAfterLevel": 6)", R"("ShowStoryAfterLevel": 0)");
    BootAtLighthouse(5);
    const auto solo = Resolve<Core::Solo::ISoloThread>();
    const auto storyState = [] { return Resolve<IStoryHelperService>()->CurrentState(); };
    // In frames from the end of the quest's opening, as its screen and marks come up, or before it, as the screen's
    // leave overlaps the opening's end. The first visit measures the opening.
    int opening = 0;
    for (const int frames : {60, -8, -4, -2, -1, 0, 1, 2, 4, 8, 16}) {
        SCOPED_TRACE(std::to_string(frames) + " frames from the end of the opening");
        FSM::GoStory(StateMachine(), {Core::Data::StoryType::Default, Core::Data::CurtainType::BlackFade});
        AwaitState("StoryState");
        Await("the quest's opening", [&] { return storyState() == StoryHelperState::PlayingRepair; });
        if (opening == 0) {
            for (; storyState() != StoryHelperState::Idle && opening < 3600; ++opening)
                _driver->RunFrames(1);
            _driver->RunFrames(frames);
        } else {
            _driver->RunFrames(opening + frames);
        }
        FSM::GoGame(StateMachine(), {.PreviewState = FSM::StateName::StoryStateBuilding});
        AwaitState("GameState");
        AwaitOpenCurtain();
        _driver->Wait(3);
        EXPECT_FALSE(IsShown("ITutorialHandView") || IsShown("ITutorialBackgroundView"));
        EXPECT_FALSE(IsShown("IStoryScreenView"));
        EXPECT_FALSE(solo->IsBusy()) << "Popups waiting for their turn come.";
        EXPECT_TRUE(IsShown("IMainScreenView"));
        EXPECT_EQ(Preferences::GetInt("JourneyTutorial"), 0);
    }
    AwaitVisible("GoStoryButton/Button");
    _driver->Tap("GoStoryButton/Button");
    AwaitState("StoryState");
    AwaitOpenCurtain();
    Await("the tutorial's hand", [] { return IsShown("ITutorialHandView"); }, 30);
    _driver->Wait(0.5);
    TapMark();
    EXPECT_EQ(Preferences::GetInt("JourneyTutorial"), 1);
    AwaitMarks({"Remove rocks"});
}

// On a screen wider than a phone the story screen's home and roadmap buttons stand in the bottom corners of the
// status bar's phone-wide column, as its offers keep to it, rather than at the window's corners; on a phone the column
// is the whole screen.
TEST_F(StoryBuilding, TheStoryScreensButtonsKeepToTheStatusBarsColumnAtEveryShape) {
    Patch("remote/ftue_config.json", R"("ShowStoryAfterLevel": 6)", R"("ShowStoryAfterLevel": 0)");
    BootAt("Lighthouse", 5, {.Size = {1280, 720}});
    AwaitVisible("GoStoryButton/Button");
    _driver->Tap("GoStoryButton/Button");
    AwaitState("StoryState");
    AwaitOpenCurtain();
    AwaitVisible("GoMainScreenButton/Button");
    AwaitVisible("GoStoryRoadmapButton/Button");
    for (const Vec2Int& size : {Vec2Int(1280, 720), Vec2Int(540, 960), Vec2Int(720, 1280), Vec2Int(1080, 1920),
                                Vec2Int(600, 800), Vec2Int(1080, 2400)}) {
        SCOPED_TRACE(Format("{0}x{1}", size.x, size.y));
        Screen::SetSize(Vec2(size));
        _driver->Wait(1);
        // The status bar's column (`ClampAspectRatio`): three quarters of the height at most.
        const float width = std::min<float>(size.x, size.y * 0.75f);
        const float left = (size.x - width) / 2, right = left + width;
        const auto boundsOf = [](std::string_view path) {
            for (const VisibleNode& node : VisibleNodes())
                if (node.Path.ends_with(path))
                    return node.Bounds;
            ADD_FAILURE() << path << " is not on the screen";
            return Rect{};
        };
        const Rect home = boundsOf("GoMainScreenButton/Button");
        const Rect roadmap = boundsOf("GoStoryRoadmapButton/Button");
        // A corner's button stands within a sixth of the column's width of its side.
        EXPECT_TRUE(home.X >= left - 1 && home.X <= left + width / 6)
            << "home at x " << home.X << " in the column [" << left << ", " << right << "]";
        EXPECT_TRUE(roadmap.Max().x <= right + 1 && roadmap.Max().x >= right - width / 6)
            << "the roadmap button ends at x " << roadmap.Max().x << " in the column [" << left << ", " << right << "]";
        for (const VisibleNode& node : VisibleNodes())
            if (node.Path.find("/StoryScreen/Column/OffersParent/") != std::string::npos && node.Tappable)
                EXPECT_TRUE(node.Bounds.X >= left - 1 && node.Bounds.Max().x <= right + 1) << node.Path;
    }
}

// The first visit's lesson darkens the whole screen but what it points at: the story screen's buttons and the status
// bar beside the mark lie under the dimmer as the stage does, in the picture that the player gets.
TEST_F(StoryBuilding, TheFirstRepairsLessonDimsAllButTheMarkTheHandAndTheText) {
    Patch("remote/ftue_config.json", R"("ShowStoryAfterLevel": 6)", R"("ShowStoryAfterLevel": 0)");
    BootAtLighthouse(5);
    AwaitVisible("GoStoryButton/Button");
    _driver->Tap("GoStoryButton/Button");
    AwaitState("StoryState");
    AwaitOpenCurtain();
    Await("the tutorial's hand", [] { return IsShown("ITutorialHandView"); }, 30);
    _driver->Wait(0.5);
    Shot("lesson");
    // Where the node stands on the screen, from the top left.
    const auto centreOf = [this](const std::string& path) {
        const Json tree = Do("tree " + path);
        for (const Json& node : tree.At("nodes").Items()) {
            if (node.At("path").AsString().ends_with(path)) {
                const std::vector<Json>& rect = node.At("rect").Items();
                return Vec2Int(RoundToInt(rect[0].AsFloat() + rect[2].AsFloat() / 2),
                               RoundToInt(rect[1].AsFloat() + rect[3].AsFloat() / 2));
            }
        }
        ADD_FAILURE() << path << " is not on the screen";
        return Vec2Int(0, 0);
    };
    const std::vector<std::pair<std::string, bool>> places{
        {"GoMainScreenButton/Button", true}, {"GoStoryRoadmapButton/Button", true},
        {"StatusBar/Bar/Settings", true},    {"Counters/Coins/Pill", true},
        {"Bar/Avatar/Portrait", true},       {"QuestMark/Button/Bounce/Pin", false},
        {"TutorialText/Info", false}};
    std::vector<Vec2Int> points;
    for (const auto& [path, _] : places)
        points.push_back(centreOf(path));
    const auto capture = [&] {
        const Vec2Int size = Screen::Size();
        const Bitmap picture = OffscreenDevice().Capture(_driver->BuildFrame(), size.x, size.y);
        std::vector<std::array<int, 4>> pixels;
        for (const Vec2Int& point : points)
            pixels.push_back(picture.At(point.x, point.y));
        return pixels;
    };
    const Handle<Node> dimmer = Scenes::Find("ViewRoot/Overlay/TutorialBackground");
    ASSERT_TRUE(dimmer);
    const Color shade = dimmer->GetComponent<Renderer>()->Color;
    ASSERT_GT(shade.A, 0.5f);
    const std::vector<std::array<int, 4>> dimmed = capture();
    dimmer->SetActive(false);
    const std::vector<std::array<int, 4>> lit = capture();
    dimmer->SetActive(true);
    for (size_t place = 0; place < places.size(); ++place) {
        const auto& [path, isDimmed] = places[place];
        for (int channel = 0; channel < 3; ++channel) {
            const float under = static_cast<float>(lit[place][channel]);
            const float over = std::array{shade.R, shade.G, shade.B}[channel] * 255;
            const float expected = isDimmed ? under * (1 - shade.A) + over * shade.A : under;
            EXPECT_NEAR(dimmed[place][channel], expected, 3)
                << path << (isDimmed ? " lies under the dimmer" : " stays lit") << ", channel " << channel;
        }
    }
}

// A new player is asked whether the game may send notifications once, by the device, after the story's first repair;
// the story reaches a player past level 2 only.
TEST_F(StoryBuilding, TheFirstRepairAsksTheDeviceOnceToAllowNotifications) {
    BootAtLighthouse(15);
    Preferences::SetInt("JourneyTutorial", 1);
    const auto permission = [this] { return Do("notifications").At("permission").AsString(); };
    Do("notifications answer Denied");
    EnterStage();
    AwaitMarks({"Release the mayor"});
    EXPECT_EQ(permission(), "NotRequested");
    TapMark();
    AwaitMarks({"Remove rocks"});
    EXPECT_EQ(permission(), "Denied") << "The device's prompt came, and the player refused.";

    // Asked once: a device whose permission is reset is not asked again by the next repair.
    Do("notifications permission NotRequested");
    TapMark();
    AwaitMarks({"Move Rocks"});
    EXPECT_EQ(permission(), "NotRequested");
}

TEST_F(StoryBuilding, AShortTapOffersALevelAndAPurchaseTheGateDeclinesGivesTheMarksBack) {
    BootAtLighthouse(4);
    Preferences::SetInt("JourneyTutorial", 1);
    EnterStage();
    AwaitMarks({"Release the mayor"});
    EXPECT_FALSE(IsShown("ITutorialHandView")) << "A finished tutorial never returns.";
    EXPECT_FALSE(Mark()->IsNotificationDotShown());
    TapMark();
    Await("the level popup", [] { return IsShown("INoMoreEnergyPopupView"); });
    EXPECT_EQ(Energy(), 4);
    Views()->HideView<Popups::INoMoreEnergyPopupView>();
    _driver->Wait(1);

    // The gate is taken while the mark pops: nothing is bought, the screen is unblocked and the marks come back.
    SetEnergy(5);
    const Ref<BlockingRecorder> blocking = Make<BlockingRecorder>();
    blocking->Listen();
    TapMark();
    Task<Core::Solo::SoloControl> turn = Resolve<Core::Solo::ISoloThread>()->ScheduleSolo();
    ASSERT_TRUE(turn.IsDone());
    Await("the screen to be unblocked", [&] { return blocking->Blocked == std::vector{true, false}; });
    AwaitMarks({"Release the mayor"});
    EXPECT_EQ(Energy(), 5);

    turn.Result().Dispose();
    TapMark();
    AwaitMarks({"Remove rocks"});
    EXPECT_EQ(Energy(), 0) << "A later tap is heard.";
}

TEST_F(StoryBuilding, WhileAnEnergyRewardPlaysTheMarksAreGreyAndTakeNoTap) {
    BootAtLighthouse(5);
    Preferences::SetInt("JourneyTutorial", 1);
    EnterStage();
    AwaitMarks({"Release the mayor"});
    const auto grey = [] {
        return Mark()->QuestButton()->GetNode().GetComponentInChildren<Image>(Search::All)->Material.Grey;
    };
    EXPECT_EQ(grey(), 0);
    const auto signals = Resolve<SignalBus>();
    signals->Fire(Features::EnergyAds::EnergyAdsSignals::PlayAnimation{true});
    _driver->Wait(0.5);
    EXPECT_EQ(grey(), 1);
    EXPECT_FALSE(Mark()->QuestButton()->CanBePressed());
    _driver->Tap(Mark()->QuestButton()->GetNode().Path());
    _driver->Wait(0.5);
    EXPECT_EQ(Energy(), 5) << "nothing is bought";

    signals->Fire(Features::EnergyAds::EnergyAdsSignals::PlayAnimation{false});
    _driver->Wait(0.5);
    EXPECT_EQ(grey(), 0);
    TapMark();
    AwaitMarks({"Remove rocks"});
    EXPECT_EQ(Energy(), 0);
    EXPECT_EQ(grey(), 0) << "a mark that hides and comes back keeps its colours";
}

}

namespace Pelagrin::Game {

namespace {

struct Scenery final : Vantrel::Building::IReactionPayload {};
struct Unplayable final : Vantrel::Building::IReactionPayload {};

/// Remembers every state it is set to.
struct SceneryAnimator final : Vantrel::Building::ReactionAnimatorBase<Scenery> {
    std::vector<bool> States;

    Task<> Animate(Ref<Scenery>, CancellationToken) override { return {}; }
    void SetState(Ref<Scenery>, bool passed) override { States.push_back(passed); }
};

}

// The lighthouse as a player first meets it and once it is played through, at every shape of the driver: its people
// stand whole on the screen or wholly past its side (Mira waits beyond it to walk on), on sand that runs a body's
// width beyond them, and a landscape window shows the cove's sand ending in a spit rather than cut off.
TEST_F(StoryBuilding, TheLighthousesPeopleStandWholeOnItsSandWhichEndsAsLandAtEveryShape) {
    BootAtLighthouse(0);
    std::vector<std::string> faults;
    for (const bool playedThrough : {false, true}) {
        if (playedThrough)
            Resolve<IStoryDefaultRoadmapProgress>()->MarkStageVisited("Lighthouse");
        Do("stage story/strange_signal/lighthouse still");
        for (const Vec2Int& size : {Vec2Int{540, 960}, Vec2Int{720, 1280}, Vec2Int{1080, 1920}, Vec2Int{600, 800},
                                    Vec2Int{1080, 2400}, Vec2Int{1280, 720}}) {
            Screen::SetSize(Vec2(size));
            _driver->Wait(0.3);
            const std::string where =
                fmt::format("the lighthouse {} at {}x{}", playedThrough ? "played through" : "to come", size.x, size.y);
            const Handle<Node> sand = Scenes::Find("Lighthouse/Scene/Cove");
            const std::vector<std::string> found = Testing::StoryFaces::GroundFaults(
                *_driver, where,
                {sand, Scenes::Find("Lighthouse/Scene/Island"), Scenes::Find("Lighthouse/Scene/StairsNew")}, {sand});
            faults.insert(faults.end(), found.begin(), found.end());
        }
    }
    EXPECT_THAT(faults, testing::IsEmpty());
}

TEST_F(StoryBuilding, AQuestOfAStageNotInPlayTakesTheLookOfItsProgress) {
    Overlay("quests.template.json", R"({"name": "Quests", "children": [
        {"name": "Visited", "QuestComponent": {"m_guid": "quest_lighthouse_tutorial"}},
        {"name": "Active", "QuestComponent": {"m_guid": "quest_signal_jetty"}},
        {"name": "Unvisited", "QuestComponent": {"m_guid": "quest_signal_cottage"}}]})");
    BootAtLighthouse(0);
    const auto roadmap = Resolve<IStoryDefaultRoadmapProgress>();
    roadmap->MarkStageVisited("Lighthouse");
    const Ref<SceneryAnimator> animator = Make<SceneryAnimator>();
    InnermostContainer()->BindInstance(animator);
    const Handle<Node> quests = Template::Load("quests").Instantiate(nullptr, InnermostContainer());
    const auto mapper = Resolve<Core::Services::IStoryProvider>()->MapperAsset(Core::Data::StoryType::Default);
    const auto restore = [&](const char* name) {
        const Handle<QuestComponent> component = quests->Find(name)->GetComponent<QuestComponent>();
        component->SetReactions({{{"any", Vantrel::Building::QuestPosition::Relative::After}, Make<Scenery>()},
                                 {{"any", Vantrel::Building::QuestPosition::Relative::After}, Make<Unplayable>()}});
        component->RestoreStatus(roadmap, mapper);
    };
    restore("Visited");
    restore("Active");
    restore("Unvisited");
    EXPECT_THAT(animator->States, ElementsAre(true, false)) << "The quest in play is left to its own save.";
    const std::vector<std::string> errors = _driver->TakeErrors();
    EXPECT_EQ(errors.size(), 2u) << "One line for each reaction that nothing plays, and the others are still set.";
    for (const std::string& error : errors)
        EXPECT_THAT(error, testing::HasSubstr("Cannot find animator for reaction of type"));
}

}

namespace Pelagrin::Game {

// Shipped story documents are read as the game starts, so rails or a character that can't walk end the start naming
// the file.
TEST_F(StoryBuilding, AStageWhoseRailsOrCharacterCantWalkIsRefusedNamingTheFile) {
    Json mira = Assets::ReadJson("story/characters/mira/mira.config.json");
    mira.Set("m_data", mira.At("m_data")).Set("m_gaits", Json::Array());
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"story/strange_signal/lighthouse/rails.config.json",
         R"({"$type": "RailMeshAsset", "m_data": {"m_edgeTypes": [], "m_vertices": [], "m_namedVertices": []}})",
         "the rails have no vertex"},
        {"story/characters/mira/mira.config.json", mira.Dump(), "the character has no gaits to walk with"},
    };
    for (const auto& [file, text, fault] : cases) {
        SCOPED_TRACE(file);
        Overlay(file, text);
        EXPECT_THAT(
            [&] { BootAtLighthouse(5); },
            testing::Throws<std::exception>(testing::Property(
                &std::exception::what, testing::AllOf(testing::HasSubstr(file + ":"), testing::HasSubstr(fault)))));
        std::filesystem::remove(OverlayFolder() / file);
    }
    EXPECT_NO_THROW(BootAtLighthouse(5)) << "the shipped documents start";
}

}
