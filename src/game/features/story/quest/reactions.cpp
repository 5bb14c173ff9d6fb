/*
 * Plays the scene reactions authored around a quest's steps, and puts timeline ones straight into
 * their played or unplayed look. Plain and on-demand timelines share PlayToEnd, while Sample jumps
 * a director to a pose without playing it. The on-demand kind loads its references first, stores
 * the scene, and only then unloads them.
 */
#include "game/features/story/quest/reactions.h"

#include "core/data/roadmap.h"
#include "core/logging/log.h"
#include "engine/scene/scenes.h"
#include "game/features/progress_system/story_progress.h"
#include "game/features/story/story_view_factory.h"
#include "kits/building/quest_progress.h"
#include "kits/tell_again/restore_service.h"

namespace Pelagrin::Game::Features::Story {

REGISTER_TYPE(ChapterBegin);
REGISTER_TYPE(ChapterEnd);
REGISTER_TYPE(PlayableReaction);
REGISTER_TYPE(PlayableWrapperReaction);
REGISTER_TYPE(TitleReaction);

// The quest's id is looked up as a stage id to find its chapter. With neither a quest nor an
// active stage, nothing is saved.
Task<> ChapterBeginAnimation::Animate(Ref<ChapterBegin>, CancellationToken) {
    std::string questId = _questProgress->GetBuildingQuestId();
    if (questId.empty()) {
        if (const Ref<Core::Data::Stage> active = _roadmapProgress->GetActiveStage())
            questId = active->Id;
    }
    if (questId.empty())
        co_return;
    if (const Ref<Core::Data::Chapter> chapter = _roadmapProgress->GetChapterByStage(questId))
        _chapterProgress->SaveProgress(chapter->Id);
}

void PlayableReactionAnimator::Sample(Handle<PlayableDirector> director, float normalizedTime) {
    if (!director)
        return;
    const Ref<Timeline>& timeline = director->GetTimeline();
    // A director without a timeline goes to time zero. For a timeline of 8 seconds, 1 gives 8 and
    // 0 gives 0.
    director->SetTime(timeline ? timeline->Duration() * normalizedTime : 0);
    if (normalizedTime > 0)
        director->Evaluate();
    if (normalizedTime > 0 || Scenes::ActiveName() != "Home")
        director->Evaluate();
    director->Stop();
}

Task<> PlayableReactionAnimator::PlayToEnd(Handle<PlayableDirector> director, CancellationToken token) {
    if (!director)
        co_return;
    director->Play();
    // A director destroyed during the wait counts as finished, so a scene unloaded mid-play does
    // not leave the quest waiting.
    co_await WaitUntil([director] { return !director || director->State() == PlayState::Stopped; }, token);
}

Task<> PlayableReactionAnimator::Animate(Ref<PlayableReaction> reaction, CancellationToken token) {
    return PlayToEnd(reaction->Director(), std::move(token));
}

void PlayableReactionAnimator::SetState(Ref<PlayableReaction> reaction, bool passed) {
    Sample(reaction->Director(), passed ? 1.f : 0.f);
}

Task<> PlayableWrapperReactionAnimation::Animate(Ref<PlayableWrapperReaction> reaction, CancellationToken token) {
    const Handle<TimelineReferenceManager> wrapper = reaction->PlayableWrapper();
    if (!wrapper)
        co_return;
    // References must be loaded before the bindings are installed and the timeline plays.
    co_await wrapper->PreloadAllReferences();
    wrapper->InstallRuntimeBindings();
    co_await PlayableReactionAnimator::PlayToEnd(wrapper->Director(), token);
    // A cancelled play ends here, so a half-played scene is never stored.
    token.ThrowIfCancelled();
    _restoreService->Store(Scenes::ActiveName());
    // The wrapper is checked again because its node may have been destroyed during the awaits.
    if (wrapper)
        wrapper->UnloadAllReferences();
}

// An unplayed reaction loads nothing. A passed one is evaluated at its end, stored, then unloaded,
// with a frame between these steps.
Task<> PlayableWrapperReactionAnimation::InitializeReaction(Ref<Vantrel::TellAgain::IRestoreService> restoreService,
                                                            Ref<PlayableWrapperReaction> reaction, bool passed) {
    if (!passed || !reaction || !reaction->PlayableWrapper())
        co_return;
    const Handle<TimelineReferenceManager> wrapper = reaction->PlayableWrapper();
    co_await wrapper->PreloadAllReferences();
    co_await wrapper->EvaluateToEndOfTimeline();
    co_await NextFrame();
    if (restoreService)
        restoreService->Store(Scenes::ActiveName());
    co_await NextFrame();
    if (wrapper)
        wrapper->UnloadAllReferences();
}

Task<> TitleReactionAnimator::Animate(Ref<TitleReaction> reaction, CancellationToken token) {
    if (!reaction->Message()) {
        Log::Story::Error("A title reaction has no message");
        co_return;
    }
    const CompletionSource<> played;
    const Core::ViewSystem::ITitleMessage& message = *reaction->Message();
    // The view is chosen by the message's runtime type, not by the interface it is held through.
    const Ref<Core::ViewSystem::ITitleView> view = co_await _viewFactory->MakeTitle(TypeId::Of(typeid(message)));
    if (!view) {
        Log::Story::Error("No title view shows {0}", TypeNameOf(*reaction->Message()));
        co_return;
    }
    // Listeners receive the completion source only once a view exists, and it completes after the
    // card has closed.
    OnAnimationStarted.Invoke(played);
    co_await view->Show(reaction->Message(), token);
    played.TrySet();
}

}
