#pragma once

#include "runtime/enums.h"

namespace Pelagrin {

/// `Step` holds 0 and jumps to 1 at the very end.
ENUM(Ease, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart,
     OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo, InCirc, OutCirc, InOutCirc,
     InElastic, OutElastic, InOutElastic, InBack, OutBack, InOutBack, InBounce, OutBounce, InOutBounce, Step);

/// Exactly 0 up to `t` = 0 and exactly 1 from `t` = 1 on.
float Evaluate(Ease ease, float t);

}
