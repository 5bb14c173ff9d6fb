#include "core/services/story_provider.h"
#include "driver/command.h"
#include "driver/driver.h"
#include "engine/render/camera.h"
#include "engine/scene/scenes.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/stage_gameplay.h"
#include "game/features/story/test_stage_player.h"
#include "game/launch.h"
#include "kits/cabbage/composite_skin.h"
#include "kits/storyteller/character_component.h"

#include <chrono>

namespace Pelagrin {

namespace {

using Game::Components::Character::CharacterComponent;

Json Optional(const std::string* text) {
    return text ? Json(*text) : Json();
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
    // The stage opens over a game that has started, never over its loading.
    if (!driver.WaitUntil([] { return !Game::DescribeGame().State.empty(); }))
        throw std::runtime_error("the game did not start");
    const auto started = std::chrono::steady_clock::now();
    // What outlives scene loads (the puzzle, the screens) steps aside while the stage is open.
    for (const Ref<Node>& root : Scenes::Roots()) {
        root->SetActive(false);
    }
    Scenes::Load(folder, Template::Load(folder + "/scene"), Game::InnermostContainer());
    RestoreStageElements();
    for (const Handle<Game::Features::Story::TestStagePlayer>& player :
         Scenes::FindAll<Game::Features::Story::TestStagePlayer>(Search::All)) {
        player->PlayCutscene = !still;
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
        characters.Push(Json::Object({
            {"name", character->GetNode().Name()},
            {"vertex", vertex && vertex->Name ? Json(*vertex->Name) : Json()},
            {"pose", Optional(character->CurrentPose ? &character->CurrentPose->m_name : nullptr)},
            {"emotion", Optional(character->CurrentEmotion() ? &character->CurrentEmotion()->m_name : nullptr)},
            {"x", std::round(position.x * 1000) / 1000},
            {"y", std::round(position.y * 1000) / 1000},
            {"active", character->GetNode().IsActive()},
            {"skins", skins},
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
