/*
 * Plays a quick-time reaction: loads its assets, builds player and view, and holds the story in
 * the PlayingQte state until the play ends.
 */
#include "game/features/story/quest/qte_reaction.h"

#include "core/logging/log.h"
#include "game/features/story/story_helper_service.h"
#include "game/features/story/story_view_factory.h"

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(QTEReaction);

Task<> QTEReactionAnimator::Animate(Ref<QTEReaction> reaction, CancellationToken token) {
    const Handle<Vantrel::Qte::QTEComponent> component = reaction->QTEComponent();
    if (!component) {
        Log::Story::Error("A quick-time reaction has no event");
        co_return;
    }
    // Kept in a local so that the same subscribers are unloaded as were loaded.
    const std::vector<Handle<Vantrel::Qte::IQteSubscriber>> subscribers = component->Subscribers();
    co_await _qteFactory->LoadAssets(subscribers);
    const Ref<Vantrel::Qte::IQtePlayer> player = _qteFactory->Build(component.Get());
    const Ref<Vantrel::Qte::IQteView> view = co_await _viewFactory->MakeQteInput(player);
    _storyHelperService->SetCurrentState(CurrentStoryState::PlayingQte);
    {
        // Runs on a normal end and when Play throws, so the story does not stay in PlayingQte with
        // the view on screen.
        const Finally restore([this, view] {
            _storyHelperService->SetPreviousState();
            if (view)
                view->Destroy();
        });
        // Listeners get this before play starts and can wait on it for the end.
        const CompletionSource<> played;
        OnAnimationStarted.Invoke(played);
        co_await player->Play(token);
        played.TrySet();
    }
    _qteFactory->UnloadAssets(subscribers);
}

}
