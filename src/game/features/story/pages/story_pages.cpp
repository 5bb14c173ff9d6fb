/*
 * Plays three kinds of story page and reads and writes the saved starting page. Each Play returns
 * a result that names the page to go on with; the checkpoint returns an empty one, which ends the
 * story. Cutscenes and checkpoints also store the active scene if there is a restore service,
 * while a title waits for its view.
 */
#include "game/features/story/pages/story_pages.h"
#include "runtime/format.h"

#include "engine/scene/scenes.h"
#include "game/features/story/story_view_factory.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Story {

using Vantrel::Storyteller::Cutscene::Cutscene;

REGISTER_TYPE(AddressableCutsceneData);
REGISTER_TYPE(CheckpointPageData);
REGISTER_TYPE(TitlePageData);

Handle<TimelineReferenceManager> AddressableCutsceneGameplay::Manager(const AddressableCutsceneData& page) const {
    const Handle<TimelineReferenceManager> manager = page.AddressableTimeline();
    if (!manager)
        throw std::invalid_argument(Format("The cutscene page \"{0}\" has no timeline", page.ID()));
    return manager;
}

Task<GameplayResult> AddressableCutsceneGameplay::Play(Ref<AddressableCutsceneData> page, bool skip,
                                                       CancellationToken ct) {
    // Both ways store the scene and lead to the same next page, so skipping changes how the
    // timeline is run and not where the story goes.
    if (skip)
        co_await SkippablePlay(page);
    else
        co_await RegularPlay(page, ct);
    co_return GameplayResult{page->NextPageData()};
}

Task<> AddressableCutsceneGameplay::RegularPlay(Ref<AddressableCutsceneData> page, CancellationToken ct) {
    const Handle<TimelineReferenceManager> manager = Manager(*page);
    // The director may use the referenced objects as soon as it starts, so they have to be loaded
    // first.
    co_await manager->PreloadAllReferences();
    const Ref<Cutscene> cutscene = StartNewCutscene(manager->Director());
    co_await cutscene->Play(ct);
    // Stored after the cutscene has ended, so that the record takes the scene as the timeline left
    // it, and before the references are unloaded.
    if (_restoreService)
        _restoreService->Store(Scenes::ActiveName());
    // Tested again because the scene object behind the Handle may have gone during the waits.
    if (manager)
        manager->UnloadAllReferences();
}

Task<> AddressableCutsceneGameplay::SkippablePlay(Ref<AddressableCutsceneData> page) {
    const Handle<TimelineReferenceManager> manager = Manager(*page);
    co_await manager->PreloadAllReferences();
    // Evaluates the timeline instead of playing it. No token reaches this path, so cancelling the
    // page does not cut it short.
    co_await StartNewCutscene(manager->Director())->Evaluate();
    if (_restoreService)
        _restoreService->Store(Scenes::ActiveName());
    if (manager)
        manager->UnloadAllReferences();
}

Ref<Cutscene> AddressableCutsceneGameplay::StartNewCutscene(Handle<PlayableDirector> director) {
    // At most one cutscene is current: the earlier one is stopped before its Ref is replaced.
    if (_currentCutscene)
        _currentCutscene->Stop();
    _currentCutscene = Make<Cutscene>(std::move(director), _listenerCollection);
    return _currentCutscene;
}

Task<GameplayResult> CheckpointGameplay::Play(Ref<CheckpointPageData>, bool, CancellationToken ct) {
    if (_restoreService)
        _restoreService->Store(Scenes::ActiveName(), {}, ct);
    return FromResult(GameplayResult{});
}

Task<GameplayResult> TitlePageGameplay::Play(Ref<TitlePageData> page, bool, CancellationToken ct) {
    if (!page->Message())
        throw std::invalid_argument(Format("The title page \"{0}\" has no message", page->ID()));
    const Core::ViewSystem::ITitleMessage& message = *page->Message();
    // typeid on a reference to a polymorphic object gives the type of the object, so the title
    // view is chosen by the concrete message class and not by ITitleMessage.
    const TypeId messageType = TypeId::Of(typeid(message));
    const Ref<Core::ViewSystem::ITitleView> view = co_await _viewFactory->Get()->MakeTitle(messageType);
    if (!view)
        throw std::invalid_argument(Format("No title shows a {0}", messageType.Name()));
    // Raised after the view is found and before it shows, so listeners hear of no title that
    // failed to load.
    TitleStarted.Invoke();
    co_await view->Show(page->Message(), ct);
    co_return GameplayResult{page->NextPage()};
}

void CheckpointStore::StoreStartingPage(Vantrel::TellAgain::SaveData& data, const PageData& page) {
    data.Set<std::string>(std::string(PAGE_KEY), page.ID());
}

std::optional<std::string> CheckpointStore::RestoreStartingPage(const Vantrel::TellAgain::SaveData& data) {
    std::string page;
    if (!data.Get<std::string>(PAGE_KEY, page))
        return std::nullopt;
    return page;
}

}
