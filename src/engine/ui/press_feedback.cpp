/*
 * Keeps a list of squeezed nodes and multiplies their scale by an eased factor. `Press` and
 * `Release` only set the goal; `PutOn` advances time and changes the scale, and `TakeOff` must
 * undo that before the next `PutOn`, or the factors would pile up.
 */
#include "engine/ui/press_feedback.h"

#include "engine/tween/ease.h"
#include "runtime/loop.h"

namespace Pelagrin {

namespace {

constexpr float PressSeconds = 0.08f;
constexpr float ReleaseSeconds = 0.28f;

struct Squeeze {
    Handle<Node> Target;
    float From = 1;
    float To = 1;
    float Elapsed = 0;
    Vec3 RestingScale;
    std::optional<Vec3> ShownScale;

    float Factor() const {
        // A goal of 1 means released, which works because `Press` turns away a scale of 1.
        return To == 1 ? LerpUnclamped(From, To, Evaluate(Ease::OutBack, Elapsed / ReleaseSeconds))
                       : LerpUnclamped(From, To, Evaluate(Ease::OutQuad, Elapsed / PressSeconds));
    }
    void TurnTowards(float scale) {
        // Read before the goal and time change, so a release halfway through a press goes on from
        // the scale now shown.
        From = Factor();
        To = scale;
        Elapsed = 0;
    }
    bool IsOver() const { return !Target || (To == 1 && Elapsed >= ReleaseSeconds); }
};

std::vector<Squeeze>& Squeezes() {
    static auto* squeezes = new std::vector<Squeeze>;
    return *squeezes;
}

Squeeze* SqueezeOf(const Node& node) {
    auto found = std::ranges::find_if(Squeezes(), [&](const Squeeze& squeeze) { return squeeze.Target == &node; });
    return found == Squeezes().end() ? nullptr : &*found;
}

}

void PressFeedback::Press(Node& node, float scale) {
    if (scale == 1)
        return;
    Squeeze* squeeze = SqueezeOf(node);
    (squeeze ? *squeeze : Squeezes().emplace_back(Handle<Node>::Lasting(&node))).TurnTowards(scale);
}

void PressFeedback::Release(const Node& node) {
    if (Squeeze* squeeze = SqueezeOf(node); squeeze && squeeze->To != 1)
        squeeze->TurnTowards(1);
}

void PressFeedback::PutOn() {
    // Also drops squeezes whose node is gone, which the loop below relies on.
    std::erase_if(Squeezes(), std::mem_fn(&Squeeze::IsOver));
    for (Squeeze& squeeze : Squeezes()) {
        squeeze.Elapsed += FrameTime::Delta(TimeKind::Real);
        squeeze.RestingScale = squeeze.Target->LocalScale();
        squeeze.ShownScale = squeeze.RestingScale * squeeze.Factor();
        squeeze.Target->SetLocalScale(*squeeze.ShownScale);
    }
}

void PressFeedback::TakeOff() {
    for (Squeeze& squeeze : Squeezes()) {
        // Restores only a scale that is still the one put on; if something else has set it since,
        // that value stays.
        if (squeeze.Target && std::exchange(squeeze.ShownScale, std::nullopt) == squeeze.Target->LocalScale())
            squeeze.Target->SetLocalScale(squeeze.RestingScale);
    }
}

void PressFeedback::Reset() {
    Squeezes().clear();
}

}
