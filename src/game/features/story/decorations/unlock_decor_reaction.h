#pragma once

#include "game/features/story/decorations/decoration_component.h"
#include "kits/building/reactions.h"

namespace Pelagrin::Game::Features::Story {

/// Brings a decoration into play at its place in a building quest: the decoration unlocks and its design panel opens.
class UnlockDecorReaction final : public Vantrel::Building::IReactionPayload {
public:
    Vantrel::Building::RewindBehaviour RewindBehaviour() const override {
        return Vantrel::Building::RewindBehaviour::SkipPausesOnPlay;
    }
    const Handle<DecorationComponent>& Decoration() const { return m_decoration; }
    bool SelectDesign() const { return m_selectDesign; }

private:
    Handle<DecorationComponent> m_decoration;
    /// The panel opens either way.
    bool m_selectDesign = true;

    FIELDS(m_decoration, m_selectDesign);
};

class UnlockDecorAnimator final : public Vantrel::Building::ReactionAnimatorBase<UnlockDecorReaction> {
protected:
    /// Ends once the player has confirmed a design and its confirmation has played.
    Task<> Animate(Ref<UnlockDecorReaction> reaction, CancellationToken ct) override;
    /// A passed reaction unlocks its decoration; one still to come leaves it locked.
    void SetState(Ref<UnlockDecorReaction> reaction, bool passed) override;

private:
    Task<> CompleteWhenConfirmed(CompletionSource<> selection, CompletionSource<> started);
};

}
