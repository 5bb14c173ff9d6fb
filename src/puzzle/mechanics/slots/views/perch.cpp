/*
 * Scales the creature's foot down and back with a tween, or resets it at once.
 */
#include "puzzle/mechanics/slots/views/perch.h"

namespace Mahjong::Mechanics {

REGISTER_TYPE(Perch);

void Perch::Stoop(bool stooped) {
    // A repeated request leaves the running tween alone instead of starting it over.
    if (std::exchange(_stooped, stooped) == stooped)
        return;
    _change.Kill();
    _change = Tweens::Scale(GetNode(), stooped ? _stoopedScale : 1.f, _time).SetEase(Ease::OutBack);
}

void Perch::StandUp() {
    _stooped = false;
    _change.Kill();
    GetNode().SetLocalScale(1);
}

}
