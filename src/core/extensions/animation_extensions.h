#pragma once

#include "engine/tween/tween.h"

namespace Pelagrin {
class Animator;
class Text;
class TrackEntry;
}

namespace Pelagrin::Core::Extensions {

inline namespace AnimatorExtensions {

bool ContainsParam(Borrowed<Animator> animator, const std::string& paramName);

}

inline namespace SkeletonTrackExtensions {

/// Ends when the entry next finishes one play of its animation.
Task<> WaitAnimation(Borrowed<TrackEntry> entry);

}

inline namespace CounterTweenExtensions {

/// Counts the text from one number to the other. The tween's target is the text.
Tween DoCounterMahjong(Borrowed<Text> text, int fromValue, int endValue, float duration,
                       bool addThousandsSeparator = true);

}

}
