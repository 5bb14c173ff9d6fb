#pragma once

#include "engine/scene/node.h"

namespace Pelagrin {

/// Shrinks what is held and springs it back. The change is put on at the end of a frame and taken off at the start of
/// the next, so it is drawn, yet never seen by hit tests or by tweens of the same node's scale.
class PressFeedback {
public:
    static void Press(Node& node, float scale);
    static void Release(const Node& node);

private:
    friend class Engine;

    static void PutOn();
    static void TakeOff();
    static void Reset();
};

}
