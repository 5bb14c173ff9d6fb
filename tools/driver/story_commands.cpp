#include "core/data/roadmap.h"
#include "core/services/story_provider.h"
#include "core/views/view_holder.h"
#include "driver/command.h"
#include "driver/driver.h"
#include "engine/assets/assets.h"
#include "engine/render/camera.h"
#include "engine/render/pixel_space.h"
#include "engine/render/screen.h"
#include "engine/scene/scenes.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/features/container_system/local_context.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/pages/story_component.h"
#include "game/features/story/pages/story_control_panel.h"
#include "game/features/story/stage_gameplay.h"
#include "game/features/story/story_helper_service.h"
#include "game/features/story/test_stage_player.h"
#include "game/fsm/state_machine.h"
#include "game/launch.h"
#include "kits/cabbage/composite_skin.h"
#include "kits/storyteller/character_component.h"
#include "kits/storyteller/pages/story_gameplay.h"
#include "kits/tell_again/restore_service.h"
#include "runtime/format.h"

#include <chrono>

namespace Pelagrin {

namespace {

using Game::Components::Character::CharacterComponent;

Json Optional(const std::string* text) {
    return text ? Json(*text) : Json();
}

/// A part of a character's skeleton as it shows on the screen, [x, y, w, h] from the top left as `tree` gives it;
/// none when nothing of it shows.
Json ScreenBox(const Node& node, const Rect& skeletonRect) {
    if (skeletonRect.IsEmpty())
        return Json();
    const Rect world = PixelSpaceOf(node).Bounds(skeletonRect);
    const float z = node.Position().z;
    const Rect screen =
        Rect::FromMinMax(WorldToScreen(node, Vec3(world.Min(), z)), WorldToScreen(node, Vec3(world.Max(), z)));
    const auto whole = [](float pixels) { return static_cast<int>(std::lround(pixels)); };
    return Json::Array(
        {whole(screen.X), whole(Screen::Height() - screen.Max().y), whole(screen.Width), whole(screen.Height)});
}

/// Plays a cinematic stage as the story state would: the control panel for the stage, then its player.
class CinematicRun final : public Object {
public:
    Task<> Run(Ref<Core::Data::Stage> stage) {
        _done = false;
        if (_panel) {
            try {
                co_await _panel->StartFlow(false);
            } catch (const std::exception& failure) {
                // Without the story's views the stage plays on, without its panel.
                std::fprintf(stderr, "The control panel is not there: %s\n", failure.what());
            }
            _panel->RequestedGoHome = false;
        }
        const Ref<Game::Features::Story::IStageGameplay> player =
            Game::Features::Story::StageGameplayRegistry::Make(Core::Data::StageType::Cinematic, *this);
        try {
            co_await player->Play(stage, _cancel.Token());
        } catch (const OperationCancelled&) {
        }
        player->Dispose();
        if (_panel)
            _panel->StopFlow();
        _done = true;
    }
    void Cancel() { _cancel.Cancel(); }
    bool Done() const { return _done; }

private:
    InjectOptional<Game::Features::Story::StoryControlPanelRule> _panel;
    CancellationSource _cancel;
    bool _done = false;
};

Ref<CinematicRun>& CurrentRun() {
    static Ref<CinematicRun> run;
    return run;
}

/// What steps aside while a stage is open: the roots that outlive scene loads and the views that were up.
struct SteppedAside {
    std::vector<Handle<Node>> Nodes;
    CancellationSource Waiting;

    static SteppedAside& Now() {
        static SteppedAside aside;
        return aside;
    }
    void Put(Node& node) {
        if (!node.IsActiveSelf())
            return;
        node.SetActive(false);
        Nodes.emplace_back(&node);
    }
    /// A stage opened again keeps aside what the first put aside.
    void Forget() {
        Waiting.Cancel();
        Waiting = CancellationSource();
    }
    void BringBack() {
        for (const Handle<Node>& node : Nodes)
            if (node)
                node->SetActive(true);
        Nodes.clear();
    }
};

/// Once the story that a stage plays has given way to the next state (the main screen), what stepped aside for the
/// stage comes back, as it stood: the main screen's views come back with it.
Task<> BringBackAfterTheStory(Ref<Game::FSM::IStateMachine> machine, CancellationToken token) {
    co_await WaitUntil([machine] { return machine->IsCurrentStateStory(); }, token);
    co_await WaitUntil([machine] { return !machine->IsCurrentStateStory(); }, token);
    SteppedAside::Now().BringBack();
}

/// The roadmap's record of the stage, or one of a skippable cinematic when the roadmap has none.
Ref<Core::Data::Stage> StageRecord(const std::string& stageId, const std::string& folder) {
    for (const Ref<Core::Data::Stage>& stage :
         Assets::Load<Core::Data::RoadmapAsset>("story/roadmap")->Roadmap->Stages())
        if (stage->Id == stageId)
            return stage;
    auto stage = Make<Core::Data::Stage>();
    stage->Id = stageId;
    stage->SceneName = folder;
    stage->Type = Core::Data::StageType::Cinematic;
    stage->CanSkip = true;
    return stage;
}

/// As the story state does when a stage's scene has loaded: each building quest of the scene takes the look that
/// the roadmap's progress gives it.
void RestoreStageElements() {
    const Ref<Container> container = Game::InnermostContainer();
    const auto progress = container->TryResolve<Game::Features::ProgressSystem::IStoryRoadmapProgressProvider>();
    const auto stories = container->TryResolve<Core::Services::IStoryProvider>();
    if (!progress || !stories)
        return;
    const Ref<Core::Data::MapperAsset> mapper = stories->MapperAsset(progress->StoryType());
    if (!mapper)
        return;
    for (const Handle<Game::Features::Story::IStageElement>& element :
         Scenes::FindAll<Game::Features::Story::IStageElement>(Search::All))
        element->RestoreStatus(progress->GetProgress(), mapper);
}

/// Opens a story stage, its folder's "scene" template, as the scene named by the folder; "still" shows it as it
/// was left, without its cutscene.
Json OpenStage(Driver& driver, CommandArguments& arguments) {
    const std::string folder = arguments.Word();
    const bool still = !arguments.IsEmpty() && arguments.Word() == "still";
    // The stage opens over a game that has started, with its features, never over its loading.
    if (!driver.WaitUntil([] {
            return !Game::DescribeGame().State.empty() && Game::Features::ContainerSystem::LocalContext::Current();
        }))
        throw std::runtime_error("the game did not start");
    const auto started = std::chrono::steady_clock::now();
    // What outlives scene loads (the puzzle, the screens) steps aside while the stage is open.
    SteppedAside& aside = SteppedAside::Now();
    aside.Forget();
    for (const Ref<Node>& root : Scenes::Roots())
        aside.Put(*root);
    Scenes::Load(folder, Template::Load(folder + "/scene"), Game::InnermostContainer());
    RestoreStageElements();
    for (const Handle<Game::Features::Story::TestStagePlayer>& player :
         Scenes::FindAll<Game::Features::Story::TestStagePlayer>(Search::All)) {
        player->PlayCutscene = !still;
    }
    if (Ref<CinematicRun>& run = CurrentRun())
        run->Cancel();
    CurrentRun() = nullptr;
    for (const Ref<Node>& root : Scenes::Roots()) {
        const auto story = root->GetComponent<Game::Features::Story::StoryComponent>();
        if (!story)
            continue;
        // The story's pages show their views on the interface's layers: bring those back, without what they held.
        if (const auto holder = Game::InnermostContainer()->TryResolve<Core::ViewSystem::IViewHolder>()) {
            for (const Handle<Node>& layer : {holder->Gameplay(), holder->Popups()})
                if (layer)
                    for (const Ref<Node>& view : layer->Children())
                        aside.Put(*view);
            for (Node* node = holder->Gameplay().Get(); node; node = node->Parent())
                node->SetActive(true);
        }
        // As the story state does when it opens a stage: the scene as it was left.
        if (const auto restore = Game::InnermostContainer()->TryResolve<Vantrel::TellAgain::IRestoreService>())
            restore->Restore(folder);
        if (!still) {
            // The player's way into a stage: the story state plays it, with its control panel and its way home.
            if (const auto machine = Game::InnermostContainer()->TryResolve<Game::FSM::IStateMachine>()) {
                Game::FSM::GoStory(machine, {.StoryType = Core::Data::StoryType::Default,
                                             .CurtainType = Core::Data::CurtainType::None,
                                             .Stage = StageRecord(story->StageID(), folder)});
                BringBackAfterTheStory(machine, aside.Waiting.Token());
            } else {
                CurrentRun() = Game::InnermostContainer()->Instantiate<CinematicRun>();
                CurrentRun()->Run(StageRecord(story->StageID(), folder));
            }
        }
        break;
    }
    driver.RunFrames(1);
    const std::chrono::duration<double, std::milli> opening = std::chrono::steady_clock::now() - started;
    return Json::Object({{"scene", folder}, {"open_ms", std::round(opening.count() * 10) / 10}});
}

Json DescribeStory(Driver&, CommandArguments&) {
    Json characters = Json::Array();
    for (const Handle<CharacterComponent>& character : Scenes::FindAll<CharacterComponent>(Search::All)) {
        const Vec3 position = character->GetNode().Position();
        Json skins = Json::Array();
        if (const auto composite = character->GetComponent<Vantrel::Cabbage::CompositeSkin>()) {
            for (const std::string& skin : composite->Skins)
                skins.Push(skin);
        }
        const auto* vertex = character->CurrentVertex;
        Json box, head, body;
        if (const auto skeleton = character->GetComponent<SkeletonAnimation>()) {
            const Skeleton& posed = skeleton->GetSkeleton();
            box = ScreenBox(character->GetNode(), posed.Bounds("root", {"shadow"}));
            head = ScreenBox(character->GetNode(), posed.Bounds("head"));
            body = ScreenBox(character->GetNode(), posed.Bounds("root", {"head", "shadow"}));
        }
        characters.Push(Json::Object({
            {"name", character->GetNode().Name()},
            {"vertex", vertex && vertex->Name ? Json(*vertex->Name) : Json()},
            {"pose", Optional(character->CurrentPose ? &character->CurrentPose->m_name : nullptr)},
            {"emotion", Optional(character->CurrentEmotion() ? &character->CurrentEmotion()->m_name : nullptr)},
            {"x", std::round(position.x * 1000) / 1000},
            {"y", std::round(position.y * 1000) / 1000},
            {"active", character->GetNode().IsActive()},
            {"skins", skins},
            {"box", box},
            {"head", head},
            {"body", body},
        }));
    }
    Json camera;
    if (const Handle<Camera> main = Camera::Main()) {
        const Vec3 position = main->GetNode().Position();
        camera = Json::Object({{"x", std::round(position.x * 1000) / 1000},
                               {"y", std::round(position.y * 1000) / 1000},
                               {"z", std::round(position.z * 1000) / 1000},
                               {"size", std::round(main->OrthographicSize * 1000) / 1000},
                               {"rotation", std::round(main->Roll() * 1000) / 1000}});
    }
    Json cutscene;
    if (const auto player = Scenes::FindFirst<Game::Features::Story::TestStagePlayer>(Search::All)) {
        const Handle<PlayableDirector> director = player->GetComponent<PlayableDirector>();
        cutscene = Json::Object(
            {{"playing", player->IsPlaying()}, {"time", director ? std::round(director->Time() * 1000) / 1000 : 0.0}});
    }
    if (const auto story = Scenes::FindFirst<Game::Features::Story::StoryComponent>(Search::All)) {
        const auto pages = Game::InnermostContainer()->TryResolve<Vantrel::Storyteller::IStoryGameplay>();
        const auto helper = Game::InnermostContainer()->TryResolve<Game::IStoryHelperService>();
        const Ref<Vantrel::Storyteller::PageData> page = pages ? pages->CurrentPage() : nullptr;
        cutscene = Json::Object({{"page", page ? Json(page->ID()) : Json()},
                                 {"state", helper ? Json(FormatValue(helper->CurrentState())) : Json()},
                                 {"playing", page || (CurrentRun() && !CurrentRun()->Done())}});
    }
    Json hidden = Json::Array();
    for (const Handle<Vantrel::TellAgain::RestorableComponent>& restorable :
         Scenes::FindAll<Vantrel::TellAgain::RestorableComponent>(Search::All)) {
        if (!restorable->GetNode().IsActive())
            hidden.Push(restorable->TargetKey());
    }
    return Json::Object({{"scene", Scenes::ActiveName()},
                         {"characters", characters},
                         {"camera", camera},
                         {"cutscene", cutscene},
                         {"hidden", hidden}});
}

const DriverCommand commands[] = {{"stage", &OpenStage}, {"story", &DescribeStory}};

}

}
