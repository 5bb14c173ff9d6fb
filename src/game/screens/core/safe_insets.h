#pragma once

#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "game/screens/core/core_names.h"

namespace Pelagrin::Game::Screens::Core {

/// How far the screen reaches past its safe area, in the units of the canvas that the node is in.
struct SafeInsets {
    explicit SafeInsets(const Node& node) {
        const Handle<Canvas> canvas = node.GetComponentInParent<Canvas>();
        const float scale = canvas ? canvas->ScaleFactor() : 1;
        Top = (Screen::Height() - Screen::SafeArea().Max().y) / scale;
        Bottom = Screen::SafeArea().Y / scale;
    }

    float Top;
    float Bottom;
};

}
