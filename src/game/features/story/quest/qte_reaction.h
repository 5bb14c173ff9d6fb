#pragma once

#include "kits/building/reactions.h"
#include "kits/qte/qte.h"
#include "runtime/inject.h"

namespace Pelagrin::Game {
class IStoryHelperService;
}

namespace Pelagrin::Game::Features::Story {

class IStoryViewFactory;

/// A quick-time event of the scene that the player plays at a step of the quest.
class QTEReaction final : public Vantrel::Building::IReactionPayload {
public:
    QTEReaction() = default;
    explicit QTEReaction(Handle<Vantrel::Qte::QTEComponent> component) : m_qteComponent(std::move(component)) {}

    Vantrel::Building::RewindBehaviour RewindBehaviour() const override {
        return Vantrel::Building::RewindBehaviour::SkipPausesOnPlay;
    }
    const Handle<Vantrel::Qte::QTEComponent>& QTEComponent() const { return m_qteComponent; }
    void SetQTEComponent(Handle<Vantrel::Qte::QTEComponent> component) { m_qteComponent = std::move(component); }

private:
    Handle<Vantrel::Qte::QTEComponent> m_qteComponent;
    FIELDS(m_qteComponent);
};

class QTEReactionAnimator final : public Vantrel::Building::ReactionAnimatorBase<QTEReaction> {
protected:
    /// The control panel steps aside while the event plays, and comes back however it ends; the event's assets are
    /// let go only after a whole play.
    Task<> Animate(Ref<QTEReaction> reaction, CancellationToken token) override;
    void SetState(Ref<QTEReaction>, bool) override {}

private:
    Inject<Vantrel::Qte::IQteFactory> _qteFactory;
    // The view factory is asked for only when an event plays.
    InjectLazy<IStoryViewFactory> _viewFactory;
    Inject<IStoryHelperService> _storyHelperService;
};

}
