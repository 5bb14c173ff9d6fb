/*
 * Restores how a quest's scene looks from saved progress and moves the camera as its blocks start
 * and end. QuestComponent picks the status, and ReactionsStatusSetter hands each reaction to the
 * animator registered for its payload type. SetStatus puts the whole quest in one state, while
 * Initialize goes through the blocks in order and stops at the last repair made. QuestCamera keeps
 * one active frame for each block id and blends it by weight through the framer.
 */
#include "game/features/story/quest/quest_component.h"

#include "core/data/quest_data.h"
#include "core/logging/log.h"
#include "game/features/progress_system/story_progress.h"
#include "kits/building/progress.h"
#include "kits/camera_guy/frame_clips.h"
#include "kits/camera_guy/frame_track.h"
#include "runtime/loop.h"

namespace Pelagrin::Game::Features::Story {

using namespace Vantrel::Building;

REGISTER_TYPE(QuestComponent);
REGISTER_TYPE(QuestCamera);

void QuestComponent::RestoreStatus(Ref<ProgressSystem::IStoryRoadmapProgress> progress,
                                   Ref<Core::Data::MapperAsset> mapperAsset) {
    const std::string questId = mapperAsset->GetQuestIdByGuid(m_guid);
    const Core::Data::StageStatus status = progress->GetStageStatus(questId);
    // The quest in play takes its look from its own saved progress.
    if (status == Core::Data::StageStatus::Active)
        return;
    // Visited sets the reactions as passed; a status other than Visited or Active sets them as not
    // passed. The setter lives for this one statement, on its own copy of the reactions.
    ReactionsStatusSetter(m_reactions, _animators.Items(), mapperAsset->GetQuestDataFieldByGuid(m_guid))
        .SetStatus(status == Core::Data::StageStatus::Visited);
}

// Moves the start of the timeline that comes after the named one, not the named one itself. With
// directors intro, walk and outro, the name walk changes outro, and the name outro just logs, as
// nothing follows it. The search does not stop at a match, so each director of that name moves its
// follower.
void QuestComponent::TryUpdateTimelineCameraPosition(Vec2 cameraPosition, std::string directorName) {
    const std::vector<Handle<PlayableDirector>> directors = GetComponentsInChildren<PlayableDirector>(Search::All);
    for (size_t index = 0; index < directors.size(); ++index) {
        if (!directors[index] || directors[index]->GetNode().Name() != directorName)
            continue;
        if (index + 1 < directors.size() && directors[index + 1])
            UpdateTimelineCameraPosition(directors[index + 1]->GetTimeline(), cameraPosition);
        else
            Log::Story::Info("Its last director");
    }
}

void QuestComponent::UpdateTimelineCameraPosition(const Ref<Timeline>& timeline, Vec2 cameraPosition) {
    if (!timeline)
        return;
    for (const Ref<TimelineTrack>& track : timeline->OutputTracks()) {
        // The first clip alone is changed, and only if it is a static frame, since that is where
        // the next timeline's camera begins. The write goes to the clip's asset itself.
        if (!dynamic_cast<Vantrel::CameraGuy::FrameTrack*>(track.Get()) || track->Clips.empty())
            continue;
        if (auto* frame = dynamic_cast<Vantrel::CameraGuy::StaticFrameClip*>(track->Clips.front().Asset.Get()))
            frame->m_position = cameraPosition;
    }
}

ReactionsStatusSetter::ReactionsStatusSetter(std::vector<QuestReaction> reactions,
                                             const std::vector<Ref<IReactionAnimator>>& animators,
                                             Ref<Core::Data::QuestData> questData)
    : _questData(std::move(questData)), _reactions(std::move(reactions)) {
    for (const Ref<IReactionAnimator>& animator : animators) {
        // The map has room for one animator per payload type, so a duplicate is refused here
        // instead of leaving the choice to the order of registration.
        if (!_animators.TryAdd(animator->ReactionType(), animator))
            throw std::invalid_argument("Two animators play " + animator->ReactionType().Name() + ".");
    }
}

// Returns null, after logging, for a reaction without payload or animator. Callers skip such a
// reaction and go on, so one bad entry does not stop the rest from being restored.
Ref<IReactionAnimator> ReactionsStatusSetter::AnimatorOf(const QuestReaction& reaction) const {
    if (!reaction.m_reaction) {
        Log::Story::Error("Cannot restore reaction at {0}: reaction payload is null!", reaction.m_position.m_id);
        return nullptr;
    }
    const IReactionPayload& payload = *reaction.m_reaction;
    if (const Ref<IReactionAnimator>* animator = _animators.Find(TypeId::Of(typeid(payload))))
        return *animator;
    Log::Story::Error("Cannot find animator for reaction of type {0}", TypeNameOf(*reaction.m_reaction));
    return nullptr;
}

void ReactionsStatusSetter::SetStatus(bool passed) {
    for (const QuestReaction& reaction : _reactions) {
        if (const Ref<IReactionAnimator> animator = AnimatorOf(reaction))
            animator->SetState(reaction.m_reaction, passed);
    }
}

// Collects first, then initializes one reaction at a time in quest order. Say a block has repairs
// r1, r2 and r3 and the last one made is r2: the reactions before the block, at r1 and at r2 are
// taken, and those at r3 and after the block are not. Without progress, or if no repair matches,
// the whole quest is taken; without quest data, nothing is.
Task<> ReactionsStatusSetter::Initialize(Ref<Vantrel::TellAgain::IRestoreService> restoreService,
                                         Ref<Progress> progress, bool passed) {
    using Relative = QuestPosition::Relative;
    const auto at = [this](const std::string& id, std::optional<Relative> side) {
        std::vector<const QuestReaction*> found;
        for (const QuestReaction& reaction : _reactions) {
            if (reaction.m_position.m_id == id && (!side || reaction.m_position.m_relative == *side))
                found.push_back(&reaction);
        }
        return found;
    };
    // Points into _reactions, so that list must not change, and this object must stay alive, until
    // the last await is over.
    std::vector<const QuestReaction*> collected;
    const auto append = [&collected](const std::vector<const QuestReaction*>& reactions) {
        collected.insert(collected.end(), reactions.begin(), reactions.end());
    };
    bool stopped = false;
    for (const Core::Data::QuestData::BlockData& block :
         _questData ? _questData->BlockSequence : std::vector<Core::Data::QuestData::BlockData>{}) {
        append(at(block.Id, Relative::Before));
        for (const auto& chain : block.Chains) {
            for (const auto& repair : chain.Repairs) {
                // No side is given, so reactions both before and after the repair are taken,
                // including those of the last repair made.
                append(at(repair.Id, std::nullopt));
                if (progress && progress->LastRepairID == repair.Id) {
                    stopped = true;
                    break;
                }
            }
            if (stopped)
                break;
        }
        if (stopped)
            break;
        append(at(block.Id, Relative::After));
    }
    for (const QuestReaction* reaction : collected) {
        if (const Ref<IReactionAnimator> animator = AnimatorOf(*reaction))
            co_await animator->InitializeReaction(restoreService, reaction->m_reaction, passed);
    }
}

// Starts from the present weight, so a fade that interrupts another goes on without a jump. The
// setter holds a bare pointer, so the frame must outlive the tween.
Tween QuestCamera::QuestFrame::DOFade(float weight, float duration) {
    return Tweens::Value(this, _weight, weight, duration, [this](float value) { _weight = value; });
}

const QuestCamera::QuestFrameData* QuestCamera::FindFrameData(const std::string& blockId) const {
    const auto found = std::ranges::find(m_frames, blockId, &QuestFrameData::m_blockID);
    return found == m_frames.end() ? nullptr : &*found;
}

// Null means that the block has no frame data or there is no framer; callers then leave the camera
// as it is.
Ref<QuestCamera::QuestFrame> QuestCamera::AddFrame(const std::string& blockId) {
    const QuestFrameData* data = FindFrameData(blockId);
    if (!data || !m_framer)
        return nullptr;
    const Ref<QuestFrame> frame = New<QuestFrame>(*data);
    m_framer->AddFrame(frame);
    _activeFrames.Set(data->m_blockID, frame);
    return frame;
}

Ref<QuestCamera::QuestFrame> QuestCamera::RemoveFrame(const std::string& blockId) {
    const Ref<QuestFrame>* found = _activeFrames.Find(blockId);
    if (!found)
        return nullptr;
    // Copied before the removal, because found points into the map. The framer still has the
    // frame, which FadeOut needs.
    const Ref<QuestFrame> frame = *found;
    _activeFrames.Remove(blockId);
    return frame;
}

Task<> QuestCamera::OnBlockStarted(std::string blockId, CancellationToken) {
    if (const Ref<QuestFrame> frame = AddFrame(blockId))
        frame->DOFade(1, m_updateDuration);
    return {};
}

Task<> QuestCamera::OnBlockComplete(std::string blockId, CancellationToken token) {
    // Not awaited, so the quest goes on while the camera blends away.
    if (const Ref<QuestFrame> frame = RemoveFrame(blockId))
        FadeOut(frame, std::move(token));
    return {};
}

Task<> QuestCamera::FadeOut(Ref<QuestFrame> frame, CancellationToken token) {
    // The frame leaves the framer after its weight has reached 0; taken out sooner, the camera
    // would jump.
    co_await frame->DOFade(0, m_updateDuration).Wait(token, OnCancel::Throw);
    if (m_framer)
        m_framer->RemoveFrame(*frame);
}

void QuestCamera::SetBlockState(const std::string& blockId, BlockStatus state) {
    // Sets full weight at once, with no tween. Other states add no frame.
    if (state != BlockStatus::Started)
        return;
    if (const Ref<QuestFrame> frame = AddFrame(blockId))
        frame->SetWeight(1);
}

}
