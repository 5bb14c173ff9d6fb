#pragma once

#include "kits/building/quest_hooks.h"
#include "runtime/serialization.h"

namespace Vantrel::TellAgain {
class IRestoreService;
}

namespace Vantrel::Building {

ENUM(RewindBehaviour, Skippable = 0, SkipPausesOnPlay = 1, SkipDisposesOnPlay = 2);

/// A moment in a quest. The id is a quest's, a block's or a repair's, so the three must not share ids.
struct QuestPosition {
    NESTED_ENUM(Relative, Before = 0, After = 1);

    std::string m_id;
    Relative m_relative{};
    FIELDS(m_id, m_relative);

    bool operator==(const QuestPosition&) const = default;
};

/// The data of a piece of scene animation. Its class chooses the animator that plays it.
class IReactionPayload : public virtual Object {
public:
    virtual Building::RewindBehaviour RewindBehaviour() const { return RewindBehaviour::Skippable; }
};

struct QuestReaction {
    QuestPosition m_position;
    Ref<IReactionPayload> m_reaction;
    FIELDS(m_position, m_reaction);
};

class IReactionAnimator : public virtual Object {
public:
    Event<CompletionSource<>> OnAnimationStarted;

    /// The exact class of the payloads it plays.
    virtual TypeId ReactionType() const = 0;
    virtual Task<> Animate(Ref<IReactionPayload> payload, CancellationToken token) = 0;
    /// Jumps to the state after the reaction, or before it.
    virtual void SetState(Ref<IReactionPayload> payload, bool passed) = 0;
    /// Prepares the reaction when its scene is set up from a save.
    virtual Task<> InitializeReaction(Ref<TellAgain::IRestoreService> restoreService, Ref<IReactionPayload> payload,
                                      bool passed) = 0;
};

template <class TReactionPayload>
class ReactionAnimatorBase : public IReactionAnimator {
public:
    TypeId ReactionType() const final { return TypeId::Of<TReactionPayload>(); }
    Task<> Animate(Ref<IReactionPayload> payload, CancellationToken token) final {
        return Animate(Typed(payload), std::move(token));
    }
    void SetState(Ref<IReactionPayload> payload, bool passed) final { SetState(Typed(payload), passed); }
    Task<> InitializeReaction(Ref<TellAgain::IRestoreService> restoreService, Ref<IReactionPayload> payload,
                              bool passed) final {
        return InitializeReaction(std::move(restoreService), Typed(payload), passed);
    }

protected:
    virtual Task<> Animate(Ref<TReactionPayload> payload, CancellationToken token) = 0;
    virtual void SetState(Ref<TReactionPayload> payload, bool passed) = 0;
    virtual Task<> InitializeReaction(Ref<TellAgain::IRestoreService>, Ref<TReactionPayload>, bool) { return {}; }

private:
    /// Throws `std::bad_cast` for a payload of another class.
    static Ref<TReactionPayload> Typed(const Ref<IReactionPayload>& payload) {
        return payload ? &dynamic_cast<TReactionPayload&>(*payload) : nullptr;
    }
};

/// Turns the steps of a quest into the reactions authored at them, played one at a time in their order.
class ReactionsHooks final : public HooksStub {
public:
    /// Throws when two animators play the same type.
    ReactionsHooks(std::vector<QuestReaction> reactions, const std::vector<Ref<IReactionAnimator>>& animators);

    Task<> OnRepairComplete(std::string repairId, CancellationToken token) override;
    Task<> OnBlockStarted(std::string blockId, CancellationToken token) override;
    Task<> OnBlockComplete(std::string blockId, CancellationToken token) override;
    Task<> OnQuestStarted(std::string questId, CancellationToken token) override;
    Task<> OnQuestComplete(std::string questId, CancellationToken token) override;
    void SetRepairState(const std::string& repairId, bool complete) override;
    void SetBlockState(const std::string& blockId, BlockStatus state) override;

private:
    std::vector<Ref<IReactionPayload>> PayloadsAt(const QuestPosition& position) const;
    IReactionAnimator& GetAnimator(const IReactionPayload& payload) const;
    Task<> TryAnimate(QuestPosition position, CancellationToken token);
    void TrySetState(const QuestPosition& position, bool passed);

    std::vector<QuestReaction> _reactions;
    OrderedMap<TypeId, Ref<IReactionAnimator>> _animators;
};

}
