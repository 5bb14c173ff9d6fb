#pragma once

#include "engine/render/line_renderer.h"

namespace Mahjong::Effects {

/// Keeps its lines pointing at a target, and ending one unit short of it.
class LineEffect : public Component {
public:
    void SetLine(Handle<Node> magnet) { _target = std::move(magnet); }

private:
    void Update() override;

    std::vector<Handle<LineRenderer>> _lines;
    Handle<Node> _target;
    FIELDS(_lines, _target);
};

}
