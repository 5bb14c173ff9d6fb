/*
 * Offers stateless helpers for animators, skeleton tracks and texts; the first two forward to one
 * engine call, and the counter builds a tween that rewrites its text as it runs.
 */
#include "core/extensions/animation_extensions.h"

#include "engine/clips/animator.h"
#include "engine/skeleton/track_entry.h"
#include "engine/text/text.h"
#include "runtime/format.h"

namespace Pelagrin::Core::Extensions {

bool AnimatorExtensions::ContainsParam(Borrowed<Animator> animator, const std::string& paramName) {
    return animator->HasParameter(paramName);
}

Task<> SkeletonTrackExtensions::WaitAnimation(Borrowed<TrackEntry> entry) {
    return WaitFor(entry->OnComplete);
}

Tween CounterTweenExtensions::DoCounterMahjong(Borrowed<Text> text, int fromValue, int endValue, float duration,
                                               bool addThousandsSeparator) {
    // The tween runs over the progress, because a float does not hold every large count.
    return Tweens::Value(text, 0.f, 1.f, duration, [=, label = text.Get()](float progress) {
        // The difference is taken in double because it can exceed an int: from -2000000000 to
        // 2000000000 it is 4000000000, and half of it gives 0.
        const int value = RoundToInt(fromValue + (static_cast<double>(endValue) - fromValue) * progress);
        label->SetText(FormatValue(value, addThousandsSeparator ? "N0" : ""));
    });
}

}
