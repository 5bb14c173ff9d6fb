/*
 * Animates a question box: a small hop at the end of the opening, then a break into two halves
 * when it is destroyed. A plain Dispose goes straight to the base, without sound, vibration or
 * debris.
 */
#include "puzzle/mechanics/question_box/questions_box_view.h"

namespace Mahjong::Mechanics {

namespace {

constexpr float LongestHopDelay = 0.3f;

}

REGISTER_TYPE(QuestionsBoxView);

void QuestionsBoxView::Play(EffectTypes effect) {
    if (effect != EffectTypes::OpeningEnd)
        return;
    // Drawn once and shared, so that scale and jump stay together while different boxes hop at
    // different moments.
    const float delay = RandomIn(0, LongestHopDelay);
    PlayOnChip(&MechanicsEffect::PlayNormalScale, delay);
    PlayOnChip(&MechanicsEffect::PlaySoftJump, delay);
}

void QuestionsBoxView::Dispose(DisposeArgs args) {
    if (args.DestroyMode == DestroyModes::Dispose)
        BlockerViewBase::Dispose(args);
    else
        Open(args);
}

Task<> QuestionsBoxView::Open(DisposeArgs args) {
    PlaySound(BlockersSoundType::BoxRemove);
    if (args.DestroyMode == DestroyModes::Animated)
        co_await Delay(delayTime, Ct());
    VibrateDouble();
    BreakPart(topPart);
    BreakPart(bottomPart);
    // Comes last, once both halves have been handed to the debris.
    BlockerViewBase::Dispose(args);
}

void QuestionsBoxView::BreakPart(const Part& part) {
    const Vec2 direction = part.Direction();
    PhysicsBody fall(part.transform);
    fall.WithVelocity(direction * part.Velocity()).WithGravity(gravity);
    _debris->Drop(part.transform, fall.WithAngular(RandomIn(-angularVelocity, angularVelocity)), flyTime, scaleCurve);
}

}
