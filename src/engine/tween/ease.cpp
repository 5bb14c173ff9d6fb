/*
 * Maps progress to eased progress for each named ease. `Evaluate` settles the ends, `Linear` and
 * `Step` itself, then splits any other ease into a family and a form and derives the form from the
 * family's "in" curve. This relies on the order of the enum: in, out and in-out side by side for
 * each family, starting at `InSine`.
 */
#include "engine/tween/ease.h"

#include "runtime/math.h"

namespace Pelagrin {
namespace {

constexpr float BackOvershoot = 1.70158f;

// Four parabolas that meet at height 1: at t = 1 / 2.75 the first gives 1 and the second 0.25 +
// 0.75.
float BounceOut(float t) {
    constexpr float Span = 2.75f;
    auto arc = [t](float centre, float floor) { return (t * Span - centre) * (t * Span - centre) + floor; };
    if (t < 1 / Span) {
        return arc(0, 0);
    }
    if (t < 2 / Span) {
        return arc(1.5f, 0.75f);
    }
    return t < 2.5f / Span ? arc(2.25f, 0.9375f) : arc(2.625f, 0.984375f);
}

/// Each family is written once as its "in" form; "out" and "in-out" are mirror images of it.
float EaseIn(Ease family, float t) {
    switch (family) {
    case Ease::InSine:
        return 1 - std::cos(t * Pi / 2);
    case Ease::InQuad:
        return t * t;
    case Ease::InCubic:
        return t * t * t;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::InExpo:
        return std::exp2(10 * t - 10);
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::InElastic:
        return -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75f) * 2 * Pi / 3);
    case Ease::InBack:
        // Negative while t is below about 0.63, so results can leave 0..1.
        return t * t * ((BackOvershoot + 1) * t - BackOvershoot);
    case Ease::InBounce:
        return 1 - BounceOut(1 - t);
    default:
        return t;
    }
}

}

float Evaluate(Ease ease, float t) {
    if (t <= 0 || t >= 1 || ease == Ease::Linear) {
        return std::clamp(t, 0.0f, 1.0f);
    }
    if (ease == Ease::Step) {
        return 0;
    }
    // `OutQuad` lies 4 places after `InSine`: 4 % 3 = 1 is the "out" form, and one step back is
    // `InQuad`.
    const int form = (static_cast<int>(ease) - static_cast<int>(Ease::InSine)) % 3;
    const auto family = static_cast<Ease>(static_cast<int>(ease) - form);
    if (form == 0) {
        return EaseIn(family, t);
    }
    if (form == 1) {
        return 1 - EaseIn(family, 1 - t);
    }
    return t < 0.5f ? EaseIn(family, 2 * t) / 2 : 1 - EaseIn(family, 2 - 2 * t) / 2;
}

}
