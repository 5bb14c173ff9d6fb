#pragma once

#include "engine/skeleton/skeleton_animation.h"
#include "game/features/story/decorations/decoration_panel.h"

namespace Vantrel::Cabbage {
class CompositeSkin;
}

namespace Pelagrin::Game::Features::Story {

/// Draws a decoration as a skeleton: each design is a skin, and one track plays a build-up when a design is tried, a
/// full build when it is confirmed, and idle loops in between.
class DecorSkeleton final : public IDecorAnimator {
public:
    Task<> Animate(Story::DesignIndex designIndex) override;
    Task<> AnimateOnSelected(Handle<AudioSource> audioSource, AudioClip audioClip) override;
    void Reset(Story::DesignIndex designIndex) override;

    /// The skin of a design; anything but 1 to 3 is the bare look.
    const std::string& GetSkin(Story::DesignIndex index) const;
    /// Empty when the design confirms with the full build.
    std::string GetUniqueAnimation(Story::DesignIndex index) const;
    std::optional<Story::DesignIndex> CurrentDesign() const { return currentDesign; }

private:
    void ReplaceSkin(Story::DesignIndex designIndex);
    void AddSkin(Vantrel::Cabbage::CompositeSkin& skin, Story::DesignIndex index) const;
    void RemoveSkin(Vantrel::Cabbage::CompositeSkin& skin) const;
    Ref<TrackEntry> Play(const std::string& animation, bool loop);

    Handle<SkeletonAnimation> m_skeleton;
    int m_trackIndex = 0;
    std::string m_buildUpAnimation;
    std::string m_fullBuildAnimation;
    std::string m_idleAfterClick;
    std::string m_idleAnimation;
    bool _useUniqueAnimation = false;
    std::string m_noDesign;
    std::string m_design1;
    std::string _uniqueAnimation1;
    std::string m_design2;
    std::string _uniqueAnimation2;
    std::string m_design3;
    std::string _uniqueAnimation3;
    std::optional<Story::DesignIndex> currentDesign;

    FIELDS(m_skeleton, m_trackIndex, m_buildUpAnimation, m_fullBuildAnimation, m_idleAfterClick, m_idleAnimation,
           _useUniqueAnimation, m_noDesign, m_design1, _uniqueAnimation1, m_design2, _uniqueAnimation2, m_design3,
           _uniqueAnimation3);
};

}
