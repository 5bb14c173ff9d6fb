#pragma once

#include "core/data/story_types.h"
#include "engine/timeline/playable_director.h"
#include "engine/tween/tween.h"
#include "game/features/story/marks/button_anchors.h"
#include "game/features/story/stage_gameplay.h"
#include "kits/building/reactions.h"
#include "kits/camera_guy/frame.h"
#include "kits/camera_guy/framer.h"
#include "kits/camera_guy/quest_component.h"
#include "runtime/inject.h"

namespace Pelagrin::Core::Data {
struct QuestData;
}

namespace Vantrel::Building {
struct Progress;
}

namespace Pelagrin::Game::Features::Story {

/// Ties a building stage's scene to its quest: the quest's GUID in the story's mapper, the reactions authored around
/// the quest's steps, and the places of the repair marks. A quest whose stage is not the one in play takes the look
/// of its progress: played through when its stage was visited, untouched when it was not.
class QuestComponent final : public Component, public IStageElement, public Vantrel::CameraGuy::IQuestComponent {
public:
    const std::string& Guid() const { return m_guid; }
    const std::vector<Vantrel::Building::QuestReaction>& Reactions() const { return m_reactions; }
    void SetReactions(std::vector<Vantrel::Building::QuestReaction> reactions) { m_reactions = std::move(reactions); }
    std::vector<Ref<Vantrel::Building::IReactionAnimator>> ReactionAnimators() const { return _animators.Items(); }
    const std::vector<ButtonAnchors>& Anchors() const { return ButtonAnchors; }

    void RestoreStatus(Ref<ProgressSystem::IStoryRoadmapProgress> progress,
                       Ref<Core::Data::MapperAsset> mapperAsset) override;
    /// For every director of that name among the component's, the next one's timeline starts its camera there.
    void TryUpdateTimelineCameraPosition(Vec2 cameraPosition, std::string directorName) override;
    /// The timeline's camera tracks whose first clip is a static frame start at the position.
    static void UpdateTimelineCameraPosition(const Ref<Timeline>& timeline, Vec2 cameraPosition);

    Core::Data::StoryType StoryType = Core::Data::StoryType::Default;
    std::vector<Story::ButtonAnchors> ButtonAnchors;

private:
    std::string m_guid;
    std::vector<Vantrel::Building::QuestReaction> m_reactions;
    InjectAll<Vantrel::Building::IReactionAnimator> _animators;

    FIELDS(m_guid, m_reactions, StoryType, ButtonAnchors);
};

/// Puts every reaction of a quest into its played or unplayed state at once.
class ReactionsStatusSetter {
public:
    /// Two animators of one payload type are an authoring error, and throw.
    ReactionsStatusSetter(std::vector<Vantrel::Building::QuestReaction> reactions,
                          const std::vector<Ref<Vantrel::Building::IReactionAnimator>>& animators,
                          Ref<Core::Data::QuestData> questData);

    void SetStatus(bool passed);
    /// Prepares the reactions of the quest block by block, up to the progress's last repair when it has one.
    Task<> Initialize(Ref<Vantrel::TellAgain::IRestoreService> restoreService,
                      Ref<Vantrel::Building::Progress> progress, bool passed);

private:
    /// None, logged, for a reaction without a payload or without an animator.
    Ref<Vantrel::Building::IReactionAnimator> AnimatorOf(const Vantrel::Building::QuestReaction& reaction) const;

    Ref<Core::Data::QuestData> _questData;
    std::vector<Vantrel::Building::QuestReaction> _reactions;
    OrderedMap<TypeId, Ref<Vantrel::Building::IReactionAnimator>> _animators;
};

/// Eases a camera frame in when a block of the quest starts and out when it is done.
class QuestCamera final : public Component, public Vantrel::Building::HooksStub {
public:
    struct QuestFrameData {
        std::string m_blockID;
        float m_size = 5;
        Vec2 m_position{0};
        float m_rotation = 0;
        FIELDS(m_blockID, m_size, m_position, m_rotation);
    };

    /// A frame of fixed pose whose weight fades; other frames never push it off.
    class QuestFrame final : public Vantrel::CameraGuy::IFrameSource {
    public:
        explicit QuestFrame(const QuestFrameData& data)
            : _position(data.m_position), _size(data.m_size), _rotation(data.m_rotation) {}

        Vec2 Position() const override { return _position; }
        float Size() const override { return _size; }
        float Rotation() const override { return _rotation; }
        float Weight() const override { return _weight; }
        void SetWeight(float weight) { _weight = weight; }
        Tween DOFade(float weight, float duration);

    private:
        Vec2 _position;
        float _size;
        float _rotation;
        float _weight = 0;
    };

    Task<> OnBlockStarted(std::string blockId, CancellationToken token) override;
    Task<> OnBlockComplete(std::string blockId, CancellationToken token) override;
    void SetBlockState(const std::string& blockId, Vantrel::Building::BlockStatus state) override;

    /// None when no frame is authored for the block.
    Ref<QuestFrame> AddFrame(const std::string& blockId);
    Ref<QuestFrame> RemoveFrame(const std::string& blockId);
    const QuestFrameData* FindFrameData(const std::string& blockId) const;

private:
    Task<> FadeOut(Ref<QuestFrame> frame, CancellationToken token);

    Handle<Vantrel::CameraGuy::Framer> m_framer;
    float m_updateDuration = 0.6f;
    std::vector<QuestFrameData> m_frames;
    OrderedMap<std::string, Ref<QuestFrame>> _activeFrames;

    FIELDS(m_framer, m_updateDuration, m_frames);
};

}
