/*
 * Declares a box view made of two thrown halves, whose Dispose either clears it at once or plays
 * the break, tuned by the fields below.
 */
#pragma once

#include "puzzle/mechanics/views/blocker_view_base.h"

namespace Mahjong::Mechanics {

class QuestionsBoxView : public BlockerViewBase {
public:
    using Part = ThrownPart;

    void Play(EffectTypes effect) override;
    void Dispose(DisposeArgs args) override;

private:
    Task<> Open(DisposeArgs args);
    void BreakPart(const Part& part);

    Part topPart;
    Part bottomPart;
    Curve scaleCurve;
    // Waited between the sound and the break, for Animated only.
    float delayTime = 0;
    // Passed to the debris for both halves, together with scaleCurve.
    float flyTime = 0.6f;
    float gravity = 0;
    /// The most that a half spins, either way.
    float angularVelocity = 0;
    FIELDS_AFTER(BlockerViewBase, topPart, bottomPart, scaleCurve, delayTime, flyTime, gravity, angularVelocity);
};

}
