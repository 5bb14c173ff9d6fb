#pragma once

#include "puzzle/mechanics/hook_composites.h"

namespace Mahjong::Mechanics {

/// The hub: it hears the session's field, slot row, boosters and actions, and tells the current stage's reactions.
class MahjongHookController : public MahjongHookTransient {
public:
    MahjongHookController();

    void SetReactions(ReactionList mahjongReaction) { Reactions = std::move(mahjongReaction); }
    /// For the rest of the stage. It gets no `Initialize`.
    void SetReaction(Ref<IMahjongHook> mahjongReaction) { Reactions.push_back(std::move(mahjongReaction)); }
    /// Ends the last stage's reactions and stops listening: some sources go on to serve the next session.
    void Dispose() override;

private:
    void ListenToField();
    void ListenToSlotRow();
    void ListenToBoosters();
    void ListenToActions();

    Inject<Container> _container;
};

}
