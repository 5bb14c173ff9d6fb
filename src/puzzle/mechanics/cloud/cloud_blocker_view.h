/*
 * Declares a blocker view whose clouds carry their own sprite, curve and random ranges, from which
 * PlayCloud makes one animation each.
 */
#pragma once

#include "puzzle/mechanics/views/blocker_view_base.h"

namespace Mahjong::Mechanics {

class CloudBlockerView : public BlockerViewBase {
public:
    struct Cloud {
        Handle<SpriteRenderer> _sprite;
        float _finalScale = 0;
        Vec2 _delay;
        Vec2 _time;
        Curve _curve;
        FIELDS(_sprite, _finalScale, _delay, _time, _curve);

        /* Draws anew on each call: with a _delay of (0.1, 0.3) one call may give 0.12 and the next
           0.27. */
        float Delay() const { return RandomIn(_delay.x, _delay.y); }
        float AnimationTime() const { return RandomIn(_time.x, _time.y); }
    };

    void Dispose(DisposeArgs args) override;

private:
    Task<> BlowAway(DisposeArgs args);
    Task<> PlayCloud(Cloud cloud);

    std::vector<Cloud> _clouds;
    Handle<ParticleSystem> _particle;
    FIELDS_AFTER(BlockerViewBase, _clouds, _particle);
};

}
