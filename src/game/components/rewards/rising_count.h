#pragma once

#include "engine/scene/component.h"
#include "engine/text/text.h"
#include "runtime/task.h"

namespace Pelagrin::Game::Components {

struct RiseTimes {
    float Full = 0;
    float FadeIn = 0;
    float Grow = 0;
};

/// Writes "+count", which appears from however the label was left, rises, and fades during the last third.
Task<> RiseCount(Handle<Text> label, int count, RiseTimes times, CancellationToken token = {});

/// A rising count that destroys itself.
class ResourceCountTextVisual final : public Component {
public:
    /// A cancellation leaves it where it is.
    Task<> Play(int count, float fullDuration, float minDelayTime, CancellationToken token = {});

private:
    Handle<Text> _countText;

    FIELDS(_countText);
};

}
