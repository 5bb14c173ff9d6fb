/*
 * Shows a decoration's design as a skin on a skeleton and plays its animations on one track. Reset
 * and Animate both swap the skin first through ReplaceSkin, which records the design in
 * currentDesign. AnimateOnSelected reads that record to choose the confirming animation, and the
 * next swap reads it to know which skin to take off a composite.
 */
#include "game/features/story/decorations/decor_skeleton.h"

#include "engine/audio/audio_source.h"
#include "kits/cabbage/composite_skin.h"

namespace Pelagrin::Game::Features::Story {

const std::string& DecorSkeleton::GetSkin(Story::DesignIndex index) const {
    switch (index) {
    case 1:
        return m_design1;
    case 2:
        return m_design2;
    case 3:
        return m_design3;
    default:
        return m_noDesign;
    }
}

std::string DecorSkeleton::GetUniqueAnimation(Story::DesignIndex index) const {
    switch (index) {
    case 1:
        return _uniqueAnimation1;
    case 2:
        return _uniqueAnimation2;
    case 3:
        return _uniqueAnimation3;
    default:
        return {};
    }
}

void DecorSkeleton::ReplaceSkin(Story::DesignIndex designIndex) {
    // A composite keeps its other skins: only the design's own is swapped.
    if (const Handle<Vantrel::Cabbage::CompositeSkin> composite =
            m_skeleton->GetNode().GetComponent<Vantrel::Cabbage::CompositeSkin>()) {
        // Removal goes by currentDesign, so it must run before that is overwritten below: going
        // from 1 to 3 takes off m_design1, then adds m_design3.
        RemoveSkin(*composite);
        AddSkin(*composite, designIndex);
    } else {
        m_skeleton->SetSkin(GetSkin(designIndex));
    }
    currentDesign = designIndex;
}

void DecorSkeleton::AddSkin(Vantrel::Cabbage::CompositeSkin& skin, Story::DesignIndex index) const {
    skin.AddSkin(GetSkin(index));
}

void DecorSkeleton::RemoveSkin(Vantrel::Cabbage::CompositeSkin& skin) const {
    // Before the first swap no design is recorded, so nothing is taken off.
    if (currentDesign)
        skin.RemoveSkin(GetSkin(*currentDesign));
}

Ref<TrackEntry> DecorSkeleton::Play(const std::string& animation, bool loop) {
    const Ref<TrackEntry> entry = m_skeleton->SetAnimation(m_trackIndex, animation, loop);
    // A mix of zero cuts straight to the new animation instead of blending out of the last one.
    entry->MixDuration = 0;
    return entry;
}

void DecorSkeleton::Reset(Story::DesignIndex designIndex) {
    ReplaceSkin(designIndex);
    Play(m_idleAnimation, true);
}

Task<> DecorSkeleton::Animate(Story::DesignIndex designIndex) {
    ReplaceSkin(designIndex);
    const Ref<TrackEntry> buildUp = Play(m_buildUpAnimation, false);
    // The new skin shows in this frame, from the build-up's first pose.
    m_skeleton->Refresh();
    co_await buildUp->WaitCompleted();
    Play(m_idleAfterClick, true);
}

Task<> DecorSkeleton::AnimateOnSelected(Handle<AudioSource> audioSource, AudioClip audioClip) {
    // Without a full build there is no confirmation at all: the sound and any unique animation are
    // skipped too.
    if (m_fullBuildAnimation.empty())
        co_return;
    std::string animation = m_fullBuildAnimation;
    // Design 2 with a filled _uniqueAnimation2 plays that one; design 0 gets an empty name and
    // keeps the full build.
    if (_useUniqueAnimation && currentDesign) {
        if (std::string unique = GetUniqueAnimation(*currentDesign); !unique.empty())
            animation = std::move(unique);
    }
    const Ref<TrackEntry> entry = m_skeleton->SetAnimation(m_trackIndex, animation, false);
    if (audioSource) {
        audioSource->Clip = audioClip;
        audioSource->Play();
    }
    entry->MixDuration = 0;
    // It rests on the confirmation's last pose until the next design or reset.
    co_await entry->WaitCompleted();
}

REGISTER_TYPE(DecorSkeleton);

}
