#pragma once

#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace Mahjong::Mechanics {

/// The foot of a creature on the tray's rim. It makes the creature small while a returned tile lies behind it.
class Perch : public Component {
public:
    void Stoop(bool stooped);
    /// At once.
    void StandUp();

private:
    float _stoopedScale = 0.58f;
    float _time = 0.25f;
    FIELDS(_stoopedScale, _time);

    Tween _change;
    bool _stooped = false;
};

}
