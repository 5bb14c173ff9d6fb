#pragma once

#include "core/views/view.h"
#include "engine/scene/component.h"
#include "game/features/story/stage_gameplay.h"
#include "kits/storyteller/character_data.h"
#include "runtime/fields.h"
#include "runtime/inject.h"
#include "runtime/math.h"

namespace Pelagrin {
class SkeletonAnimation;
}
namespace Vantrel::CameraGuy {
class Framer;
}
namespace Pelagrin::Game::Components::Character {
class CharacterComponent;
}
namespace Pelagrin::Core::ViewSystem {
class IViewService;
}
namespace Pelagrin::Game {
class IStoryHelperService;
}
namespace Pelagrin::Game::Screens {
class StoryScreenRule;
}
namespace Pelagrin::Game::Features::ProgressSystem {
class ComingSoonProgress;
}
namespace Pelagrin::Game::Features::Story {
class QuestControllerProvider;
}

namespace Pelagrin::Game::Features::Story {

/// The end of the story as far as it has been told: the stage's scene in a fixed pose, under a one-time popup that says
/// more is coming. It never ends by itself.
class IComingSoonPopupView : public IView<> {
public:
    Event<> OnClose;
};

/// Sets a coming-soon stage's scene into its pose: the camera's frame, where the characters stand, the objects' places
/// and the skeletons' animations.
class ComingSoonComponent final : public Component {
public:
    struct CameraSetup {
        Handle<Vantrel::CameraGuy::Framer> m_framer;
        Vec2 m_position{0};
        float m_size = 5;
        float m_rotation = 0;
        FIELDS(m_framer, m_position, m_size, m_rotation);
    };
    struct CharacterSetup {
        Handle<Components::Character::CharacterComponent> m_character;
        std::string m_pose;
        std::string m_vertex;
        Components::Character::Facing m_facing = Components::Character::Facing::Any;
        FIELDS(m_character, m_pose, m_vertex, m_facing);
    };
    struct TransformSetup {
        Handle<Node> m_transform;
        bool m_applyPosition = false;
        Vec3 m_position{0};
        bool m_applyRotation = false;
        /// Degrees.
        Vec3 m_rotation{0};
        bool m_applyScale = false;
        Vec3 m_scale{1};
        FIELDS(m_transform, m_applyPosition, m_position, m_applyRotation, m_rotation, m_applyScale, m_scale);
    };
    struct SkeletonAnimationSetup {
        Handle<SkeletonAnimation> m_skeletonAnimation;
        bool m_loopAnimation = true;
        int m_trackIndex = 0;
        std::string m_animationId;
        FIELDS(m_skeletonAnimation, m_loopAnimation, m_trackIndex, m_animationId);
    };

    const std::string& StageId() const { return m_stageId; }
    void SetStageId(std::string stageId) { m_stageId = std::move(stageId); }

    void ApplySetup();

private:
    /// The frame stands on the framer for one frame, which sets the camera where it is to stay.
    Task<> ApplyCamera();

    std::string m_stageId;
    CameraSetup m_camera;
    std::vector<CharacterSetup> m_characters;
    std::vector<TransformSetup> m_transforms;
    std::vector<SkeletonAnimationSetup> m_skeletonAnimationSetup;

    FIELDS(m_stageId, m_camera, m_characters, m_transforms, m_skeletonAnimationSetup);
};

/// Plays nothing, until the story is left.
class DummyGameplay final : public IStageGameplay {
public:
    Task<> Play(Ref<Core::Data::Stage> stage, CancellationToken ct) override;
    void Dispose() override {}
};

/// Shows the coming-soon stage: its pose, its popup the first time, and the story screen, until the story is left.
class ComingSoonGameplay final : public IStageGameplay {
public:
    Task<> Play(Ref<Core::Data::Stage> stage, CancellationToken ct) override;
    void Dispose() override {}

    /// The popup's id in the list of one-time popups.
    static std::string PopupId(const Core::Data::Stage& stage);

private:
    void ShowComingSoonPopup(const Core::Data::Stage& stage);
    static Handle<ComingSoonComponent> FindComingSoonComponent(const Core::Data::Stage& stage);

    Inject<Core::ViewSystem::IViewService> _viewService;
    Inject<Screens::StoryScreenRule> _storyScreenRule;
    Inject<IStoryHelperService> _storyHelperService;
    Inject<ProgressSystem::ComingSoonProgress> _comingSoonProgress;
    Inject<QuestControllerProvider> _questControllerProvider;
};

}
