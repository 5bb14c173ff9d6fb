/*
 * Plays the reaction that unlocks a decoration and waits for a design to be chosen, or only
 * unlocks it when a passed reaction's state is set.
 */
#include "game/features/story/decorations/unlock_decor_reaction.h"

#include "core/logging/log.h"

namespace Pelagrin::Game::Features::Story {

Task<> UnlockDecorAnimator::Animate(Ref<UnlockDecorReaction> reaction, CancellationToken ct) {
    const Handle<DecorationComponent> decoration = reaction->Decoration();
    if (!decoration) {
        Log::Story::Warn("No decoration selected in UnlockDecorReaction. Skipping reaction.");
        co_return;
    }
    const CompletionSource<> started;
    OnAnimationStarted.Invoke(started);
    // Subscribed before SelectDesign is called, so that a selection announced during that call is
    // caught. Completing it then completes `started`, which the listeners of OnAnimationStarted
    // were given.
    decoration->StartedSelecting.Subscribe(
        this, [this, started](const CompletionSource<>& selection) { CompleteWhenConfirmed(selection, started); });
    decoration->Unlock();
    co_await decoration->SelectDesign(ct);
}

Task<> UnlockDecorAnimator::CompleteWhenConfirmed(CompletionSource<> selection, CompletionSource<> started) {
    co_await selection;
    started.TrySet();
}

void UnlockDecorAnimator::SetState(Ref<UnlockDecorReaction> reaction, bool passed) {
    if (passed && reaction->Decoration())
        reaction->Decoration()->Unlock();
}

REGISTER_TYPE(UnlockDecorReaction);

}
