#include "game/launch.h"

#include <csignal>
#include <set>

#include "core/fsm/states.h"
#include "core/services/story_provider.h"
#include "core/views/view_config.h"
#include "core/views/view_model.h"
#include "engine/scene/blueprint.h"
#include "engine/scene/scenes.h"
#include "game/entry/asset_system_entry.h"
#include "game/entry/global_entry.h"
#include "game/entry/launch_work.h"
#include "game/entry/view_lists_check.h"
#include "game/features/container_system/local_context.h"
#include "game/features/logger/engine_logger.h"
#include "platform/platform_installer.h"
#include "puzzle/configs/version_config.h"
#include "puzzle/mock/standalone_puzzle.h"
#include "runtime/collections.h"
#include "runtime/format.h"
#include "runtime/game_clock.h"
#include "runtime/preferences.h"

namespace Pelagrin::Game {

namespace {

Handle<Container> root;

/// A level file that can't be read would leave the player on the loader, so it stops the start, as a broken template
/// does.
void CheckLevelFiles() {
    Assets::LoadConfig(Mahjong::Configs::VersionsPath)
        .As<Mahjong::Configs::MahjongVersionConfigComposite>()
        ->CheckLevelFiles();
}

/// Reads content as the start will, strictly. What it names by path is read the same way. The start holds what it read
/// only until its checks are through, since a download may still replace a file.
class StartContentCheck final : public AssetReader {
public:
    explicit StartContentCheck(std::string_view path)
        : AssetReader(std::string(path) + std::string(Assets::ConfigSuffix)) {}

    Ref<Object> Check() {
        const Json document = Assets::ReadJson(Source());
        if (!document.Find("$type"))
            Fail(document, "a configuration asset needs a \"$type\"");
        return Read<Ref<Object>>(document);
    }

    Ref<Object> ReadReference(const Json& json, TypeId type) override {
        if (!json.IsString())
            return AssetReader::ReadReference(json, type);
        return StartContentCheck(json.AsString()).Check();
    }
};

constexpr std::string_view StoryFolder = "story/";

/// The paths of the shipped files under the folder that end so, without the ending.
std::vector<std::string> PathsUnder(std::string_view folder, std::string_view suffix) {
    std::vector<std::string> paths;
    for (std::string file : Assets::List(suffix)) {
        if (file.starts_with(folder))
            paths.push_back(file.substr(0, file.size() - suffix.size()));
    }
    return paths;
}

/// The story and the solo events are read before the game has a screen to say what is wrong with them, so they stop
/// the start as a level file does, and so do the rest of the story's documents. The story's fallback is what its list
/// names; a mapper or roadmap that a download brings may fail on its own, and falls back on that.
void CheckStoryAndEvents(Entry::LaunchWork& work) {
    const auto check = [&work](std::string path) {
        work.Add([&work, path] { work.Keep(StartContentCheck(path).Check()); });
    };
    for (const char* path : {"story/story_assets", "events/solo/solo_events"})
        check(path);
    for (const std::string& path : PathsUnder(StoryFolder, Assets::ConfigSuffix)) {
        if (!Entry::AssetSystemEntry::IsDownloadable(path))
            check(path);
    }
}

/// The templates that the one at the path starts as, each on the next ("template"), the nearest first. One that can't
/// be read, or that names none there is, ends the chain: the failure is then the file's that names it.
std::vector<std::string> BasesOf(const std::string& path) {
    std::vector<std::string> bases;
    for (std::string at = path;;) {
        Json json;
        try {
            json = Assets::ReadJson(at + std::string(Assets::TemplateSuffix));
        } catch (const std::exception&) {
            break;
        }
        const Json* base = json.IsObject() ? json.Find("template") : nullptr;
        if (!base || !base->IsString() || !Template::Exists(base->AsString()) || base->AsString() == path ||
            Contains(bases, base->AsString()))
            break;
        bases.push_back(at = base->AsString());
    }
    return bases;
}

/// A failure to read or make the template at the path. A template that it starts as may be made alone and still break
/// those built on it, having lost a node that they change or a picture that their components need: so a failure names
/// the templates it starts as too, and one of those that fails alone is named instead, as the one at fault, whatever
/// the order in which the templates are checked.
[[noreturn]] void FailStoryTemplate(const std::string& path, const std::exception& error) {
    const std::vector<std::string> bases = BasesOf(path);
    if (bases.empty())
        throw;
    std::string files;
    for (auto base = bases.rbegin(); base != bases.rend(); ++base) {
        Template::Load(*base).InstantiateInactive()->DestroyNow();
        files = *base + std::string(Assets::TemplateSuffix) + (files.empty() ? "" : ", on ") + files;
    }
    // The bases are sound alone, so the fault is this file's, whichever of them the failure names.
    const std::string file = path + std::string(Assets::TemplateSuffix);
    const std::string_view what = error.what();
    std::string place;
    if (!what.starts_with(file + ":")) {
        try {
            place = Format("{0}:{1}: ", file, Assets::ReadJson(file).Line());
        } catch (const std::exception&) {
            place = file + ": ";
        }
    }
    throw JsonError(Format("{0}{1} (in the copy of {2} that it starts as)", place, what, files));
}

/// Reads the template's blueprint, with those that it nests, as a piece of its own...
void ReadStoryTemplate(const std::string& path) {
    try {
        NodeBlueprint::Load(path);
    } catch (const std::exception& error) {
        FailStoryTemplate(path, error);
    }
}

/// ... and then makes the template once, inactive, and throws it away: a stage's scene costs about as much to read as
/// to make, and the two in one piece made the dearest frame of a start.
void MakeStoryTemplate(const std::string& path) {
    try {
        Template::Load(path).InstantiateInactive()->DestroyNow();
    } catch (const std::exception& error) {
        FailStoryTemplate(path, error);
    }
}

/// The blueprints that the checks read are forgotten once they are through, a few at a time: all at once, what they
/// held took 5 million instructions to free, about 12 for each character that they were read from.
constexpr uint64_t ForgottenPerPiece = 25'000;

void ForgetCheckedBlueprints(Entry::LaunchWork& work) {
    if (NodeBlueprint::ForgetLoaded(ForgottenPerPiece))
        work.Add([&work] { ForgetCheckedBlueprints(work); });
}

/// The story's templates are made when a stage or one of its screens opens, and one that can't be made would leave the
/// player there with no way on, so each is made once here, inactive, and thrown away; one that the lists of views
/// made already is not made again. Downloads come later and are not read here.
void CheckStoryTemplates(Entry::LaunchWork& work, const std::set<std::string>& made) {
    for (const std::string& path : PathsUnder(StoryFolder, Assets::TemplateSuffix)) {
        if (made.contains(path))
            continue;
        work.Add([path] { ReadStoryTemplate(path); });
        work.Add([path] { MakeStoryTemplate(path); });
    }
    work.Add([&work] { ForgetCheckedBlueprints(work); });
}

/// The lists of views and the view root, a file read or a template made a piece at a time; the story's templates follow
/// them, so that the blueprints are read once for both and forgotten only once both are through.
void CheckViewListsThenStoryTemplates(Entry::LaunchWork& work, const std::shared_ptr<Entry::ViewListsCheck>& views) {
    if (views->Step())
        work.Add([&work, views] { CheckViewListsThenStoryTemplates(work, views); });
    else
        CheckStoryTemplates(work, views->MadeTemplates());
}

/// The checks, a file at a time, run while the loader shows, beside the rest of the start: the first state waits for
/// them. The lists of the files to check are read in pieces of their own too.
void StartChecks(Container& container) {
    const Ref<Entry::LaunchWork> work = Make<Entry::LaunchWork>();
    work->Add(CheckLevelFiles);
    work->Add([&work = *work] { CheckStoryAndEvents(work); });
    work->Add([&work = *work] { CheckViewListsThenStoryTemplates(work, std::make_shared<Entry::ViewListsCheck>()); });
    container.BindInstance(work);
    work->Start();
}

void LaunchGame(Container& container) {
    StartChecks(container);
    Core::Services::StoryData::Clear();
    Scenes::Load("LoaderScene", container);
    Template::Load("shell/entry").Instantiate(nullptr, container);
}

void LaunchPuzzle(Container& container) {
    CheckLevelFiles();
    Mahjong::Mock::MockMahjongGameInstaller::Install(container);
    container.Bind<Mahjong::Mock::StandalonePuzzle>();
    container.Initialize();
}

}

void OpenSave(const std::filesystem::path& folder) {
    // A write past the process's file size limit then fails as one on a full disk does (told, and tried again),
    // rather than ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    Features::Logger::EngineLogger::HoldEarlyErrors();
    Preferences::Open(folder);
}

void Launch(const LaunchOptions& options) {
    GameClock::Resume();
    const Ref<Platform::PlatformSettings> settings =
        options.Settings ? options.Settings : Platform::PlatformSettings::Load();
    if (options.Isolated)
        settings->Isolate();
    root = Container::CreateRoot();
    Platform::PlatformInstaller::Install(*root, settings);
    if (options.PuzzleOnly)
        LaunchPuzzle(*root);
    else
        LaunchGame(*root);
}

GameStatus DescribeGame() {
    GameStatus status;
    Ref<Container> global = Entry::GlobalEntry::GlobalContainer();
    if (!global || !global->TryResolve<Core::FSM::IStateMachine>())
        return status;
    if (Ref<Core::FSM::IStateBase> state = global->Resolve<Core::FSM::IStateMachine>()->CurrentState())
        status.State = TypeNameOf(*state);
    for (const ViewData& data : global->Resolve<ViewModel>()->GetViewsData()) {
        if (data.View && data.View->ViewState() == ViewState::Shown)
            status.Views.push_back(data.ViewConcreteType.Name());
    }
    return status;
}

Ref<Container> InnermostContainer() {
    if (Ref<Container> local = Features::ContainerSystem::LocalContext::Current())
        return local;
    if (Ref<Container> global = Entry::GlobalEntry::GlobalContainer())
        return global;
    return root && !root->IsDisposed() ? root.Lock() : nullptr;
}

}
