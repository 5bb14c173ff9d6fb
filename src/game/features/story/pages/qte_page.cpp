/*
 * Plays a quick-time event as one page of the story and decides which page follows it. Play loads
 * the assets the event's subscribers need, builds a player and then its view, and wires the exits
 * before play starts, so that a signal fired early is not missed. The exits share one completion
 * source, which is read only after the player has stopped.
 */
#include "game/features/story/pages/qte_page.h"
#include "runtime/format.h"

#include "game/features/story/story_helper_service.h"
#include "game/features/story/story_view_factory.h"
#include "runtime/type_registry.h"

namespace Pelagrin::Game::Features::Story {

using Vantrel::Storyteller::GameplayResult;
using Vantrel::Storyteller::PageData;

REGISTER_TYPE(QTEPageData);

std::vector<std::string> QTEPageData::Links() const {
    // The regular next page comes first, even when its name is empty, then the exits in their
    // order with duplicates kept.
    std::vector<std::string> links{m_nextPage};
    for (const AlternativeExit& exit : m_exits)
        links.push_back(exit.m_page);
    return links;
}

Task<Ref<PageData>> QTEGameplay::RegisterAlternativeExits(Ref<QTEPageData> page, Ref<Vantrel::Qte::IQtePlayer> player) {
    // Shared with the signal handlers, which run long after this call has returned.
    auto source = std::make_shared<CompletionSource<Ref<PageData>>>();
    for (const AlternativeExit& exit : page->Exits()) {
        const Ref<PageData> target = page->Follow(exit.m_page);
        Vantrel::Qte::IQtePlayer* raw = player.Get();
        player->Subscribe(exit.m_signal, [source, target, raw] {
            // If two exits fire, the first sets its target and ends the event; the second finds
            // the source already set and does nothing.
            if (source->TrySet(target))
                raw->Exit();
        });
    }
    return source->GetTask();
}

Task<GameplayResult> QTEGameplay::Play(Ref<QTEPageData> page, bool, CancellationToken ct) {
    const Handle<Vantrel::Qte::QTEComponent> component = page->QTE();
    if (!component)
        throw std::invalid_argument(Format("The quick-time page \"{0}\" has no event", page->ID()));
    const std::vector<Handle<Vantrel::Qte::IQteSubscriber>> subscribers = component->Subscribers();
    // What the event loaded goes on every way out: its end, an exit, the player leaving the stage or a failure.
    Finally unload([this, subscribers] { _qteFactory->UnloadAssets(subscribers); });
    co_await _qteFactory->LoadAssets(subscribers);
    const Ref<Vantrel::Qte::IQtePlayer> player = _qteFactory->Build(component.Get());
    const Ref<Vantrel::Qte::IQteView> view = co_await _viewFactory->Get()->MakeQteInput(player);
    const Task<Ref<PageData>> exit = RegisterAlternativeExits(page, player);
    if (_storyHelperService)
        _storyHelperService->SetCurrentState(CurrentStoryState::PlayingQte);
    {
        // The inner block ends before the next page is picked, so the story state is put back and
        // the view destroyed first; the assets go last.
        Finally restore([this, view] {
            if (_storyHelperService)
                _storyHelperService->SetPreviousState();
            if (view)
                view->Destroy();
        });
        CompletionSource<> played;
        // Listeners get a pointer to a local, good only until this block ends.
        QTEStarted.Invoke(&played);
        co_await player->Play(ct);
        played.TrySet();
    }
    Ref<PageData> next = page->NextPage();
    // An event without exits leaves its source behind unfinished.
    if (exit.Status() == TaskStatus::Succeeded)
        next = exit.Result();
    co_return GameplayResult{next};
}

}
