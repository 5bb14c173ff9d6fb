#pragma once

#include "engine/render/camera.h"
#include "engine/skeleton/skeleton_animation.h"
#include "kits/bubbles/speech_tail_skeleton.h"

#include <optional>

namespace Pelagrin {

/// Where the tip of a bubble's tail is drawn on the screen: the tip bone of a tail drawn by a skeleton, the middle of
/// a drawn tail's lower edge.
inline std::optional<Vec2> DrawnTailTip(const Game::Components::Bubbles::SpeechView& bubble) {
    using Game::Components::Bubbles::SpeechTailSkeleton;
    if (const auto* skeleton = dynamic_cast<const SpeechTailSkeleton*>(bubble.Tail())) {
        if (!skeleton->m_renderer)
            return std::nullopt;
        return WorldToScreen(skeleton->GetNode(), skeleton->m_renderer->BonePosition(skeleton->m_endBone));
    }
    const auto* tail = dynamic_cast<const Component*>(bubble.Tail());
    if (!tail)
        return std::nullopt;
    const Rect world = tail->GetNode().WorldRect();
    return WorldToScreen(tail->GetNode(), Vec3(world.Center().x, world.Y, 0));
}

/// The point of the speaker's head that the tail aims at, on the screen.
inline Vec2 TailAim(const Game::Components::Bubbles::SpeechView& bubble) {
    const Vec3 direction = bubble.Tail() ? bubble.Tail()->TailDirection() : Vec3(0, 1, 0);
    return Camera::Main()->WorldToScreen(bubble.Speaker()->Head() + direction * bubble.Speaker()->HeadSize());
}

}
