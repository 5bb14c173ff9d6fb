/*
 * Translates each quest step into a position, an id with before or after, and runs the reactions
 * authored there. Starts map to Before and completions to After. PayloadsAt collects the reactions
 * and GetAnimator picks the animator by the payload's class; TryAnimate plays them during the
 * quest, while TrySetState jumps to their result on restore.
 */
#include "kits/building/reactions.h"

#include "core/logging/log.h"

namespace Vantrel::Building {

using Relative = QuestPosition::Relative;

ReactionsHooks::ReactionsHooks(std::vector<QuestReaction> reactions,
                               const std::vector<Ref<IReactionAnimator>>& animators)
    : _reactions(std::move(reactions)) {
    for (const Ref<IReactionAnimator>& animator : animators) {
        if (!_animators.TryAdd(animator->ReactionType(), animator))
            throw std::invalid_argument("Two animators play " + animator->ReactionType().Name() + ".");
    }
}

Task<> ReactionsHooks::OnRepairComplete(std::string repairId, CancellationToken token) {
    return TryAnimate({std::move(repairId), Relative::After}, std::move(token));
}

Task<> ReactionsHooks::OnBlockStarted(std::string blockId, CancellationToken token) {
    return TryAnimate({std::move(blockId), Relative::Before}, std::move(token));
}

Task<> ReactionsHooks::OnBlockComplete(std::string blockId, CancellationToken token) {
    return TryAnimate({std::move(blockId), Relative::After}, std::move(token));
}

Task<> ReactionsHooks::OnQuestStarted(std::string questId, CancellationToken token) {
    return TryAnimate({std::move(questId), Relative::Before}, std::move(token));
}

Task<> ReactionsHooks::OnQuestComplete(std::string questId, CancellationToken token) {
    return TryAnimate({std::move(questId), Relative::After}, std::move(token));
}

void ReactionsHooks::SetRepairState(const std::string& repairId, bool complete) {
    TrySetState({repairId, Relative::After}, complete);
}

void ReactionsHooks::SetBlockState(const std::string& blockId, BlockStatus state) {
    // Started gives true for Before and false for After; Finished gives true for both, NotStarted
    // false for both.
    TrySetState({blockId, Relative::Before}, state != BlockStatus::NotStarted);
    TrySetState({blockId, Relative::After}, state == BlockStatus::Finished);
}

// The position is taken by value because the coroutine outlives its callers, which return the task
// without awaiting it.
Task<> ReactionsHooks::TryAnimate(QuestPosition position, CancellationToken token) {
    for (const Ref<IReactionPayload>& payload : PayloadsAt(position))
        co_await GetAnimator(*payload).Animate(payload, token);
}

void ReactionsHooks::TrySetState(const QuestPosition& position, bool passed) {
    for (const Ref<IReactionPayload>& payload : PayloadsAt(position))
        GetAnimator(*payload).SetState(payload, passed);
}

std::vector<Ref<IReactionPayload>> ReactionsHooks::PayloadsAt(const QuestPosition& position) const {
    std::vector<Ref<IReactionPayload>> payloads;
    for (const QuestReaction& reaction : _reactions) {
        if (reaction.m_position != position)
            continue;
        // Null payloads are dropped here, so the callers can dereference what they get.
        if (reaction.m_reaction)
            payloads.push_back(reaction.m_reaction);
        else
            Log::Story::Error("The reaction at {0} has no payload and is skipped", position.m_id);
    }
    return payloads;
}

IReactionAnimator& ReactionsHooks::GetAnimator(const IReactionPayload& payload) const {
    // typeid looks at the object's own class, so a payload derived from a registered type is not
    // found and ends in the throw, unless its own class is registered too.
    if (const Ref<IReactionAnimator>* animator = _animators.Find(TypeId::Of(typeid(payload))))
        return **animator;
    throw std::logic_error("Cannot animate reaction of type " + TypeNameOf(payload));
}

}
